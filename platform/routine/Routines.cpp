#include "platform/routine/Routines.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

// ---- awaitables
// ----------------------------------------------------------------------------------------------

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Routine::promise_type& p = h.promise();
  Engine* e = p.engine ? p.engine : Engine::currentOrNull();
  const double now = e ? e->time().time : 0.0;
  const int64_t frame = e ? e->time().frameCount : 0;
  if (!(static_cast<double>(seconds) > Routines::kTimeEpsilon)) {
    // Zero, negative, NaN or too short to count: the next frame, nothing carried (and no endless loop).
    p.resumeAt = now;
    p.readyFrame = frame + 1;
    p.timedWait = false;
    return;
  }
  const double from = p.clock < now ? p.clock : now;
  p.resumeAt = from + static_cast<double>(seconds);
  p.readyFrame = frame;  // already over (the routine is behind): it may go on in this frame
  p.timedWait = true;
}

void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept {
  Routine::promise_type& p = h.promise();
  Engine* e = p.engine ? p.engine : Engine::currentOrNull();
  p.resumeAt = 0.0;
  p.readyFrame = e ? e->time().frameCount + 1 : 0;
  p.timedWait = false;
}

// ---- the system
// ------------------------------------------------------------------------------------------------

Routines::Routines(Engine& e) : engine_(e) {
  records_.reserve(256);
  delayed_.reserve(256);
  dueScratch_.reserve(256);
}

Routines::~Routines() {
  for (Record& r : records_)
    if (!r.dead && r.root) destroyChain(r.root);
}

Routine::Handle Routines::leafOf(Routine::Handle root) {
  Routine::Handle h = root;
  while (h.promise().child) h = h.promise().child;
  return h;
}

void Routines::destroyChain(Routine::Handle root) {
  // Innermost first: a parent's frame does not own the child it awaits.
  Routine::Handle h = leafOf(root);
  while (h) {
    Routine::Handle up = h == root ? Routine::Handle{} : h.promise().parent;
    h.destroy();
    h = up;
  }
}

int Routines::indexOf(uint32_t id) const {
  if (id == 0) return -1;
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].id == id && !records_[i].dead) return static_cast<int>(i);
  return -1;
}

void Routines::kill(std::size_t index) {
  Record& r = records_[index];
  if (r.dead) return;
  if (r.running) {
    r.stopRequested = true;  // it is executing; it ends at its next wait
    return;
  }
  destroyChain(r.root);
  r.root = {};
  r.dead = true;
  dirty_ = true;
}

double Routines::now() const {
  return resumeDepth_ > 0 ? runningClock_ : engine_.time().time;
}

void Routines::resumeAt(std::size_t index) {
  Routine::Handle leaf = leafOf(records_[index].root);
  Routine::promise_type& p = leaf.promise();
  records_[index].running = true;
  const double outerClock = runningClock_;
  runningClock_ = p.clock;
  ++resumeDepth_;
  ++passDepth_;
  leaf.resume();  // may start routines (records_ may grow) or stop this one
  --passDepth_;
  --resumeDepth_;
  runningClock_ = outerClock;
  Record& r = records_[index];
  r.running = false;
  if (r.root.done() || r.stopRequested) kill(index);
}

void Routines::compact() {
  if (passDepth_ > 0 || !dirty_) return;
  records_.erase(std::remove_if(records_.begin(), records_.end(), [](const Record& r) { return r.dead; }),
                 records_.end());
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return d.dead; }),
                 delayed_.end());
  dirty_ = false;
}

RoutineHandle Routines::start(Component& owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return {};
  if (owner.isBeingDestroyed()) {
    h.destroy();
    return {};
  }
  h.promise().engine = &engine_;
  h.promise().clock = now();  // started by a routine that is catching up: at that routine's time
  const uint32_t id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  Record rec;
  rec.root = h;
  rec.owner = &owner;
  rec.id = id;
  records_.push_back(rec);
  const std::size_t index = records_.size() - 1;
  resumeAt(index);
  const bool alive = !records_[index].dead;
  compact();
  return alive ? RoutineHandle{id} : RoutineHandle{};
}

void Routines::stop(RoutineHandle h) {
  const int i = indexOf(h.id);
  if (i < 0) return;
  kill(static_cast<std::size_t>(i));
  compact();
}

void Routines::stopAll(Component& owner) {
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].owner == &owner) kill(i);
  compact();
}

bool Routines::isRunning(RoutineHandle h) const {
  const int i = indexOf(h.id);
  return i >= 0 && !records_[static_cast<std::size_t>(i)].stopRequested;
}

int Routines::routineCount() const {
  int n = 0;
  for (const Record& r : records_)
    if (!r.dead && !r.stopRequested) ++n;
  return n;
}

bool Routines::invoke(Component& owner, std::string_view operation, float delaySeconds) {
  const OperationInfo* op = owner.type().findOperation(operation);
  if (!op) {
    log::warning("invoke: component " + owner.type().name + " on '" + owner.object().path() +
                 "' has no operation named '" + std::string(operation) + "'; nothing will be called");
    return false;
  }
  if (owner.isBeingDestroyed()) return false;
  Delayed d;
  d.owner = &owner;
  d.op = op;
  d.due = now() + static_cast<double>(delaySeconds > 0.f ? delaySeconds : 0.f);
  d.readyFrame = engine_.time().frameCount + 1;
  d.seq = nextSeq_++;
  delayed_.push_back(d);
  return true;
}

