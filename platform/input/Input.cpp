/*
 * Turns pushed pointer and key events into the state that a game polls during one frame. The push
 * functions only append to queue_ and tell the observer; the held state stays as it was until
 * onStage runs in the Input stage. There the held state is first copied into the previous state,
 * then the sources feed, then applyEvents takes events from the queue until one has to wait. The
 * down and up queries compare the two states, so the copy has to come before the events.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace platform {
namespace {
// Folds only A to Z, so "ESC" equals "esc", while other bytes must match exactly.
bool sameKeyName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

Input::Input(Engine& engine) : engine_(engine) {
  queue_.reserve(256);
  keys_.reserve(32);
  sources_.reserve(4);
}

// Null for a name that was never pushed, which the three key queries read as not held.
const Input::Key* Input::findKey(std::string_view name) const {
  for (const Key& k : keys_)
    if (sameKeyName(k.name, name)) return &k;
  return nullptr;
}

// Keys are never removed, so the index kept in a queued event stays right while keys_ grows. The
// first spelling pushed is the one stored, and the observer is given that one.
int Input::keyIndex(std::string_view name) {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (sameKeyName(keys_[i].name, name)) return static_cast<int>(i);
  keys_.push_back(Key{std::string(name)});
  return static_cast<int>(keys_.size() - 1);
}

bool Input::keyDown(std::string_view name) const {
  const Key* k = findKey(name);
  return k && k->held && !k->prevHeld;
}

bool Input::keyHeld(std::string_view name) const {
  const Key* k = findKey(name);
  return k && k->held;
}

bool Input::keyUp(std::string_view name) const {
  const Key* k = findKey(name);
  return k && !k->held && k->prevHeld;
}

void Input::setScreenSize(int widthPixels, int heightPixels) {
  screenWidth_ = std::max(1, widthPixels);
  screenHeight_ = std::max(1, heightPixels);
}

void Input::push(EventKind kind, int key, float x, float y) {
  queue_.push_back({kind, key, x, y});
  if (!observer_) return;
  // This is a view into keys_, where adding a key can move the names, so an observer that keeps it
  // needs a copy.
  const std::string_view name = key >= 0 ? std::string_view(keys_[static_cast<std::size_t>(key)].name) : "";
  observer_->inputPushed(kind, name, x, y);
}

void Input::pushPointerDown(float x, float y) {
  push(EventKind::PointerDown, -1, x, y);
}
void Input::pushPointerMove(float x, float y) {
  push(EventKind::PointerMove, -1, x, y);
}
void Input::pushPointerUp() {
  push(EventKind::PointerUp, -1, 0, 0);
}
void Input::pushPointerUp(float x, float y) {
  push(EventKind::PointerUpAt, -1, x, y);
}

void Input::pushKey(std::string_view name) {
  const int k = keyIndex(name);
  push(EventKind::KeyDown, k, 0, 0);
  push(EventKind::KeyUp, k, 0, 0);
}
void Input::pushKeyDown(std::string_view name) {
  push(EventKind::KeyDown, keyIndex(name), 0, 0);
}
void Input::pushKeyUp(std::string_view name) {
  push(EventKind::KeyUp, keyIndex(name), 0, 0);
}

InputSource& Input::addSource(std::unique_ptr<InputSource> source) {
  sources_.push_back(std::move(source));
  return *sources_.back();
}

void Input::removeSource(InputSource& source) {
  for (std::size_t i = 0; i < sources_.size(); ++i)
    if (sources_[i].get() == &source) {
      sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void Input::onStage(FrameStage stage) {
  if (stage != FrameStage::Input) return;
  prevHeld_ = held_;
  for (Key& k : keys_) {
    k.prevHeld = k.held;
    k.changedThisFrame = false;
  }
  const double now = engine_.time().sessionTime;  // scripts run on through the game's pauses
  // Indexed because a feed may add a source and so reallocate the vector; the new source is then
  // fed in this same stage.
  for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->feed(*this, now);
  applyEvents();
}

void Input::applyEvents() {
  bool pointerChanged = false;
  std::size_t applied = 0;
  for (; applied < queue_.size(); ++applied) {
    const Event& e = queue_[applied];
    bool deferRest = false;
    switch (e.kind) {
      case EventKind::PointerMove:
        pointer_ = {e.x, e.y};
        break;
      case EventKind::PointerDown:
        if (held_) {  // a second finger while held: only the position follows
          pointer_ = {e.x, e.y};
        } else if (pointerChanged) {
          deferRest = true;
        } else {
          pointer_ = {e.x, e.y};
          held_ = true;
          pointerChanged = true;
        }
        break;
      case EventKind::PointerUp:
      case EventKind::PointerUpAt:
        if (!held_) {
          if (e.kind == EventKind::PointerUpAt) pointer_ = {e.x, e.y};
        } else if (pointerChanged) {
          // With a down, an up and key N pushed together, this frame takes the down and the up
          // waits, with N behind it; the next frame takes both.
          deferRest = true;
        } else {
          if (e.kind == EventKind::PointerUpAt) pointer_ = {e.x, e.y};
          held_ = false;
          pointerChanged = true;
        }
        break;
      case EventKind::KeyDown:
      case EventKind::KeyUp: {
        Key& k = keys_[static_cast<std::size_t>(e.key)];
        const bool down = e.kind == EventKind::KeyDown;
        if (k.held == down) break;  // repeats and stray releases change nothing
        if (k.changedThisFrame) {
          deferRest = true;
        } else {
          k.held = down;
          k.changedThisFrame = true;
        }
        break;
      }
    }
    // Events keep their order: everything after a deferred event waits for the next frame too.
    if (deferRest) break;
  }
  // The loop breaks before counting a deferred event, so that event stays first in the queue.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
}

}  // namespace platform
