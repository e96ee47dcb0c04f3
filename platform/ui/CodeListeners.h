#pragma once
// Actions that C++ code hangs on a button or touch surface (content binds operations instead). A copy
// of the owning component starts with no listeners: the copy's callers subscribe to the copy. Listeners
// may add or remove listeners while being called; a removed one is not called again.
#include <vector>

#include "platform/core/InplaceFunction.h"

namespace platform {

class CodeListeners {
 public:
  CodeListeners() = default;
  CodeListeners(const CodeListeners&) {}
  CodeListeners& operator=(const CodeListeners&) { return *this; }

  /// Adds a listener; returns its id for remove().
  int add(Action action);
  /// Removes a listener by id; false when unknown.
  bool remove(int id);
  void clear();
  /// Calls the listeners in the order they were added.
  void invoke();
  std::size_t size() const;

 private:
  struct Entry {
    int id;
    Action action;
  };
  void compact();
  std::vector<Entry> entries_;
  int nextId_ = 1;
  int invoking_ = 0;
  bool holes_ = false;
};

}  // namespace platform
