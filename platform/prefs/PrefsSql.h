#pragma once
// SQLite pieces shared by the store's opening code and its writer thread (internal to platform/prefs).
//
// Layout of a store file (version 2):
//   prefs(key, value)               the values
//   store(id)                       one row, written when the file is made and never again: which store this
//   is seal(one, generation, checksum) one row, rewritten by every commit: a count of commits and a checksum
//                                   over the id, the generation and every key and value
// A version 1 file (no store, no seal) is read as it is and sealed by its first commit.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace platform::prefsdetail {

/// Version of the store layout written to `user_version`; a file with a larger one belongs to a newer game.
constexpr int kStoreVersion = 2;

/// The one table of values: a key is text, a value a 32-bit integer (the CHECK keeps anything else out).
constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "value INTEGER NOT NULL CHECK(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    ") WITHOUT ROWID";

/// Changes waiting for a commit, by key; nullopt deletes the key.
using PendingChanges = std::map<std::string, std::optional<int32_t>, std::less<>>;
using Values = std::vector<std::pair<std::string, int32_t>>;

/// Closes a connection when it goes out of scope.
struct DbCloser {
  sqlite3* db = nullptr;
  DbCloser() = default;
  DbCloser(const DbCloser&) = delete;
  DbCloser& operator=(const DbCloser&) = delete;
  ~DbCloser() {
    if (db) sqlite3_close_v2(db);
  }
};

/// Finalizes a statement when it goes out of scope.
struct StmtFinalizer {
  sqlite3_stmt* stmt = nullptr;
  StmtFinalizer() = default;
  StmtFinalizer(const StmtFinalizer&) = delete;
  StmtFinalizer& operator=(const StmtFinalizer&) = delete;
  ~StmtFinalizer() { sqlite3_finalize(stmt); }
};

/// Readies SQLite for this platform before the first connection; safe to call from any opening.
void prepareSqlite();

/// The connection's last error as text ("database or disk is full"), or the code's text without a connection.
/// SQLite's message, with the system's reason where the disk refused ("disk I/O error (No space left on
/// device)"): SQLite calls a write the full disk refused an I/O error.
std::string sqlError(sqlite3* db, int rc);

/// Whether an SQLite result says the file itself is wrong (its schema, its pages), as opposed to the disk or
/// the folder refusing (full, read-only, busy), which passes.
bool isFileFault(int rc);

/// The checksum of a seal: over the store's id, its generation and every key and value in key order.
class SealHash {
 public:
  SealHash(int64_t storeId, int64_t generation);
  void add(const char* key, size_t keyBytes, int32_t value);
  int64_t value() const { return static_cast<int64_t>(h_); }

 private:
  void bytes(const void* p, size_t n);
  uint64_t h_;
};

/// The statements of a commit, prepared once per connection and reused by every commit on it (a statement
/// made anew would be parsed again each time, which allocates).
struct WriteStatements {
  sqlite3_stmt* begin = nullptr;    // BEGIN IMMEDIATE (runTransactionStatement)
  sqlite3_stmt* commit = nullptr;   // COMMIT (runTransactionStatement)
  sqlite3_stmt* version = nullptr;  // PRAGMA user_version, read by every commit
  sqlite3_stmt* upsert = nullptr;   // prepared, not run: see writeChanges
  sqlite3_stmt* replace = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* rows = nullptr;
  sqlite3_stmt* storeId = nullptr;
  sqlite3_stmt* newId = nullptr;
  sqlite3_stmt* readSeal = nullptr;
  sqlite3_stmt* writeSeal = nullptr;
  WriteStatements() = default;
  WriteStatements(const WriteStatements&) = delete;
  WriteStatements& operator=(const WriteStatements&) = delete;
  ~WriteStatements() { finalize(); }
  void finalize();
};

/// Runs "BEGIN IMMEDIATE" or "COMMIT" through `st` (prepared on first use and kept). Returns SQLITE_OK, or
/// the failing code with `error` set.
int runTransactionStatement(sqlite3* db, const char* sql, sqlite3_stmt*& st, std::string& error);

/// Inside an open write transaction: brings an older layout up to date, applies `changes` (after deleting
/// every key when `clearAll`) and reseals. Returns SQLITE_OK, or the failing code with `error` set; the
/// caller commits or rolls back.
int writeChanges(sqlite3* db, WriteStatements& st, const PendingChanges& changes, bool clearAll,
                 std::string& error);

/// Makes a whole store file holding `values` at `path` (a temporary name: see createStore), sealed, in one
/// commit.
bool buildStoreFile(const std::string& path, const Values& values, const PrefsOptions& options,
                    std::string& error);
/// Renames a file built by buildStoreFile to `path` and makes the rename durable.
/// Tests: told of every folder synced after a rename into place (the rename is then on the disk).
extern void (*folderSyncedForTests)(const std::string& folder);
bool renameIntoPlace(const std::string& from, const std::string& path, std::string& error);
/// Makes a store file holding `values` under a temporary name beside `path` and renames it into place, so
/// that a kill at any moment leaves either no store or a whole one. Replaces a file at `path`.
bool createStore(const std::string& path, const Values& values, const PrefsOptions& options,
                 std::string& error);

/// The temporary name createStore builds under.
inline std::string newStorePath(const std::string& path) {
  return path + ".new";
}

bool fileExists(const std::string& path);
/// Size in bytes, or -1 when the file is absent. 64-bit on every target (off_t may be 32-bit on armhf).
long long fileSize(const std::string& path);

}  // namespace platform::prefsdetail
