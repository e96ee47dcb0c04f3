#pragma once
// An ordered list of (component, operation) handlers: the events of the game-flow hub.
//   add      appends; the same pair may be present more than once
//   remove   takes away the occurrence of the pair that was added last; absent pairs are ignored
//   raise    calls every entry in list order, on the list as it stood when the raise began: entries
//            added or removed by a handler take effect from the next raise
// A raise inside a raise (a handler raising the same event) gets its own snapshot. Snapshot buffers
// are kept and reused, so raising allocates nothing once a list has reached its working size.
// A handler whose object has been destroyed is skipped and dropped, never called.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Actions {

template <class... Args>
class HandlerList {
 public:
  HandlerList() { entries_.reserve(kReserve); }
  /// A copied hub (a template instance) starts with no subscribers: handlers belong to live objects.
  HandlerList(const HandlerList&) : HandlerList() {}
  HandlerList& operator=(const HandlerList&) = delete;

  /// Appends `target.*Method` (Method may be private to the subscriber; it names it from inside).
  template <auto Method, class C>
  void add(C& target) {
    entries_.push_back(makeEntry<Method, C>(target));
  }

  /// Removes the last-added occurrence of `target.*Method`; does nothing when it is absent.
  template <auto Method, class C>
  void remove(C& target) {
    const Entry e = makeEntry<Method, C>(target);
    for (std::size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].same(e)) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  /// How many times `target.*Method` is in the list.
  template <auto Method, class C>
  int count(C& target) const {
    const Entry e = makeEntry<Method, C>(target);
    int n = 0;
    for (const Entry& x : entries_)
      if (x.same(e)) ++n;
    return n;
  }

  /// Entries in the list (destroyed subscribers included until the next raise drops them).
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  /// Calls every handler, in order, synchronously.
  void raise(Args... args) {
    dropDestroyed();
    if (entries_.empty()) return;
    if (depth_ == snapshots_.size()) {
      snapshots_.emplace_back();
      snapshots_.back().reserve(entries_.capacity());
    }
    const std::size_t d = depth_++;
    snapshots_[d].assign(entries_.begin(), entries_.end());
    const std::size_t n = snapshots_[d].size();
    for (std::size_t i = 0; i < n; ++i) {
      // Copied out: a nested raise may grow the outer buffer list.
      const Entry e = snapshots_[d][i];
      if (e.alive()) e.thunk(*e.target, args...);
    }
    --depth_;
  }

 private:
  static constexpr std::size_t kReserve = 16;
  using Thunk = void (*)(platform::Component&, Args...);

  struct Entry {
    platform::ObjectId object;
    platform::Component* target = nullptr;
    Thunk thunk = nullptr;
    bool same(const Entry& o) const { return target == o.target && thunk == o.thunk && object == o.object; }
    bool alive() const { return platform::resolveObject(object) != nullptr && !target->isBeingDestroyed(); }
  };

  template <auto Method, class C>
  static void call(platform::Component& c, Args... args) {
    (static_cast<C&>(c).*Method)(args...);
  }

  template <auto Method, class C>
  static Entry makeEntry(C& target) {
    static_assert(std::is_base_of_v<platform::Component, C>, "handlers are components");
    platform::Component& c = target;
    return Entry{c.object().id(), &c, &HandlerList::call<Method, C>};
  }

  void dropDestroyed() {
    std::erase_if(entries_, [](const Entry& e) { return !e.alive(); });
  }

  std::vector<Entry> entries_;
  std::vector<std::vector<Entry>> snapshots_;
  std::size_t depth_ = 0;
};

}  // namespace Reusable::Actions
