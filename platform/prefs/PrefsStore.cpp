/*
 * Answers reads from a sorted in-memory map and changes that map at once on a write, while a
 * PrefsWriter, when there is one, commits to disk on its own thread. Writes and deletions only
 * mark entries dirty; save() copies the dirty ones into the writer's outbox and submits it, and
 * tick(), flush() and commitNow() reach the disk through save(). Without a writer the same calls
 * still run and just settle the flags, so a session in memory needs no separate path.
 */
#include "platform/prefs/PrefsStore.h"

#include <filesystem>
#include <limits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsOpen.h"
#include "platform/prefs/PrefsSql.h"
#include "platform/prefs/PrefsWriter.h"

namespace platform {
namespace {
// A bare file name has an empty parent path, which stands for the current folder:
// "DATA/prefs.sqlite3" gives "DATA", "prefs.sqlite3" gives ".".
std::string folderOf(const std::string& storePath) {
  const std::string folder = std::filesystem::path(storePath).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}
}  // namespace

// With minus infinity as the last tick, a write made before the first tick() counts as infinitely
// old, so that first tick saves it.
PrefsStore::PrefsStore() : lastTick_(-std::numeric_limits<double>::infinity()) {
  makeSpareNodes();
}

void PrefsStore::makeSpareNodes() {
  // Room for more new keys than the game writes in a run, each with room for a usual key's name: the
  // first write of a key (a new meal's progress, the high score) then allocates nothing in its frame.
  constexpr std::size_t kSpareNodes = 32, kKeyRoom = 32;
  spareNodes_.reserve(kSpareNodes);
  Entries made;
  for (std::size_t i = 0; i < kSpareNodes; ++i) {
    std::string key(kKeyRoom, '\0');
    // The keys must differ, since the map drops duplicates: i = 0 starts with "AA", 25 with "ZA",
    // 26 with "AB", 31 with "FB".
    key[0] = static_cast<char>('A' + i % 26);
    key[1] = static_cast<char>('A' + i / 26);
    made.emplace(std::move(key), Entry{});
  }
  while (!made.empty()) spareNodes_.push_back(made.extract(made.begin()));
}

PrefsStore::Entries::node_type PrefsStore::spareNode() {
  if (spareNodes_.empty()) return {};
  Entries::node_type n = std::move(spareNodes_.back());
  spareNodes_.pop_back();
  return n;
}

PrefsStore::PrefsStore(std::string path, PrefsOptions options)
    : path_(std::move(path)),
      options_(std::move(options)),
      lastTick_(-std::numeric_limits<double>::infinity()) {
  // Nothing of the folder is read while another game may be writing its store.
  std::string inUse;
  if (folderLock_.acquire(folderOf(path_), inUse) == FolderLock::Result::InUse) {
    openResult_ = PrefsOpenResult::InUse;
    openProblem_ = "prefs: " + inUse + "; playing on defaults and leaving " + path_ + " untouched";
    makeSpareNodes();
    log::error(openProblem_);
    return;
  }
  prefsdetail::prepareSqlite();
  prefsdetail::OpenedStore opened = prefsdetail::openStore(path_, options_);
  openResult_ = opened.result;
  openProblem_ = std::move(opened.problem);
  damagedCopyPath_ = std::move(opened.damagedCopy);
  makeSpareNodes();
  for (auto& [key, value] : opened.values) {
    Entry e;
    e.value = value;
    // Values the store file does not hold yet start dirty, so the first save() hands them to the
    // writer like ordinary writes.
    e.dirty = opened.valuesPending;
    entries_.emplace_hint(entries_.end(), std::move(key), e);
  }
  if (opened.valuesPending && !entries_.empty()) markDirty();
  if (!openProblem_.empty()) {
    // A file kept aside with the game carrying on (on its values or on defaults) is recovered: a warning.
    // Only a session that cannot save at all is an error.
    if (openResult_ == PrefsOpenResult::Unreadable) {
      log::error(openProblem_);
    } else {
      log::warning(openProblem_);
    }
  }
  if (opened.writable) writer_ = std::make_unique<prefsdetail::PrefsWriter>(path_, options_);
}

PrefsInspection PrefsStore::inspect(const std::string& path, const PrefsOptions& options) {
  FolderLock lock;
  std::string inUse;
  if (lock.acquire(folderOf(path), inUse) == FolderLock::Result::InUse) {
    PrefsInspection out;
    out.state = PrefsInspection::State::InUse;
    out.problem = inUse;
    return out;
  }
  prefsdetail::prepareSqlite();
  return prefsdetail::inspectStore(path, options);
}

PrefsStore::~PrefsStore() {
  // The flush has to come first because the writer's destructor stops its thread without taking
  // further work. Members are then destroyed in reverse order, so the writer closes its connection
  // before folderLock_ goes.
  if (writer_ && !flush()) {
    log::error("prefs: quitting with changes that " + path_ + " refused: " + writer_->lastError());
  }
}

int32_t PrefsStore::getInt(std::string_view key, int32_t defaultValue) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.present ? it->second.value : defaultValue;
}

