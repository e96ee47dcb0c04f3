/*
 * Gives the store's tests a scratch folder and a way into a store's file that goes around
 * PrefsStore. The byte helpers read or replace a whole file, and the SQL helpers open a connection
 * of their own for the one call. The two that only read report trouble through their result, -1 or
 * an empty list, while the two that write report it as gtest failures.
 */
#include "PrefsTestFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/prefs/PrefsSql.h"

namespace skillet_test {

TempDir::TempDir() {
  // mkdtemp overwrites the X's in this buffer and returns a pointer to it, so it must be a
  // writable array and the result is copied into path_.
  char pattern[] = "/tmp/skillet-prefs-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) ADD_FAILURE() << "mkdtemp failed";
  path_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
  std::error_code ec;
  // A folder whose write permission a test took away could not be emptied, so the owner's rights
  // come back first. The error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file reads as an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void rawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql;
  sqlite3_free(err);
  sqlite3_close(db);
}

int rawUserVersion(const std::string& path) {
  sqlite3* db = nullptr;
  int version = -1;
  // Without the CREATE flag a missing file fails to open and gives -1, whereas a database with no
  // version set gives 0.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      version = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
  }
  // SQLite usually hands out a handle even when opening fails, so the close stands outside the if.
  sqlite3_close(db);
  return version;
}

std::vector<std::pair<std::string, int32_t>> rawRows(const std::string& path) {
  std::vector<std::pair<std::string, int32_t>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        // The byte count keeps keys with a NUL inside whole; building from the pointer alone would
        // cut "nul\0inside" to "nul".
        rows.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                      static_cast<size_t>(sqlite3_column_bytes(st, 0))),
                          sqlite3_column_int(st, 1));
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

void makeStore(const std::string& path, const std::vector<std::pair<std::string, int32_t>>& rows) {
  std::string sql = "PRAGMA journal_mode=WAL; BEGIN; ";
  sql += platform::prefsdetail::kCreateTableSql;
  sql += "; PRAGMA user_version=1; ";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES(?1, ?2)", -1, &st, nullptr), SQLITE_OK);
  for (const auto& [key, value] : rows) {
    // SQLITE_STATIC makes no copy; the key lives in `rows`, which outlasts the step. The reset
    // below is needed before the next bind.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 2, value);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_reset(st);
  }
  // sqlite3_close refuses while a statement is still open, so this comes first.
  sqlite3_finalize(st);
  EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace skillet_test
