#pragma once
// SQLite pieces shared by the store's opening code and its writer thread (internal to platform/prefs).
#include <sqlite3.h>

#include <string>

namespace platform::prefsdetail {

/// Version of the store layout written to `user_version`; a file with a larger one belongs to a newer game.
constexpr int kStoreVersion = 1;

/// The one table: a key is text, a value a 32-bit integer (the CHECK keeps anything else out).
constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "value INTEGER NOT NULL CHECK(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    ") WITHOUT ROWID";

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

/// The connection's last error as text ("database or disk is full"), or the code's text without a connection.
inline std::string sqlError(sqlite3* db, int rc) {
  if (db && sqlite3_errcode(db) != SQLITE_OK) return sqlite3_errmsg(db);
  return sqlite3_errstr(rc);
}

}  // namespace platform::prefsdetail
