#pragma once
// Reading a store file when the game starts, and moving a damaged one aside (internal to platform/prefs).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace platform::prefsdetail {

/// What the file held and what may be done with it.
struct OpenedStore {
  PrefsOpenResult result = PrefsOpenResult::Created;
  bool writable = true;  // the writer may commit to the file
  std::vector<std::pair<std::string, int32_t>> values;
  std::string problem;      // the one log line, empty when all went well
  std::string damagedCopy;  // where the damaged file went
};

/// Reads the store at `path`; damaged or foreign files are moved aside. Never throws.
OpenedStore openStore(const std::string& path, const PrefsOptions& options);

}  // namespace platform::prefsdetail
