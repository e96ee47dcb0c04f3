#pragma once
// The store's writer thread and its own SQLite connection (internal to platform/prefs).
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/prefs/PrefsSql.h"
#include "platform/prefs/PrefsStore.h"

namespace platform::prefsdetail {

/// Writes that changed since the last hand-over. Slots past `count` keep their string capacity, so a
/// batch refilled each second allocates nothing once its keys have been seen.
struct PrefsBatch {
  struct Change {
    std::string key;
    int32_t value = 0;
    bool erase = false;
  };
  static constexpr size_t kKeyCapacity = 32;  ///< characters reserved in a new slot's key
  static constexpr size_t kSlots = 32;        ///< slots made up front: more keys than the game writes
  std::vector<Change> changes;

  /// Makes the slots up front, so a hand-over with keys never written before allocates nothing.
  PrefsBatch();
  size_t count = 0;
  bool clearAll = false;  // every key was deleted before the changes

  void reset() {
    count = 0;
    clearAll = false;
  }
  void add(std::string_view key, int32_t value, bool erase);
  /// Takes `later`'s changes after its own: a key already here gets the later value in its slot, so a
  /// batch that waits through many hand-overs holds each key once and grows no slot.
  void merge(const PrefsBatch& later);
  bool empty() const { return count == 0 && !clearAll; }
};

/// Commits handed-over snapshots on its own thread; retries failed commits.
class PrefsWriter {
 public:
  /// The writer thread's name (at most 15 characters).
  static constexpr const char* kThreadName = "prefs-writer";
  PrefsWriter(std::string path, const PrefsOptions& options);
  /// Stops the thread after the attempt in progress (the store flushes first).
  ~PrefsWriter();
  PrefsWriter(const PrefsWriter&) = delete;
  PrefsWriter& operator=(const PrefsWriter&) = delete;

  /// The game thread's buffer to fill before submit() (game thread only).
  PrefsBatch& outbox() { return outbox_; }
  /// Hands the outbox to the writer; returns the number of this hand-over. The outbox comes back empty.
  uint64_t submit();
  /// Blocks until hand-over `seq` is committed (true) or an attempt that included it failed (false).
  /// `settled`: also until the -wal is cut back after it (flush); else only until its commit is done.
  bool waitCommitted(uint64_t seq, bool settled = true);
  /// Tests and benches: while held, the writer takes no hand-over (they wait in the inbox, as behind a
  /// slow commit); a wait for a commit still takes and commits everything at once.
  void hold(bool held);
  /// Reason of the last failed commit (empty once a commit succeeded again).
  std::string lastError() const;
  /// The last hand-over committed, and the last with the -wal cut back after it.
  std::pair<uint64_t, uint64_t> progress() const;

 private:
  void run();
  void mergeWork();
  void clearPending();
  bool commitPending(std::string& error);
  bool openConnection(std::string& error);
  void closeConnection();
  bool exec(const char* sql, std::string& error);

  const std::string path_;
  const PrefsOptions options_;

  PrefsBatch outbox_;  // game thread

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // writer waits for work, the game thread for commits
  PrefsBatch inbox_;
  uint64_t submitted_ = 0;     // last hand-over put in the inbox
  uint64_t taken_ = 0;         // last hand-over the writer took
  uint64_t committed_ = 0;     // last hand-over on disk
  uint64_t settled_ = 0;       // last hand-over on disk with the -wal cut back after it
  bool held_ = false;          // hold(): hand-overs wait until a commit is waited for
  uint64_t flushTicket_ = 0;   // flush requests so far
  uint64_t ticketServed_ = 0;  // flush requests seen by the last finished attempt
  bool retryWaiting_ = false;  // a failed commit waits for its retry
  std::chrono::steady_clock::time_point retryAt_;
  bool failing_ = false;  // the failure was reported; report again only after a success
  bool stop_ = false;
  std::string lastError_;

  // Writer thread only.
  PrefsBatch work_;
  PendingChanges pending_;
  /// Nodes of committed changes, given to the next keys that come pending: after its first commits the writer
  /// makes no map node and no key string of its own.
  std::vector<PendingChanges::node_type> spareNodes_;
  bool pendingClearAll_ = false;
  sqlite3* db_ = nullptr;
  WriteStatements statements_;

  std::thread thread_;  // last: starts once everything above is built
};

}  // namespace platform::prefsdetail
