#include "platform/ui/CodeListeners.h"

#include <algorithm>

namespace platform {

int CodeListeners::add(Action action) {
  const int id = nextId_++;
  entries_.push_back({id, std::move(action)});
  return id;
}

bool CodeListeners::remove(int id) {
  for (Entry& e : entries_)
    if (e.id == id && e.action) {
      e.action = nullptr;
      holes_ = true;
      if (invoking_ == 0) compact();
      return true;
    }
  return false;
}

void CodeListeners::clear() {
  for (Entry& e : entries_) e.action = nullptr;
  holes_ = true;
  if (invoking_ == 0) compact();
}

void CodeListeners::invoke() {
  ++invoking_;
  // Index loop over a count taken now: listeners added while calling wait for the next call.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
    if (!entries_[i].action) continue;
    // The listener runs from a copy: adding a listener may move the stored ones.
    const Action a = entries_[i].action;
    a();
  }
  --invoking_;
  if (invoking_ == 0 && holes_) compact();
}

std::size_t CodeListeners::size() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return static_cast<bool>(e.action); }));
}

void CodeListeners::compact() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.action; }),
                 entries_.end());
  holes_ = false;
}

}  // namespace platform