void Routines::cancelInvoke(Component& owner) {
  for (Delayed& d : delayed_)
    if (d.owner == &owner && !d.dead) {
      d.dead = true;
      dirty_ = true;
    }
  compact();
}

void Routines::cancelInvoke(Component& owner, std::string_view operation) {
  for (Delayed& d : delayed_)
    if (d.owner == &owner && !d.dead && d.op->name == operation) {
      d.dead = true;
      dirty_ = true;
    }
  compact();
}

bool Routines::isInvoking(const Component& owner, std::string_view operation) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const Delayed& d) {
    return !d.dead && d.owner == &owner && d.op->name == operation;
  });
}

bool Routines::isInvoking(const Component& owner) const {
  return std::any_of(delayed_.begin(), delayed_.end(),
                     [&](const Delayed& d) { return !d.dead && d.owner == &owner; });
}

void Routines::onComponentDestroyed(Component& c) {
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].owner == &c) kill(i);
  for (Delayed& d : delayed_)
    if (d.owner == &c && !d.dead) {
      d.dead = true;
      dirty_ = true;
    }
  compact();
}

void Routines::runRoutines() {
  const int64_t frame = engine_.time().frameCount;
  const double frameTime = engine_.time().time;
  auto due = [&](std::size_t i) {
    const Record& r = records_[i];
    if (r.dead || r.running || r.stopRequested) return false;
    const Routine::promise_type& p = leafOf(r.root).promise();
    return frame >= p.readyFrame && frameTime + kTimeEpsilon >= p.resumeAt;
  };
  // A routine runs every step whose time has come by this frame, one after the other. The list may
  // grow meanwhile: a routine started by one that is catching up starts at that one's time and may be
  // due in this frame too; one started at this frame's time waits for a later frame.
  for (std::size_t i = 0; i < records_.size(); ++i)
    while (due(i)) {
      Routine::promise_type& p = leafOf(records_[i].root).promise();
      // A timed wait ended when it was due, however late in the frame this is; a frame wait ends now.
      p.clock = p.timedWait ? p.resumeAt : frameTime;
      p.timedWait = false;
      resumeAt(i);
    }
}

void Routines::runDelayed() {
  const int64_t frame = engine_.time().frameCount;
  const double now = engine_.time().time;
  dueScratch_.clear();
  for (std::size_t i = 0; i < delayed_.size(); ++i) {
    const Delayed& d = delayed_[i];
    if (!d.dead && frame >= d.readyFrame && now + kTimeEpsilon >= d.due)
      dueScratch_.push_back(static_cast<uint32_t>(i));
  }
  // Due order (insertion sort: few entries, and no temporary buffer as std::stable_sort would take).
  auto before = [&](uint32_t a, uint32_t b) {
    const Delayed& x = delayed_[a];
    const Delayed& y = delayed_[b];
    return x.due < y.due || (x.due == y.due && x.seq < y.seq);
  };
  for (std::size_t i = 1; i < dueScratch_.size(); ++i) {
    const uint32_t v = dueScratch_[i];
    std::size_t j = i;
    while (j > 0 && before(v, dueScratch_[j - 1])) {
      dueScratch_[j] = dueScratch_[j - 1];
      --j;
    }
    dueScratch_[j] = v;
  }
  for (std::size_t k = 0; k < dueScratch_.size(); ++k) {
    Delayed& d = delayed_[dueScratch_[k]];
    if (d.dead) continue;  // cancelled by an earlier call of this pass
    d.dead = true;
    dirty_ = true;
    Component* owner = d.owner;
    const OperationInfo* op = d.op;
    op->call(*owner);  // may invoke again: delayed_ may grow, so `d` is not used after this
  }
}

void Routines::onStage(FrameStage stage) {
  if (stage != FrameStage::Routines || engine_.gameClockStopped()) return;
  ++passDepth_;
  runRoutines();
  runDelayed();
  --passDepth_;
  compact();
}

// ---- free functions
// ------------------------------------------------------------------------------------------

RoutineHandle startRoutine(Component& owner, Routine r) {
  return Routines::of(owner.object().engine()).start(owner, std::move(r));
}
void stopRoutine(RoutineHandle h) {
  if (Engine* e = Engine::currentOrNull())
    if (Routines* r = e->findSystem<Routines>()) r->stop(h);
}
void stopAllRoutines(Component& owner) {
  if (Routines* r = owner.object().engine().findSystem<Routines>()) r->stopAll(owner);
}
bool invoke(Component& owner, std::string_view operation, float delaySeconds) {
  return Routines::of(owner.object().engine()).invoke(owner, operation, delaySeconds);
}
void cancelInvoke(Component& owner) {
  if (Routines* r = owner.object().engine().findSystem<Routines>()) r->cancelInvoke(owner);
}
bool isInvoking(const Component& owner, std::string_view operation) {
  if (Routines* r = owner.object().engine().findSystem<Routines>()) return r->isInvoking(owner, operation);
  return false;
}

}  // namespace platform