bool PrefsStore::hasKey(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.present;
}

void PrefsStore::markDirty() {
  // Only the first unsaved write sets the time, so steady writing cannot postpone a save: with a
  // delay of 0.5, writes after ticks 1.0 and 1.3 are both handed over by a tick at 1.5. The test
  // must run before anyDirty_ is set.
  if (!hasUnsavedWrites()) firstDirtyTick_ = lastTick_;
  anyDirty_ = true;
}

void PrefsStore::setInt(std::string_view key, int32_t value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    if (Entries::node_type n = spareNode()) {
      // A map key may be changed only while its node is outside the map, so the name goes in
      // before the insert.
      n.key().assign(key.data(), key.size());
      n.mapped() = Entry{value, true, true};
      entries_.insert(std::move(n));
    } else {
      entries_.emplace(std::string(key), Entry{value, true, true});
    }
  } else {
    Entry& e = it->second;
    // A deleted key still waiting for hand-over fails this test even with its old value, so
    // writing it again revives the entry.
    if (e.present && e.value == value) return;  // the wallet label writing the same money again costs nothing
    e.value = value;
    e.present = true;
    e.dirty = true;
  }
  markDirty();
}

void PrefsStore::deleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.present) return;
  // The entry stays as a marker so that save() can pass the erase on; reads treat it as absent
  // meanwhile.
  it->second.present = false;
  it->second.dirty = true;
  markDirty();
}

void PrefsStore::deleteAll() {
  if (!hasUnsavedWrites()) firstDirtyTick_ = lastTick_;
  // Unsaved changes can be dropped here because the batch's clearAll applies before its changes;
  // keys set afterwards are handed over on top of it.
  entries_.clear();
  clearAllPending_ = true;
  anyDirty_ = false;  // nothing else is left to hand over
}

void PrefsStore::save() {
  if (!hasUnsavedWrites()) return;
  prefsdetail::PrefsBatch* batch = writer_ ? &writer_->outbox() : nullptr;
  if (batch) {
    batch->reset();
    batch->clearAll = clearAllPending_;
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = it->second;
    if (e.dirty) {
      if (batch) batch->add(it->first, e.value, !e.present);
      e.dirty = false;
      if (!e.present) {
        // The iterator moves on before its node leaves the map. The capacity check below keeps
        // push_back from reallocating.
        auto gone = it++;
        if (spareNodes_.size() < spareNodes_.capacity())
          spareNodes_.push_back(entries_.extract(gone));  // kept for the next new key
        else
          entries_.erase(gone);
        continue;
      }
    }
    ++it;
  }
  anyDirty_ = false;
  clearAllPending_ = false;
  if (batch) lastSubmitted_ = writer_->submit();
}

bool PrefsStore::flush() {
  save();
  if (!writer_) return openResult_ == PrefsOpenResult::InMemory;
  // With nothing new to save, this still waits for the last hand-over, and if that one failed, the
  // wait prompts another attempt.
  const bool ok = writer_->waitCommitted(lastSubmitted_);
  if (ok && commitListener_) commitListener_();
  return ok;
}

bool PrefsStore::commitNow() {
  save();
  if (!writer_) return openResult_ == PrefsOpenResult::InMemory;
  const bool ok = writer_->waitCommitted(lastSubmitted_, false);
  if (ok && commitListener_) commitListener_();
  return ok;
}

PrefsStore::WriterProgress PrefsStore::writerProgress() const {
  if (!writer_) return {};
  const auto [committed, settled] = writer_->progress();
  return {committed, settled};
}

void PrefsStore::holdWriter(bool held) {
  if (writer_) writer_->hold(held);
}

void PrefsStore::tick(double nowSeconds) {
  lastTick_ = nowSeconds;
  if (!hasUnsavedWrites()) return;
  // A clock that went backwards (or NaN) saves rather than waits.
  const double elapsed = nowSeconds - firstDirtyTick_;
  if (!(elapsed >= 0.0 && elapsed < options_.autoSaveDelay)) save();
}

std::vector<std::pair<std::string, int32_t>> PrefsStore::all() const {
  std::vector<std::pair<std::string, int32_t>> out;
  out.reserve(entries_.size());
  for (const auto& [key, e] : entries_) {
    if (e.present) out.emplace_back(key, e.value);
  }
  return out;
}

bool PrefsStore::isReadOnlyFallback() const {
  return openResult_ == PrefsOpenResult::NewerVersion || openResult_ == PrefsOpenResult::Unreadable ||
         openResult_ == PrefsOpenResult::InUse;
}

std::string PrefsStore::lastError() const {
  if (writer_) {
    // A current commit failure outranks the opening problem, which shows again once the writer has
    // cleared its error.
    std::string e = writer_->lastError();
    if (!e.empty()) return e;
  }
  return openProblem_;
}

}  // namespace platform
