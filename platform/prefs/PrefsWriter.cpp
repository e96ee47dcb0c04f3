#include "platform/prefs/PrefsWriter.h"

#include <pthread.h>

#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsSql.h"

namespace platform::prefsdetail {

PrefsBatch::PrefsBatch() {
  changes.resize(kSlots);
  for (Change& c : changes) c.key.reserve(kKeyCapacity);
}

void PrefsBatch::add(std::string_view key, int32_t value, bool erase) {
  if (count == changes.size()) {
    // Room for any usual key, so a slot handed a longer key than its last one (the two batches take
    // turns, and the keys written change from second to second) still allocates nothing.
    changes.emplace_back().key.reserve(kKeyCapacity);
  }
  Change& c = changes[count++];
  c.key.assign(key.data(), key.size());
  c.value = value;
  c.erase = erase;
}

void PrefsBatch::merge(const PrefsBatch& later) {
  if (later.clearAll) {
    reset();
    clearAll = true;
  }
  const size_t mine = count;
  for (size_t i = 0; i < later.count; ++i) {
    const Change& c = later.changes[i];
    Change* slot = nullptr;
    for (size_t j = 0; j < mine && !slot; ++j)
      if (changes[j].key == c.key) slot = &changes[j];
    if (slot) {
      slot->value = c.value;
      slot->erase = c.erase;
    } else {
      add(c.key, c.value, c.erase);
    }
  }
}

PrefsWriter::PrefsWriter(std::string path, const PrefsOptions& options)
    : path_(std::move(path)), options_(options), thread_([this] { run(); }) {}

PrefsWriter::~PrefsWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  closeConnection();
}

uint64_t PrefsWriter::submit() {
  uint64_t seq;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inbox_.empty()) {
      std::swap(inbox_, outbox_);  // the usual case: the writer took the last one already
    } else {
      // The writer has not taken the last one yet (a slow commit): this one joins it, each key once.
      inbox_.merge(outbox_);
    }
    outbox_.reset();
    seq = ++submitted_;
  }
  wake_.notify_all();
  return seq;
}

bool PrefsWriter::waitCommitted(uint64_t seq, bool settled) {
  std::unique_lock<std::mutex> lock(mutex_);
  const uint64_t& done = settled ? settled_ : committed_;
  if (done >= seq) return true;
  const uint64_t ticket = ++flushTicket_;
  wake_.notify_all();
  const auto served = [&] { return done >= seq || ticketServed_ >= ticket; };
#ifdef __EMSCRIPTEN__
  // A browser page's main thread cannot sleep: its wait spins on the lock word, and a wake-up that
  // comes between two of its looks can be missed. It looks again every few milliseconds.
  while (!wake_.wait_for(lock, std::chrono::milliseconds(4), served)) {
  }
#else
  wake_.wait(lock, served);
#endif
  return done >= seq;
}

void PrefsWriter::hold(bool held) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
  }
  wake_.notify_all();
}

std::string PrefsWriter::lastError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastError_;
}

std::pair<uint64_t, uint64_t> PrefsWriter::progress() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {committed_, settled_};
}

void PrefsWriter::run() {
  // Named, so that a debugger, top and the store's bench tell it from the game's thread.
#ifndef __EMSCRIPTEN__
  pthread_setname_np(pthread_self(), kThreadName);
#endif
  spareNodes_.reserve(PrefsBatch::kSlots);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Sleep until there is a snapshot, a flush request, a retry due, or the store closes.
    for (;;) {
      if (stop_ || (submitted_ > taken_ && !held_) || flushTicket_ > ticketServed_) break;
      if (!retryWaiting_) {
        wake_.wait(lock);
      } else if (wake_.wait_until(lock, retryAt_) == std::cv_status::timeout) {
        break;
      }
    }
    if (stop_) break;
    const uint64_t ticket = flushTicket_;
    // A held writer only retries what it has, unless a commit is waited for.
    const bool take = !held_ || flushTicket_ > ticketServed_;
    const uint64_t seq = take ? submitted_ : taken_;
    if (take) {
      std::swap(work_, inbox_);
      inbox_.reset();
      taken_ = seq;
    }
    lock.unlock();

    mergeWork();
    std::string error;
    const bool hasWork = !pending_.empty() || pendingClearAll_;
    const bool ok = !hasWork || commitPending(error);
    if (ok) clearPending();
    if (ok && hasWork && !options_.journalOff) {
      // On disk now: a caller waiting for this commit alone (a purchase) goes on while the -wal is cut back.
      // The -wal is copied into the store and cut back once no other snapshot waits: a burst of hand-overs is
      // committed first, and the log never holds more than that burst (a nearly full disk still saves).
      lock.lock();
      committed_ = seq;
      wake_.notify_all();
      const bool moreWaiting = submitted_ > taken_;
      lock.unlock();
      if (!moreWaiting) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    const size_t kept = pending_.size();

    lock.lock();
    if (ok) {
      committed_ = seq;
      settled_ = seq;
      retryWaiting_ = false;
      if (failing_ && hasWork) {
        failing_ = false;
        lastError_.clear();
        log::info("prefs: " + path_ + " is saved again");
      }
    } else {
      lastError_ = error;
      retryWaiting_ = true;
      retryAt_ =
          std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(options_.retrySeconds));
      if (!failing_) {
        failing_ = true;
        log::error("prefs: could not save " + path_ + " (" + error + "); keeping " + std::to_string(kept) +
                   " changes in memory and retrying");
      }
    }
    ticketServed_ = ticket;
    wake_.notify_all();
  }
}  // what could not be saved was reported by the store's destructor

