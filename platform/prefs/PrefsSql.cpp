#include "platform/prefs/PrefsSql.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/core/Log.h"

namespace platform::prefsdetail {

#ifdef __EMSCRIPTEN__
namespace {
// The page size SQLite maps a WAL's shared-memory index by. The browser build's mmap has 64 KiB pages, so
// SQLite would map two 32 KiB regions at a time and unmap them one region at a time; that C library's
// munmap refuses a part of a mapping and returns without releasing its lock of the mapping list, and the
// next mmap anywhere (the store's writer opening its connection) waits for that lock for ever. At 4 KiB
// every region is mapped and unmapped whole.
int shmPageSize() {
  return 4096;
}
}  // namespace
#endif

void prepareSqlite() {
#ifdef __EMSCRIPTEN__
  [[maybe_unused]] static const bool done = [] {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const bool set = vfs && vfs->xSetSystemCall &&
                     vfs->xSetSystemCall(vfs, "getpagesize",
                                         reinterpret_cast<sqlite3_syscall_ptr>(&shmPageSize)) == SQLITE_OK;
    if (!set) log::warning("prefs: SQLite's shared-memory page size could not be set; the store may stall");
    return set;
  }();
#endif
}

std::string sqlError(sqlite3* db, int rc) {
  if (!db || sqlite3_errcode(db) == SQLITE_OK) return sqlite3_errstr(rc);
  std::string message = sqlite3_errmsg(db);
  const int primary = sqlite3_errcode(db) & 0xff;
  const int sys = sqlite3_system_errno(db);
  if (sys != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
    message += std::string(" (") + std::strerror(sys) + ")";
  return message;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

long long fileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool isFileFault(int rc) {
  switch (rc & 0xff) {
    case SQLITE_ERROR:  // a statement the schema cannot run: unknown function, no such table, no key to
                        // upsert on
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
    case SQLITE_RANGE:
      return true;
    default:
      return false;
  }
}

// FNV-1a, 64 bits: cheap, and any changed byte of a key or value changes it.
SealHash::SealHash(int64_t storeId, int64_t generation) : h_(0xcbf29ce484222325ull) {
  const uint64_t id = static_cast<uint64_t>(storeId);
  const uint64_t gen = static_cast<uint64_t>(generation);
  for (int i = 0; i < 8; ++i) {
    const unsigned char b = static_cast<unsigned char>(id >> (8 * i));
    bytes(&b, 1);
  }
  for (int i = 0; i < 8; ++i) {
    const unsigned char b = static_cast<unsigned char>(gen >> (8 * i));
    bytes(&b, 1);
  }
}

void SealHash::bytes(const void* p, size_t n) {
  const auto* c = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    h_ ^= c[i];
    h_ *= 0x100000001b3ull;
  }
}

void SealHash::add(const char* key, size_t keyBytes, int32_t value) {
  // The length first, so that moving bytes between a key and its neighbour changes the sum.
  const uint32_t len = static_cast<uint32_t>(keyBytes);
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    const unsigned char b = static_cast<unsigned char>(len >> (8 * i));
    bytes(&b, 1);
  }
  bytes(key, keyBytes);
  for (int i = 0; i < 4; ++i) {
    const unsigned char b = static_cast<unsigned char>(v >> (8 * i));
    bytes(&b, 1);
  }
}

void WriteStatements::finalize() {
  for (sqlite3_stmt** s : {&begin, &commit, &version, &upsert, &replace, &erase, &rows, &storeId, &newId,
                           &readSeal, &writeSeal}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
}

namespace {

int execSql(sqlite3* db, const char* sql, std::string& error) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) error = sqlError(db, rc);
  return rc;
}

// Kept for the connection's life: persistent, so SQLite plans for reuse.
int prepare(sqlite3* db, const char* sql, sqlite3_stmt*& out, std::string& error) {
  if (out) return SQLITE_OK;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr);
  if (rc != SQLITE_OK) error = sqlError(db, rc);
  return rc;
}

