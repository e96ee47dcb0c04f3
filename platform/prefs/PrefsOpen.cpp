#include "platform/prefs/PrefsOpen.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/prefs/PrefsSql.h"

namespace platform::prefsdetail {
namespace {

enum class ReadOutcome { Ok, NewerVersion, Damaged, CannotRead };

struct ReadResult {
  ReadOutcome outcome = ReadOutcome::Ok;
  std::string reason;
  int version = 0;
};

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Size in bytes, or -1 when the file is absent. 64-bit on every target (off_t may be 32-bit on armhf).
long long fileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

// What SQLite reports for a file that is not ours to read as a store; anything else is the disk or the folder.
bool isDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

ReadResult failure(sqlite3* db, int rc, const char* what) {
  ReadResult r;
  r.outcome = isDamageCode(rc) ? ReadOutcome::Damaged : ReadOutcome::CannotRead;
  r.reason = std::string(what) + ": " + sqlError(db, rc);
  return r;
}

// SQLite's check reports come on several lines; the log gets one, kept short.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "; ";
    } else if (c != '*') {
      out += c;
    }
  }
  const size_t start = out.find_first_not_of(' ');
  out = start == std::string::npos ? std::string() : out.substr(start);
  if (out.size() > 160) out = out.substr(0, 160) + "...";
  return out;
}

// Whether the file starts as every SQLite database does. Anything else is judged without handing it to SQLite,
// which would delete a -journal it cannot play back before we could move it aside.
bool hasSqliteHeader(const std::string& path) {
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return true;  // unreadable: let SQLite say why
  char head[16] = {};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
}

ReadResult damaged(std::string reason) {
  ReadResult r;
  r.outcome = ReadOutcome::Damaged;
  r.reason = std::move(reason);
  return r;
}

// Reads every value of an open connection after checking the file: version, quick_check, table, types.
ReadResult readStore(sqlite3* db, std::vector<std::pair<std::string, int32_t>>& values) {
  values.clear();
  ReadResult result;
  {
    StmtFinalizer st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) return failure(db, rc, "reading its version");
    result.version = sqlite3_column_int(st.stmt, 0);
  }
  if (result.version > kStoreVersion) {
    result.outcome = ReadOutcome::NewerVersion;
    return result;
  }
  {
    StmtFinalizer st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) return failure(db, rc, "quick_check");
    const unsigned char* text = sqlite3_column_text(st.stmt, 0);
    const std::string first = text ? reinterpret_cast<const char*>(text) : "";
    if (first != "ok") return damaged("quick_check failed: " + oneLine(first));
  }
  if (result.version == 0) {
    // Our writer sets the version in the transaction that creates the table: version 0 with tables is someone else's file.
    StmtFinalizer st;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &st.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) return failure(db, rc, "reading its tables");
    if (sqlite3_column_int(st.stmt, 0) != 0) return damaged("it is an SQLite database of something else (no store version)");
    return result;  // an empty database: a new store
  }
  StmtFinalizer st;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &st.stmt, nullptr);
  if (rc != SQLITE_OK) {
    if (isDamageCode(rc)) return failure(db, rc, "reading the keys");
    if ((rc & 0xff) == SQLITE_ERROR) return damaged("it has no table of preferences (" + sqlError(db, rc) + ")");
    return failure(db, rc, "reading the keys");
  }
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    if (sqlite3_column_type(st.stmt, 0) != SQLITE_TEXT) return damaged("a key is not text");
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
    const std::string keyText(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(st.stmt, 0)));
    const bool isInteger = sqlite3_column_type(st.stmt, 1) == SQLITE_INTEGER;
    const sqlite3_int64 value = sqlite3_column_int64(st.stmt, 1);
    if (!isInteger || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      return damaged("the value of \"" + keyText + "\" is not a 32-bit integer");
    }
    values.emplace_back(keyText, static_cast<int32_t>(value));
  }
  if (rc != SQLITE_DONE) return failure(db, rc, "reading the keys");
  return result;
}

ReadResult readFile(const std::string& uri, int flags, const PrefsOptions& options,
                    std::vector<std::pair<std::string, int32_t>>& values) {
  DbCloser db;
  const int rc = sqlite3_open_v2(uri.c_str(), &db.db, flags | SQLITE_OPEN_NOMUTEX,
                                 options.vfsName.empty() ? nullptr : options.vfsName.c_str());
  if (rc != SQLITE_OK) return failure(db.db, rc, "opening it");
  // Leave a -wal as it is when this connection closes: if the file turns out damaged, it goes aside untouched;
  // if not, the writer's connection checkpoints it.
  sqlite3_db_config(db.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db.db, 2000);
  return readStore(db.db, values);
}

