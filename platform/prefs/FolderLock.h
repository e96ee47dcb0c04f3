#pragma once
// One game at a time on a data folder: while a game runs it holds an exclusive lock on the folder's
// `game.lock`, which the system lets go of when the process ends, however it ends (a kill never leaves
// the folder held). A second game finds the folder in use and leaves it untouched. Within one process the
// hold is shared: a second FolderLock of the same folder (the replay preparing its store, the game's own
// store) takes nothing from the first.
#include <string>

namespace platform {

class FolderLock {
 public:
  /// The lock file's name in the folder.
  static constexpr const char* kFileName = "game.lock";

  enum class Result {
    Held,    ///< this process holds the folder
    InUse,   ///< another process holds it
    Unheld,  ///< no lock file can be made here (a read-only folder): nobody can write, so none is needed
  };

  FolderLock() = default;
  ~FolderLock() { release(); }
  FolderLock(FolderLock&& other) noexcept : key_(std::move(other.key_)) { other.key_.clear(); }
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  /// Takes the lock of `folder` (which must exist) without waiting. InUse with `error` naming the folder
  /// (and the process holding it, when it wrote its id).
  Result acquire(const std::string& folder, std::string& error);
  /// Lets go (the lock file stays; the next game takes it).
  void release();
  bool held() const { return !key_.empty(); }

 private:
  std::string key_;  ///< the folder as the process-wide table knows it; empty when nothing is held
};

}  // namespace platform
