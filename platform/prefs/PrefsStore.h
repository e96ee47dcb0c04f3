#pragma once
// Stored preferences: 32-bit integers by string key, kept in one SQLite file in the data folder.
//
// How a write reaches the disk:
//  - setInt/deleteKey change the in-memory map at once; the map is what the game reads.
//  - The frame hands the writes that changed since the last hand-over to the store's writer thread
//    as a snapshot: on save(), on flush(), and from tick() once `autoSaveDelay` seconds of game time
//    have passed since the first unsaved write (0.5 s by default, measured from the last tick before
//    the write, so with frames of at most 0.1 s and a commit of a few ms on a phone a write is on
//    disk well inside one second). The game clock alone drives hand-overs, so tests step tick() with
//    fixed frame times and no real clock.
//  - The writer thread has its own SQLite connection and commits each snapshot at once in one
//    `BEGIN IMMEDIATE` transaction (WAL journal, synchronous=FULL: a commit survives a kill and a
//    power loss). A failed commit (disk full, read-only folder) rolls back, keeps the writes pending,
//    logs one error and is retried by the writer on its own timer (`retrySeconds` of real time) and
//    on every flush().
//  - flush() (quit, going to the background) and the destructor block until everything is committed.
//
//  - Every commit also rewrites a seal: a checksum over the store's id, a commit count and every key
//    and value. The -wal is copied into the store and cut back after each commit that no other
//    hand-over waits behind, so it holds no more than one burst of commits (a nearly full disk still
//    saves); flush() returns once that is done.
//
// Opening never throws. The file is first read as found, without its -wal or -journal. A store whose
// values check out (the seal matches; an older file without a seal passes SQLite's quick_check) but
// that SQLite reports damaged, or whose writes cannot run (a test commit is rolled back at open), has
// its values carried into a fresh store. A damaged or foreign file whose values cannot be trusted (not
// a database, a seal that does not match, a -wal of another store or older than the store, a value
// that is not a 32-bit integer) is renamed aside with its -wal/-journal/-shm files as found and the game
// starts from defaults; a file written by a newer version of the game is left untouched and the game
// plays on defaults in memory. Every such outcome is one log line (a warning when the game recovered).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs/FolderLock.h"

