#pragma once
// The game's writable data folder: the stored preferences (prefs.sqlite3), analytics.jsonl and the
// screenshot folders live here. The app sets it (SDL's preference path, or --data-dir); until then
// nothing is written to disk. Paths inside are given relative to it ("Screenshots/1080x1920"); a path
// that would lead outside (absolute, "..", a link pointing elsewhere) is refused.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

class DataFolder {
 public:
  /// Uses `dir` (created when missing); false and an error when it cannot be created.
  bool set(const std::filesystem::path& dir);
  /// Back to "no data folder".
  void reset();
  bool isSet() const { return !root_.empty(); }
  /// The folder (empty when not set).
  const std::filesystem::path& path() const { return root_; }
  /// Grows on every set()/reset(), so holders of paths inside can tell the folder changed.
  uint32_t generation() const { return generation_; }

  /// Full path of `subpath` inside the folder; empty, with an error, when no folder is set or the path
  /// would leave the folder.
  std::filesystem::path resolve(std::string_view subpath) const;
  /// Creates the folders of `subpath` inside the data folder; true when they exist afterwards.
  /// Refuses (false and an error) a path that would leave the folder.
  bool ensureDirectory(std::string_view subpath) const;

 private:
  bool inside(const std::filesystem::path& full) const;
  std::filesystem::path root_;
  uint32_t generation_ = 0;
};

}  // namespace platform