int64_t randomStoreId() {
  uint64_t id = 0;
  try {
    std::random_device rd;
    id = (static_cast<uint64_t>(rd()) << 32) ^ rd();
  } catch (...) {
    id = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  id ^= static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) *
        0x9e3779b97f4a7c15ull;
  return static_cast<int64_t>(id & 0x7fffffffffffffffull);
}

}  // namespace

int runTransactionStatement(sqlite3* db, const char* sql, sqlite3_stmt*& st, std::string& error) {
  int rc = prepare(db, sql, st, error);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(st);
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  if (rc != SQLITE_OK) error = sqlError(db, rc);
  sqlite3_reset(st);
  return rc;
}

int writeChanges(sqlite3* db, WriteStatements& st, const PendingChanges& changes, bool clearAll,
                 std::string& error) {
  int version = 0;
  {
    // Read by every commit: the file may have been taken over by a newer game since the last one.
    int rc = prepare(db, "PRAGMA user_version", st.version, error);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.version);
    if (rc != SQLITE_ROW) {
      error = sqlError(db, rc);
      sqlite3_reset(st.version);
      return rc;
    }
    version = sqlite3_column_int(st.version, 0);
    sqlite3_reset(st.version);
  }
  if (version > kStoreVersion) {
    error = "the file was written by a newer version of the game; it is not overwritten";
    return SQLITE_ERROR;
  }
  int rc = SQLITE_OK;
  if (version < kStoreVersion) {
    if ((rc = execSql(db, kCreateTableSql, error)) != SQLITE_OK) return rc;
    if ((rc = execSql(db,
                      "CREATE TABLE IF NOT EXISTS store(id INTEGER NOT NULL);"
                      "CREATE TABLE IF NOT EXISTS seal(one INTEGER PRIMARY KEY CHECK(one = 1), "
                      "generation INTEGER NOT NULL, checksum INTEGER NOT NULL)",
                      error)) != SQLITE_OK)
      return rc;
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(kStoreVersion);
    if ((rc = execSql(db, setVersion.c_str(), error)) != SQLITE_OK) return rc;
  }
  // A value is written by REPLACE: it makes one record and reads nothing back, where an upsert of a key that
  // is there reads the old key twice and makes a second record (each a heap block of SQLite's). REPLACE alone
  // would add a second row for a key to a table that lost its primary key; the upsert, whose ON CONFLICT(key)
  // has nothing to match there, does not even prepare, so it is prepared (never run) as the proof that the
  // key is the table's key.
  if ((rc = prepare(db,
                    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                    "excluded.value",
                    st.upsert, error)) != SQLITE_OK ||
      (rc = prepare(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", st.replace, error)) !=
          SQLITE_OK ||
      (rc = prepare(db, "DELETE FROM prefs WHERE key = ?1", st.erase, error)) != SQLITE_OK ||
      (rc = prepare(db, "SELECT key, value FROM prefs ORDER BY key", st.rows, error)) != SQLITE_OK ||
      (rc = prepare(db, "SELECT id FROM store", st.storeId, error)) != SQLITE_OK ||
      (rc = prepare(db, "INSERT INTO store(id) VALUES(?1)", st.newId, error)) != SQLITE_OK ||
      (rc = prepare(db, "SELECT generation FROM seal WHERE one = 1", st.readSeal, error)) != SQLITE_OK ||
      (rc = prepare(db, "INSERT OR REPLACE INTO seal(one, generation, checksum) VALUES(1, ?1, ?2)",
                    st.writeSeal, error)) != SQLITE_OK)
    return rc;
  if (clearAll && (rc = execSql(db, "DELETE FROM prefs", error)) != SQLITE_OK) return rc;

  auto stepDone = [&](sqlite3_stmt* s) {
    int r = sqlite3_step(s);
    if (r == SQLITE_DONE) r = SQLITE_OK;
    if (r != SQLITE_OK) error = sqlError(db, r);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return r;
  };
  for (const auto& [key, value] : changes) {
    sqlite3_stmt* s = value ? st.replace : st.erase;
    sqlite3_reset(s);
    rc = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(s, 2, *value);
    if (rc != SQLITE_OK) {
      error = sqlError(db, rc);
      return rc;
    }
    if ((rc = stepDone(s)) != SQLITE_OK) return rc;
  }

  // The id: read, or made now for a new (or older) file.
  int64_t id = 0;
  rc = sqlite3_step(st.storeId);
  if (rc == SQLITE_ROW) {
    id = sqlite3_column_int64(st.storeId, 0);
    rc = sqlite3_step(st.storeId);
    if (rc == SQLITE_ROW) {
      sqlite3_reset(st.storeId);
      error = "the store has more than one id";
      return SQLITE_CORRUPT;
    }
  } else if (rc == SQLITE_DONE) {
    sqlite3_reset(st.storeId);
    id = randomStoreId();
    sqlite3_bind_int64(st.newId, 1, id);
    if ((rc = stepDone(st.newId)) != SQLITE_OK) return rc;
    rc = SQLITE_DONE;
  }
  sqlite3_reset(st.storeId);
  if (rc != SQLITE_DONE) {
    error = sqlError(db, rc);
    return rc;
  }

  int64_t generation = 0;
  rc = sqlite3_step(st.readSeal);
  if (rc == SQLITE_ROW) generation = sqlite3_column_int64(st.readSeal, 0);
  sqlite3_reset(st.readSeal);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    error = sqlError(db, rc);
    return rc;
  }
  ++generation;

  SealHash hash(id, generation);
  while ((rc = sqlite3_step(st.rows)) == SQLITE_ROW) {
    hash.add(reinterpret_cast<const char*>(sqlite3_column_text(st.rows, 0)),
             static_cast<size_t>(sqlite3_column_bytes(st.rows, 0)), sqlite3_column_int(st.rows, 1));
  }
  sqlite3_reset(st.rows);
  if (rc != SQLITE_DONE) {
    error = sqlError(db, rc);
    return rc;
  }
  sqlite3_bind_int64(st.writeSeal, 1, generation);
  sqlite3_bind_int64(st.writeSeal, 2, hash.value());
  return stepDone(st.writeSeal);
}