namespace platform {

namespace prefsdetail {
class PrefsWriter;
}

/// Settings of a store; every default is the game's. The last three exist for tests.
struct PrefsOptions {
  /// Seconds of game time (tick) from the first unsaved write to its hand-over to the writer thread.
  double autoSaveDelay = 0.5;
  /// Real seconds between the writer's retries of a commit that failed.
  double retrySeconds = 1.0;
  /// Damaged copies kept beside the store (prefs.sqlite3.damaged-1 is the oldest). When they are all there,
  /// the oldest goes, the others move down one number and the newest takes the last one: a damaged store is
  /// always moved out of the way, and the newest copies are kept.
  int maxDamagedCopies = 5;
  /// Tests only: no journal and no syncs, so that a kill can tear the store.
  bool journalOff = false;
  /// Tests only: SQLite page cache of the writer in pages (0 = SQLite's default); small makes big commits
  /// spill early.
  int cachePages = 0;
  /// Tests only: name of a registered SQLite VFS to use (empty = the default one).
  std::string vfsName;
};

/// What opening the store found.
enum class PrefsOpenResult {
  InMemory,      ///< no file at all (default constructor)
  Opened,        ///< an existing store was read
  Created,       ///< no file or a zero-length file: a new store
  MovedAside,    ///< the file was damaged or foreign and is now beside the store; starting from defaults
  CarriedOver,   ///< the file could not be saved to (or SQLite saw damage) but its values check out: they are
                 ///< in a fresh store and the file is kept beside it
  NewerVersion,  ///< written by a newer game: playing on defaults in memory, the file is never written
  Unreadable,  ///< could not be read or moved aside: playing on defaults in memory, the file is never written
  InUse,  ///< another game holds the data folder: playing on defaults in memory, the file is never read or
          ///< written
};

/// What a look at a store file found, without changing anything (`skillet-sprint prefs`).
struct PrefsInspection {
  enum class State {
    Absent,   ///< no store yet
    Sound,    ///< the values below are what the game would read
    Damaged,  ///< the game would move it aside (or carry its values over when `values` is not empty)
    Newer,    ///< written by a newer version of the game
    Unreadable,
    InUse,  ///< another game holds the data folder: its store is not read while that game may write it
  };
  State state = State::Absent;
  std::vector<std::pair<std::string, int32_t>> values;
  std::string problem;  ///< why, when not Sound or Absent
};

/// The engine's stored preferences. Used from the game's thread only; the store owns one writer thread.
class PrefsStore {
 public:
  /// Opens (or creates) the store file at `path` (e.g. DATA/prefs.sqlite3). Never throws; damaged files are
  /// moved aside.
  explicit PrefsStore(std::string path, PrefsOptions options = PrefsOptions());
  /// Reads the store at `path` without moving, making or writing anything.
  static PrefsInspection inspect(const std::string& path, const PrefsOptions& options = PrefsOptions());
  /// In-memory store with no file (tests, tools).
  PrefsStore();
  /// Waits for every pending write to be committed (logs an error if the disk refuses).
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// Stored value of `key`, or `defaultValue` when absent. Allocation-free.
  int32_t getInt(std::string_view key, int32_t defaultValue = 0) const;
  /// Stores `value` under `key` in memory at once; allocation-free when the key already exists, and for
  /// the first writes of new keys of up to 32 characters (a reserve of spare entries).
  void setInt(std::string_view key, int32_t value);
  /// Whether `key` holds a value. Allocation-free.
  bool hasKey(std::string_view key) const;
  /// Removes `key`; absent keys are ignored.
  void deleteKey(std::string_view key);
  /// Removes every key.
  void deleteAll();
  /// Explicit save: hands the pending writes to the writer thread (non-blocking).
  void save();
  /// Blocks until everything written so far is committed (quit, going to background). Returns false when the
  /// disk refuses or the store plays in memory because its file could not be used (true for the file-less
  /// store).
  bool flush();
  /// Hands the pending writes over and blocks until they are committed: for a write nothing may report
  /// before it is on disk (a purchase), so a kill after the report never loses it. Returns sooner than
  /// flush() (the -wal is cut back afterwards, on the writer's time). False when the commit failed: the
  /// writes stay pending and are retried (true for the file-less store).
  bool commitNow();
  /// Tests and benches: holds the writer thread, so that hand-overs wait for it as behind a slow commit
  /// (commitNow() and flush() still commit everything); false lets it go on.
  void holdWriter(bool held);
  /// Call once per frame with the game time since start in seconds; hands writes over `autoSaveDelay` after
  /// they were made.
  void tick(double nowSeconds);
  /// Called on the game's thread whenever commitNow() or flush() (the closing one too) has committed: a
  /// platform that keeps a copy of the store's files elsewhere (a browser's storage) copies them then, before
  /// the game goes on. Empty: none.
  void setCommitListener(std::function<void()> listener) { commitListener_ = std::move(listener); }
  /// The writer's progress, for whoever copies the files after commits the writer made on its own: the last
  /// hand-over committed and the last with the -wal cut back after it (both 0 without a writer). Each only
  /// rises.
  struct WriterProgress {
    uint64_t committed = 0;
    uint64_t settled = 0;
    bool operator==(const WriterProgress&) const = default;
  };
  WriterProgress writerProgress() const;
  /// Every stored key with its value, sorted by key (for `skillet-sprint prefs`).
  std::vector<std::pair<std::string, int32_t>> all() const;

  /// What opening found.
  PrefsOpenResult openResult() const { return openResult_; }
  /// Whether the store plays on defaults in memory and never writes its file (newer version, unreadable).
  bool isReadOnlyFallback() const;
  /// Whether some write has not been handed to the writer thread yet.
  bool hasUnsavedWrites() const { return anyDirty_ || clearAllPending_; }
  /// The last problem: the opening line, or the reason of the last failed commit (empty when none).
  std::string lastError() const;
  /// Where a damaged file was moved (empty unless openResult() is MovedAside).
  const std::string& damagedCopyPath() const { return damagedCopyPath_; }
  /// The store file (empty for the in-memory store).
  const std::string& path() const { return path_; }

 private:
  struct Entry {
    int32_t value = 0;
    bool present = true;  // false: deleted, still waiting to be handed over
    bool dirty = true;    // changed since the last hand-over
  };
  void markDirty();
  void makeSpareNodes();

  std::string path_;
  PrefsOptions options_;
  FolderLock folderLock_;  ///< the data folder, held while the store is open
  using Entries = std::map<std::string, Entry, std::less<>>;
  /// A spare map node for a key written for the first time (made up front, given back when a key goes).
  Entries::node_type spareNode();
  Entries entries_;
  std::vector<Entries::node_type> spareNodes_;
  bool anyDirty_ = false;
  bool clearAllPending_ = false;
  double lastTick_;
  double firstDirtyTick_ = 0.0;
  PrefsOpenResult openResult_ = PrefsOpenResult::InMemory;
  std::string openProblem_;
  std::string damagedCopyPath_;
  std::unique_ptr<prefsdetail::PrefsWriter> writer_;
  uint64_t lastSubmitted_ = 0;
  std::function<void()> commitListener_;
};

}  // namespace platform
