/*
 * Keeps one root folder and turns subpaths into full paths inside it. set() creates and resolves
 * the root, which resolve() needs before it can give a path. A refused subpath comes back as an
 * empty path, which ensureDirectory() takes as failure.
 */
#include "platform/services/DataFolder.h"

#include <system_error>

#include "platform/core/Log.h"

namespace platform {
namespace fs = std::filesystem;

bool DataFolder::set(const fs::path& dir) {
  ++generation_;
  // The old root goes first, so a failed set() leaves none, and the generation has changed even
  // then.
  root_.clear();
  if (dir.empty()) {
    log::error("data folder: an empty path was given");
    return false;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    log::error("data folder " + dir.string() + ": cannot be created (" + ec.message() + ")");
    return false;
  }
  fs::path canon = fs::canonical(dir, ec);
  root_ = ec ? fs::absolute(dir, ec) : canon;
  return true;
}

void DataFolder::reset() {
  ++generation_;
  root_.clear();
}

bool DataFolder::inside(const fs::path& full) const {
  // Compare the resolved path (links followed as far as they exist) with the folder, part by part.
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(full, ec);
  if (ec) return false;
  // Comparing whole parts keeps /data/game2 from passing as inside /data/game, which a text prefix
  // would allow.
  auto r = root_.begin();
  auto p = resolved.begin();
  for (; r != root_.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == resolved.end() || *p != *r) return false;
  }
  return true;
}

fs::path DataFolder::resolve(std::string_view subpath) const {
  if (!isSet()) {
    log::error("data folder: none is set, so '" + std::string(subpath) + "' has nowhere to go");
    return {};
  }
  const fs::path rel = fs::path(subpath).lexically_normal();
  bool escapes = rel.has_root_name() || rel.has_root_directory();
  // After normalising, any climb out shows in the first part: "a/../../b" becomes "../b" and is
  // refused, while "a/../b" becomes "b".
  if (!escapes && !rel.empty()) escapes = *rel.begin() == "..";
  fs::path full = rel.empty() || rel == "." ? root_ : root_ / rel;
  if (escapes || !inside(full)) {
    log::error("data folder: '" + std::string(subpath) + "' leads outside " + root_.string() + "; refused");
    return {};
  }
  return full;
}

bool DataFolder::ensureDirectory(std::string_view subpath) const {
  const fs::path full = resolve(subpath);
  if (full.empty()) return false;
  std::error_code ec;
  fs::create_directories(full, ec);
  if (ec || !fs::is_directory(full, ec)) {
    log::error("data folder: cannot create " + full.string() + (ec ? " (" + ec.message() + ")" : ""));
    return false;
  }
  return true;
}

}  // namespace platform
