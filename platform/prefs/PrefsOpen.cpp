#include "platform/prefs/PrefsOpen.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/prefs/PrefsSql.h"

namespace platform::prefsdetail {
namespace {

enum class ReadOutcome { Ok, NewerVersion, Damaged, CannotRead };

// What one reading of a file found.
struct Reading {
  ReadOutcome outcome = ReadOutcome::Ok;
  std::string reason;       // why it is damaged or unreadable
  int version = 0;
  bool sqliteSound = true;  // quick_check passed (and nothing else SQLite reported)
  bool sealed = false;      // it has a seal, and the seal matches the values
  bool hasId = false;
  int64_t id = 0;
  int64_t generation = 0;
  Values values;
  bool usable() const { return outcome == ReadOutcome::Ok && sqliteSound; }
};

// What SQLite reports for a file that is not ours to read as a store; anything else is the disk or the folder.
bool isDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Reading failure(sqlite3* db, int rc, const char* what) {
  Reading r;
  r.outcome = isDamageCode(rc) ? ReadOutcome::Damaged : ReadOutcome::CannotRead;
  r.reason = std::string(what) + ": " + sqlError(db, rc);
  return r;
}

Reading damaged(std::string reason) {
  Reading r;
  r.outcome = ReadOutcome::Damaged;
  r.reason = std::move(reason);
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

// The first 100 bytes (the database header), or fewer when the file is shorter.
std::string fileHeader(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::string();
  char head[100] = {};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return std::string(head, n);
}

bool hasSqliteMagic(const std::string& header) {
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  return header.size() >= 16 && std::memcmp(header.data(), kMagic, sizeof kMagic) == 0;
}

// The header's write and read versions (bytes 18 and 19): 1 for a rollback journal, 2 for WAL. Any other value
// makes SQLite refuse to write (or to read) a file whose pages are fine.
bool fileFormatBytesValid(const std::string& header) {
  if (header.size() < 20) return true;  // too short for SQLite to take: it says so itself
  const auto w = static_cast<unsigned char>(header[18]);
  const auto r = static_cast<unsigned char>(header[19]);
  return (w == 1 || w == 2) && (r == 1 || r == 2);
}

int64_t columnCount(sqlite3* db, const char* sql, int& rc) {
  StmtFinalizer st;
  rc = sqlite3_prepare_v2(db, sql, -1, &st.stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st.stmt);
  if (rc != SQLITE_ROW) return 0;
  rc = SQLITE_OK;
  return sqlite3_column_int64(st.stmt, 0);
}

// Reads every value of an open connection and judges the file: version, quick_check, table, types, seal.
// What quick_check found is the reason given whenever the file turns out damaged.
Reading readStore(sqlite3* db) {
  Reading result;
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
    if (rc != SQLITE_ROW) {
      if (!isDamageCode(rc)) return failure(db, rc, "quick_check");
      result.sqliteSound = false;
      result.reason = "quick_check: " + sqlError(db, rc);
    } else {
      const unsigned char* text = sqlite3_column_text(st.stmt, 0);
      const std::string first = text ? reinterpret_cast<const char*>(text) : "";
      if (first != "ok") {
        result.sqliteSound = false;
        result.reason = "quick_check failed: " + oneLine(first);
      }
    }
  }
  const std::string checkReason = result.reason;
  auto damaged = [&](std::string reason) {
    Reading r;
    r.outcome = ReadOutcome::Damaged;
    r.reason = checkReason.empty() ? std::move(reason) : checkReason;
    return r;
  };
  auto failure = [&](sqlite3* d, int rc, const char* what) {
    Reading r = prefsdetail::failure(d, rc, what);
    if (r.outcome == ReadOutcome::Damaged && !checkReason.empty()) r.reason = checkReason;
    return r;
  };
  if (result.version == 0) {
    // Our stores set the version in the commit that creates the table: version 0 with tables is someone else's file.
    int rc = SQLITE_OK;
    const int64_t tables = columnCount(db, "SELECT count(*) FROM sqlite_schema", rc);
    if (rc != SQLITE_OK) return failure(db, rc, "reading its tables");
    if (tables != 0) return damaged("it is an SQLite database of something else (no store version)");
    if (!result.sqliteSound) return damaged(checkReason);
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
    result.values.emplace_back(keyText, static_cast<int32_t>(value));
  }
  if (rc != SQLITE_DONE) {
    Reading r = failure(db, rc, "reading the keys");
    return r;
  }
  if (result.version < 2) {
    // An older store has no seal: SQLite's own check is all there is.
    if (!result.sqliteSound) return damaged(checkReason);
    return result;
  }

  // The seal: exactly one id, one seal row, and the checksum over what was just read.
  {
    StmtFinalizer idSt;
    rc = sqlite3_prepare_v2(db, "SELECT id FROM store", -1, &idSt.stmt, nullptr);
    int rows = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(idSt.stmt)) == SQLITE_ROW) {
      result.id = sqlite3_column_int64(idSt.stmt, 0);
      ++rows;
      rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE || rows != 1) return damaged("its id is missing or unreadable");
    result.hasId = true;
  }
  int64_t checksum = 0;
  {
    StmtFinalizer sealSt;
    rc = sqlite3_prepare_v2(db, "SELECT generation, checksum FROM seal WHERE one = 1", -1, &sealSt.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(sealSt.stmt);
    if (rc != SQLITE_ROW) return damaged("its checksum is missing or unreadable");
    result.generation = sqlite3_column_int64(sealSt.stmt, 0);
    checksum = sqlite3_column_int64(sealSt.stmt, 1);
  }
  SealHash hash(result.id, result.generation);
  for (const auto& [key, value] : result.values) hash.add(key.data(), key.size(), value);
  if (hash.value() != checksum) return damaged("its checksum does not match its keys and values");
  result.sealed = true;
  return result;
}

Reading readFile(const std::string& uri, int flags, const PrefsOptions& options) {
  DbCloser db;
  const int rc = sqlite3_open_v2(uri.c_str(), &db.db, flags | SQLITE_OPEN_NOMUTEX,
                                 options.vfsName.empty() ? nullptr : options.vfsName.c_str());
  if (rc != SQLITE_OK) return failure(db.db, rc, "opening it");
  // Leave a -wal as it is when this connection closes: if the file turns out damaged, it goes aside untouched;
  // if not, the writer's connection checkpoints it.
  sqlite3_db_config(db.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db.db, 2000);
  return readStore(db.db);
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

// The file exactly as it lies on the disk: no -wal is read and no -journal is played back or deleted.
Reading readAsFound(const std::string& path, const PrefsOptions& options) {
  return readFile(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, options);
}

// A copy of the file with its format bytes put right, read as found (the original is not touched).
Reading readRepairedCopy(const std::string& path, const std::string& header, const PrefsOptions& options) {
  const std::string copy = path + ".reading";
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::FILE* out = in ? std::fopen(copy.c_str(), "wb") : nullptr;
  bool ok = in && out;
  char buf[8192];
  size_t n = 0, total = 0;
  while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) {
    if (total == 0 && n >= 20) buf[18] = buf[19] = 1;
    ok = std::fwrite(buf, 1, n, out) == n;
    total += n;
  }
  if (in) std::fclose(in);
  if (out && std::fclose(out) != 0) ok = false;
  Reading r;
  if (ok) {
    r = readAsFound(copy, options);
  } else {
    r = damaged("");
  }
  std::remove(copy.c_str());
  (void)header;
  // Whatever the copy held, the file itself cannot be used as it is.
  r.sqliteSound = false;
  r.reason = "its header's file format bytes are wrong";
  if (r.outcome == ReadOutcome::CannotRead) r.outcome = ReadOutcome::Damaged;
  return r;
}

// The values can be trusted: the seal matches, or an older store passed SQLite's check.
bool trusted(const Reading& r) { return r.outcome == ReadOutcome::Ok && (r.sealed || r.version < 2); }

const char* const kCompanions[] = {"-wal", "-journal", "-shm"};

bool renameWithCompanions(const std::string& from, const std::string& to, std::string& error) {
  // Companions first: a -wal left next to a missing store would be thrown away by SQLite.
  for (const char* suffix : kCompanions) {
    const std::string f = from + suffix;
    if (fileExists(f) && std::rename(f.c_str(), (to + suffix).c_str()) != 0) {
      error = "could not rename " + f + ": " + std::strerror(errno);
      return false;
    }
  }
  if (fileExists(from) && std::rename(from.c_str(), to.c_str()) != 0) {
    error = "could not rename it: " + std::string(std::strerror(errno));
    return false;
  }
  return true;
}

std::string damagedName(const std::string& path, int n) { return path + ".damaged-" + std::to_string(n); }

bool slotTaken(const std::string& candidate) {
  bool taken = fileExists(candidate);
  for (const char* suffix : kCompanions) taken = taken || fileExists(candidate + suffix);
  return taken;
}

// Renames the store and its companions to the first free PATH.damaged-N. When all are taken the oldest (1) is
// deleted and the others move down one, so the newest damaged files are the ones kept.
bool moveAside(const std::string& path, int maxCopies, std::string& copy, std::string& error) {
  if (maxCopies < 1) maxCopies = 1;
  for (int n = 1; n <= maxCopies; ++n) {
    const std::string candidate = damagedName(path, n);
    if (slotTaken(candidate)) continue;
    if (!renameWithCompanions(path, candidate, error)) return false;
    copy = candidate;
    return true;
  }
  const std::string oldest = damagedName(path, 1);
  std::remove(oldest.c_str());
  for (const char* suffix : kCompanions) std::remove((oldest + suffix).c_str());
  for (int n = 2; n <= maxCopies; ++n) {
    if (!renameWithCompanions(damagedName(path, n), damagedName(path, n - 1), error)) return false;
  }
  copy = damagedName(path, maxCopies);
  return renameWithCompanions(path, copy, error);
}

// A fresh store left under its temporary name by a kill: the one made to carry values over is put in place when
// the store is missing; anything else there is a leftover.
void finishInterruptedCreation(const std::string& path, const PrefsOptions& options) {
  const std::string temp = newStorePath(path);
  if (!fileExists(temp)) return;
  const bool storeMissing = fileSize(path) <= 0 && !fileExists(path + "-wal") && !fileExists(path + "-journal");
  if (storeMissing && !fileExists(temp + "-journal") && hasSqliteMagic(fileHeader(temp))) {
    const Reading r = readAsFound(temp, options);
    std::string error;
    if (r.usable() && r.sealed && renameIntoPlace(temp, path, error)) return;
  }
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::remove((temp + suffix).c_str());
}

// The file as the game would judge it, without changing it.
struct Judgement {
  Reading reading;
  bool createdFresh = false;  // no store: a new one
};

Judgement judge(const std::string& path, const PrefsOptions& options, bool mayPlayJournal) {
  Judgement j;
  const long long size = fileSize(path);
  const long long walSize = fileSize(path + "-wal");
  const long long journalSize = fileSize(path + "-journal");
  if (size <= 0) {
    if (walSize <= 0 && journalSize <= 0) {
      j.createdFresh = true;
      return j;
    }
    if (size == 0 && walSize <= 0 && mayPlayJournal) {
      // An empty store beside a journal: a first commit that a kill cut short. SQLite rolls it back.
      Reading r = readFile(path, SQLITE_OPEN_READWRITE, options);
      if (!fileExists(path + "-journal") && fileSize(path) <= 0) {
        j.createdFresh = true;
        return j;
      }
      (void)r;
    }
    j.reading = damaged("its -wal or -journal file was left without the store it belongs to");
    return j;
  }
  const std::string header = fileHeader(path);
  if (!hasSqliteMagic(header)) {
    j.reading = damaged("file is not a database");
    return j;
  }
  if (!fileFormatBytesValid(header)) {
    j.reading = readRepairedCopy(path, header, options);
    return j;
  }
  const Reading asFound = readAsFound(path, options);
  const bool hasWal = walSize > 0;
  const bool hasJournal = journalSize > 0;
  if (!hasWal && !(hasJournal && asFound.usable())) {
    // Nothing to play back, or a -journal beside a damaged file: judged as it lies, so that the kept copy is the
    // file as found.
    j.reading = asFound;
    return j;
  }
  if (!mayPlayJournal && !hasWal) {
    j.reading = asFound;
    return j;
  }
  // A log to play back: SQLite applies it (a kill in the middle of copying a -wal into the store leaves the store
  // itself half old, half new; the -wal puts it right).
  Reading withLog = readFile(path, SQLITE_OPEN_READWRITE, options);
  // A -wal whose commits do not fit the store as found came from elsewhere (another store, an older copy of this
  // one): SQLite would apply it without a word.
  if (asFound.usable() && asFound.sealed && hasWal) {
    std::string misfit;
    if (withLog.outcome == ReadOutcome::Damaged) {
      misfit = withLog.reason;
    } else if (withLog.outcome == ReadOutcome::Ok && withLog.hasId && asFound.id != withLog.id) {
      misfit = "it belongs to another store";
    } else if (withLog.outcome == ReadOutcome::Ok && withLog.sealed && withLog.generation < asFound.generation) {
      misfit = "it is older than the store";
    }
    if (!misfit.empty()) {
      j.reading = damaged("its -wal does not fit the store: " + misfit);
      return j;
    }
  }
  j.reading = std::move(withLog);
  return j;
}

// Whether the writer's statements run on this file: the commit of a change is built and rolled back.
// Returns SQLITE_OK or the code of the statement that failed.
int proveWritable(const std::string& path, const PrefsOptions& options, std::string& error) {
  DbCloser db;
  int rc = sqlite3_open_v2(path.c_str(), &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                           options.vfsName.empty() ? nullptr : options.vfsName.c_str());
  if (rc != SQLITE_OK) {
    error = sqlError(db.db, rc);
    return rc;
  }
  sqlite3_db_config(db.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db.db, 2000);
  rc = sqlite3_exec(db.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlError(db.db, rc);
    return rc;
  }
  WriteStatements st;
  PendingChanges probe;
  probe["prefs-write-test"] = 1;
  rc = writeChanges(db.db, st, probe, false, error);
  if (rc == SQLITE_OK) {
    probe["prefs-write-test"] = std::nullopt;
    rc = writeChanges(db.db, st, probe, false, error);
  }
  st.finalize();
  sqlite3_exec(db.db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

}  // namespace

OpenedStore openStore(const std::string& path, const PrefsOptions& options) {
  OpenedStore out;
  finishInterruptedCreation(path, options);
  Judgement j = judge(path, options, true);
  if (j.createdFresh) {
    out.result = PrefsOpenResult::Created;
    return out;
  }
  Reading& read = j.reading;

  std::string cannotSave;  // why the file, whose values are good, cannot stay the store
  switch (read.outcome) {
    case ReadOutcome::Ok:
      if (read.version == 0) {
        out.result = PrefsOpenResult::Created;
        return out;
      }
      if (read.sqliteSound) {
        std::string error;
        const int rc = proveWritable(path, options, error);
        if (rc == SQLITE_OK || !isFileFault(rc)) {
          // A disk or folder that refuses (full, read-only) is the writer's to report and retry.
          out.result = PrefsOpenResult::Opened;
          out.values = std::move(read.values);
          return out;
        }
        cannotSave = "cannot be saved (" + error + ")";
      } else {
        cannotSave = "is damaged (" + read.reason + ")";
      }
      break;
    case ReadOutcome::NewerVersion:
      out.result = PrefsOpenResult::NewerVersion;
      out.writable = false;
      out.problem = "prefs: " + path + " was written by a newer version of the game (store version " +
                    std::to_string(read.version) + ", this game knows " + std::to_string(kStoreVersion) +
                    "); playing on defaults and leaving the file untouched";
      return out;
    case ReadOutcome::CannotRead:
      out.result = PrefsOpenResult::Unreadable;
      out.writable = false;
      out.problem = "prefs: cannot read " + path + " (" + read.reason +
                    "); playing on defaults and leaving the file untouched, nothing is saved this session";
      return out;
    case ReadOutcome::Damaged:
      break;
  }

  const bool carry = !cannotSave.empty() && trusted(read);
  if (carry) {
    // The values go into a fresh file first; only then is the old one moved aside and the new one put in place.
    std::string buildError;
    const std::string temp = newStorePath(path);
    const bool built = buildStoreFile(temp, read.values, options, buildError);
    std::string copy, error;
    if (!moveAside(path, options.maxDamagedCopies, copy, error)) {
      if (built) std::remove(temp.c_str());
      out.result = PrefsOpenResult::Unreadable;
      out.writable = false;
      out.values = std::move(read.values);
      out.problem = "prefs: " + path + " " + cannotSave + " and could not be moved aside (" + error +
                    "); playing on its values, nothing is saved this session";
      return out;
    }
    std::string placeError;
    const bool placed = built && renameIntoPlace(temp, path, placeError);
    out.result = PrefsOpenResult::CarriedOver;
    out.damagedCopy = copy;
    out.valuesPending = !placed;  // the writer makes the store with them at its first commit
    out.problem = "prefs: " + path + " " + cannotSave + "; carried its " + std::to_string(read.values.size()) +
                  " values into a fresh store and kept the file as " + copy;
    out.values = std::move(read.values);
    return out;
  }

  std::string copy, error;
  const std::string reason = read.reason.empty() ? std::string("its values cannot be checked") : read.reason;
  if (moveAside(path, options.maxDamagedCopies, copy, error)) {
    out.result = PrefsOpenResult::MovedAside;
    out.damagedCopy = copy;
    out.problem = "prefs: " + path + " is damaged (" + reason + "); moved it aside to " + copy +
                  " and starting from defaults";
  } else {
    out.result = PrefsOpenResult::Unreadable;
    out.writable = false;
    out.problem = "prefs: " + path + " is damaged (" + reason + ") and was not moved aside (" + error +
                  "); playing on defaults and leaving the file untouched, nothing is saved this session";
  }
  return out;
}

PrefsInspection inspectStore(const std::string& path, const PrefsOptions& options) {
  PrefsInspection out;
  Judgement j = judge(path, options, false);
  if (j.createdFresh) return out;
  Reading& read = j.reading;
  switch (read.outcome) {
    case ReadOutcome::Ok:
      if (read.version == 0) return out;
      out.values = std::move(read.values);
      if (read.sqliteSound) {
        out.state = PrefsInspection::State::Sound;
      } else {
        out.state = PrefsInspection::State::Damaged;
        out.problem = path + " is damaged (" + read.reason + "); its values check out and the game would carry them over";
      }
      return out;
    case ReadOutcome::NewerVersion:
      out.state = PrefsInspection::State::Newer;
      out.problem = path + " was written by a newer version of the game (store version " + std::to_string(read.version) +
                    ", this game knows " + std::to_string(kStoreVersion) + ")";
      return out;
    case ReadOutcome::CannotRead:
      out.state = PrefsInspection::State::Unreadable;
      out.problem = "cannot read " + path + " (" + read.reason + ")";
      return out;
    case ReadOutcome::Damaged:
      out.state = PrefsInspection::State::Damaged;
      out.problem = path + " is damaged (" + read.reason + "); the game would move it aside and start from defaults";
      return out;
  }
  return out;
}

}  // namespace platform::prefsdetail
