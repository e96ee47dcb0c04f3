#pragma once
// A disk that refuses writes on demand: an SQLite VFS over the default one that fails the way a full disk or
// a read-only folder does. The real SQLite runs on the real file; only the answers of the disk change.
#include <atomic>

namespace skillet_test {

class FaultyDisk {
 public:
  enum class Mode {
    Healthy,
    Full,            ///< every write answers "database or disk is full"
    ReadOnlyFolder,  ///< no file can be created (journal, -wal, -shm, the store itself); nothing can be
                     ///< deleted
    FullIoError,     ///< writes and the -shm's growth fail as I/O errors, the system saying ENOSPC
  };
  /// The disk, registered with SQLite under name() on first use.
  static FaultyDisk& get();
  const char* name() const { return "skillet-faulty-disk"; }
  void setMode(Mode mode) { mode_.store(mode); }
  Mode mode() const { return mode_.load(); }
  /// Bytes that may still be written before writes fail as on a full disk (-1: no limit).
  void setWriteBudget(long long bytes) { budget_.store(bytes); }
  /// Takes `bytes` from the budget; false when the disk is full.
  bool spend(long long bytes);

 private:
  FaultyDisk();
  std::atomic<Mode> mode_{Mode::Healthy};
  std::atomic<long long> budget_{-1};
};

/// Puts the disk back to healthy when a test ends, whatever happened.
struct FaultyDiskReset {
  ~FaultyDiskReset() {
    FaultyDisk::get().setMode(FaultyDisk::Mode::Healthy);
    FaultyDisk::get().setWriteBudget(-1);
  }
};

}  // namespace skillet_test