bool buildStoreFile(const std::string& temp, const Values& values, const PrefsOptions& options,
                    std::string& error) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::remove((temp + suffix).c_str());
  DbCloser db;
  int rc =
      sqlite3_open_v2(temp.c_str(), &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      options.vfsName.empty() ? nullptr : options.vfsName.c_str());
  if (rc != SQLITE_OK) {
    error = sqlError(db.db, rc);
    return false;
  }
  PendingChanges changes;
  for (const auto& [key, value] : values) changes[key] = value;
  WriteStatements st;
  rc = execSql(db.db, "PRAGMA synchronous=FULL; BEGIN IMMEDIATE", error);
  if (rc == SQLITE_OK) rc = writeChanges(db.db, st, changes, false, error);
  if (rc == SQLITE_OK) rc = execSql(db.db, "COMMIT", error);
  st.finalize();
  if (rc == SQLITE_OK) return true;
  if (!sqlite3_get_autocommit(db.db)) sqlite3_exec(db.db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db.db);
  db.db = nullptr;
  for (const char* suffix : {"", "-journal"}) std::remove((temp + suffix).c_str());
  return false;
}

void (*folderSyncedForTests)(const std::string& folder) = nullptr;

bool renameIntoPlace(const std::string& from, const std::string& path, std::string& error) {
  if (std::rename(from.c_str(), path.c_str()) != 0) {
    error = "could not rename " + from + " to " + path + ": " + std::strerror(errno);
    return false;
  }
  // The rename must reach the disk before anything is committed to the file under its new name.
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (synced && folderSyncedForTests) folderSyncedForTests(folder);
  }
  return true;
}

bool createStore(const std::string& path, const Values& values, const PrefsOptions& options,
                 std::string& error) {
  const std::string temp = newStorePath(path);
  if (!buildStoreFile(temp, values, options, error)) return false;
  if (renameIntoPlace(temp, path, error)) return true;
  std::remove(temp.c_str());
  return false;
}

}  // namespace platform::prefsdetail