void PrefsWriter::clearPending() {
  while (!pending_.empty()) spareNodes_.push_back(pending_.extract(pending_.begin()));
  pendingClearAll_ = false;
}

void PrefsWriter::mergeWork() {
  if (work_.clearAll) {
    clearPending();
    pendingClearAll_ = true;
  }
  for (size_t i = 0; i < work_.count; ++i) {
    const PrefsBatch::Change& c = work_.changes[i];
    const std::optional<int32_t> value = c.erase ? std::nullopt : std::optional<int32_t>(c.value);
    auto it = pending_.find(c.key);
    if (it != pending_.end()) {
      it->second = value;
    } else if (!spareNodes_.empty()) {
      PendingChanges::node_type n = std::move(spareNodes_.back());
      spareNodes_.pop_back();
      n.key().assign(c.key);
      n.mapped() = value;
      pending_.insert(std::move(n));
    } else {
      pending_.emplace(c.key, value);
    }
  }
  work_.reset();
}

bool PrefsWriter::exec(const char* sql, std::string& error) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  error = sqlError(db_, rc);
  return false;
}

bool PrefsWriter::openConnection(std::string& error) {
  if (db_) return true;
  // A store is made whole under a temporary name and renamed into place: a kill during the first launch
  // leaves no store or an empty one, never a half-made file beside a journal.
  if (fileSize(path_) <= 0 && fileSize(path_ + "-wal") <= 0 && fileSize(path_ + "-journal") <= 0) {
    if (!createStore(path_, {}, options_, error)) return false;
  }
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path_.c_str(), &db_, flags,
                                 options_.vfsName.empty() ? nullptr : options_.vfsName.c_str());
  if (rc != SQLITE_OK) {
    error = sqlError(db_, rc);
    closeConnection();
    return false;
  }
  sqlite3_busy_timeout(db_,
                       2000);  // another copy of the game holding the file: wait a little, then retry later
  const char* journal = options_.journalOff ? "PRAGMA journal_mode=OFF" : "PRAGMA journal_mode=WAL";
  const char* expected = options_.journalOff ? "off" : "wal";
  {
    StmtFinalizer st;
    int prc = sqlite3_prepare_v2(db_, journal, -1, &st.stmt, nullptr);
    if (prc == SQLITE_OK) prc = sqlite3_step(st.stmt);
    if (prc != SQLITE_ROW) {
      error = sqlError(db_, prc);
      closeConnection();
      return false;
    }
    const unsigned char* mode = sqlite3_column_text(st.stmt, 0);
    if (!mode || std::string_view(reinterpret_cast<const char*>(mode)) != expected) {
      error = std::string("the journal could not be set to ") + expected;
      closeConnection();
      return false;
    }
  }
  // The -wal stays small: it is copied into the store after each burst of commits (run()), and what is left
  // of a log is cut back, so a nearly full disk still has room for the next commit.
  if (!exec(options_.journalOff ? "PRAGMA synchronous=OFF"
                                : "PRAGMA synchronous=FULL; PRAGMA journal_size_limit=0",
            error)) {
    closeConnection();
    return false;
  }
  if (options_.cachePages > 0) {
    const std::string cache = "PRAGMA cache_size=" + std::to_string(options_.cachePages);
    if (!exec(cache.c_str(), error)) {
      closeConnection();
      return false;
    }
  }
  return true;
}

void PrefsWriter::closeConnection() {
  statements_.finalize();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool PrefsWriter::commitPending(std::string& error) {
  if (!openConnection(error)) return false;
  auto fail = [&](int rc) {
    if (error.empty()) error = sqlError(db_, rc);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // A fresh connection next time: the folder may have become writable, the file may be back.
    closeConnection();
    return false;
  };
  int rc = runTransactionStatement(db_, "BEGIN IMMEDIATE", statements_.begin, error);
  if (rc == SQLITE_OK) rc = writeChanges(db_, statements_, pending_, pendingClearAll_, error);
  if (rc == SQLITE_OK) rc = runTransactionStatement(db_, "COMMIT", statements_.commit, error);
  if (rc != SQLITE_OK) return fail(rc);
  return true;
}

}  // namespace platform::prefsdetail