// "file:" URI of a path, for opening with parameters.
std::string fileUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri;
}

const char* const kCompanions[] = {"-wal", "-journal", "-shm"};

// Renames the store and its companions to the first free PATH.damaged-N; returns that name or an error.
bool moveAside(const std::string& path, int maxCopies, std::string& copy, std::string& error) {
  for (int n = 1; n <= maxCopies; ++n) {
    const std::string candidate = path + ".damaged-" + std::to_string(n);
    bool taken = fileExists(candidate);
    for (const char* suffix : kCompanions) taken = taken || fileExists(candidate + suffix);
    if (taken) continue;
    // Companions first: a -wal left next to a missing store would be thrown away by SQLite.
    for (const char* suffix : kCompanions) {
      const std::string from = path + suffix;
      if (fileExists(from) && std::rename(from.c_str(), (candidate + suffix).c_str()) != 0) {
        error = "could not rename " + from + ": " + std::strerror(errno);
        return false;
      }
    }
    if (fileExists(path) && std::rename(path.c_str(), candidate.c_str()) != 0) {
      error = "could not rename it: " + std::string(std::strerror(errno));
      return false;
    }
    copy = candidate;
    return true;
  }
  error = "there are already " + std::to_string(maxCopies) + " damaged copies beside it";
  return false;
}

}  // namespace

OpenedStore openStore(const std::string& path, const PrefsOptions& options) {
  OpenedStore out;
  const long long size = fileSize(path);
  const long long walSize = fileSize(path + "-wal");
  const long long journalSize = fileSize(path + "-journal");

  ReadResult read;
  if (size <= 0) {
    if (walSize <= 0 && journalSize <= 0) {
      out.result = PrefsOpenResult::Created;  // no file or a zero-length one: a new store
      return out;
    }
    read = damaged("its -wal or -journal file was left without the store it belongs to");
  } else if (!hasSqliteHeader(path)) {
    read = damaged("file is not a database");
  } else {
    read = readFile(path, SQLITE_OPEN_READWRITE, options, out.values);
    if (read.outcome == ReadOutcome::CannotRead && walSize <= 0 && journalSize <= 0) {
      // A read-only folder cannot hold the -shm of a WAL store; read the file as it is (nothing newer waits in a -wal or -journal).
      const std::string firstReason = read.reason;
      read = readFile(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, options, out.values);
      if (read.outcome == ReadOutcome::CannotRead) read.reason = firstReason;
    }
  }

  switch (read.outcome) {
    case ReadOutcome::Ok:
      out.result = read.version == 0 ? PrefsOpenResult::Created : PrefsOpenResult::Opened;
      return out;
    case ReadOutcome::NewerVersion:
      out.result = PrefsOpenResult::NewerVersion;
      out.writable = false;
      out.values.clear();
      out.problem = "prefs: " + path + " was written by a newer version of the game (store version " +
                    std::to_string(read.version) + ", this game knows " + std::to_string(kStoreVersion) +
                    "); playing on defaults and leaving the file untouched";
      return out;
    case ReadOutcome::CannotRead:
      out.result = PrefsOpenResult::Unreadable;
      out.writable = false;
      out.values.clear();
      out.problem = "prefs: cannot read " + path + " (" + read.reason +
                    "); playing on defaults and leaving the file untouched, nothing is saved this session";
      return out;
    case ReadOutcome::Damaged:
      break;
  }
  out.values.clear();
  std::string copy, error;
  if (moveAside(path, options.maxDamagedCopies, copy, error)) {
    out.result = PrefsOpenResult::MovedAside;
    out.damagedCopy = copy;
    out.problem = "prefs: " + path + " is damaged (" + read.reason + "); moved it aside to " + copy +
                  " and starting from defaults";
  } else {
    out.result = PrefsOpenResult::Unreadable;
    out.writable = false;
    out.problem = "prefs: " + path + " is damaged (" + read.reason + ") and was not moved aside (" + error +
                  "); playing on defaults and leaving the file untouched, nothing is saved this session";
  }
  return out;
}

}  // namespace platform::prefsdetail
