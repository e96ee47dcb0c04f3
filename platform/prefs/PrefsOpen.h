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
  bool writable = true;        // the writer may commit to the file
  bool valuesPending = false;  // the values are not in any file yet: hand them all to the writer
  std::vector<std::pair<std::string, int32_t>> values;
  std::string problem;      // the one log line, empty when all went well
  std::string damagedCopy;  // where the damaged file went
};

/// Reads the store at `path`; damaged or foreign files are moved aside, values that can be trusted are carried
/// into a fresh store. Never throws.
OpenedStore openStore(const std::string& path, const PrefsOptions& options);

/// Reads the store at `path` and changes nothing: no file is moved, made or written.
PrefsInspection inspectStore(const std::string& path, const PrefsOptions& options);

}  // namespace platform::prefsdetail
