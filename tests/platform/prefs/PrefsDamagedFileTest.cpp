#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PrefsTestFiles.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsSql.h"
#include "platform/prefs/PrefsStore.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::PrefsOpenResult;
using platform::PrefsOptions;
using platform::PrefsStore;
using namespace skillet_test;

namespace {

using Rows = std::vector<std::pair<std::string, int32_t>>;

Rows manyRows(int n) {
  Rows rows;
  for (int i = 0; i < n; ++i) rows.emplace_back("key-" + std::to_string(100000 + i), i);
  return rows;
}

std::string garbage(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>((i * 7919u + 13u) % 251u);
  return s;
}

// A store whose last commit is still in its -wal, as a kill leaves it: copied while the writing connection is open.
void storeWithWalLeftBehind(const std::string& path) {
  const std::string scratch = path + ".scratch";
  makeStore(scratch, {{"money", 1}});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 41 WHERE key = 'money';", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  std::filesystem::copy_file(scratch, path);
  std::filesystem::copy_file(scratch + "-wal", path + "-wal");
  sqlite3_close(db);
}

struct DamagedCase {
  const char* name;
  void (*prepare)(const std::string& path);
  PrefsOpenResult expected;
  Rows values;                // what the game reads after opening
  const char* reason;         // a word of the log line (damaged and newer files)
};

const DamagedCase kCases[] = {
    {"zero-length file", [](const std::string& p) { writeBytes(p, ""); }, PrefsOpenResult::Created, {}, nullptr},
    {"garbage", [](const std::string& p) { writeBytes(p, garbage(5000)); }, PrefsOpenResult::MovedAside, {},
     "not a database"},
    {"truncated",
     [](const std::string& p) {
       makeStore(p, manyRows(3000));
       std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
     },
     PrefsOpenResult::MovedAside, {}, "malformed"},
    {"flipped byte in a page",
     [](const std::string& p) {
       makeStore(p, manyRows(3000));
       std::string bytes = readBytes(p);
       bytes[4096] = static_cast<char>(bytes[4096] ^ 0xff);  // the page type of the table's first page
       writeBytes(p, bytes);
     },
     PrefsOpenResult::MovedAside, {}, "quick_check failed"},
    {"text where a value belongs",
     [](const std::string& p) {
       makeStore(p, {{"CURRENT_LEVEL", 3}});
       rawExec(p, "PRAGMA ignore_check_constraints=1; INSERT INTO prefs VALUES('money', 'lots')");
     },
     PrefsOpenResult::MovedAside, {}, "\"money\" is not a 32-bit integer"},
    {"value beyond 32 bits in a table without the check",
     [](const std::string& p) {
       rawExec(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID; PRAGMA user_version=1;"
                  "INSERT INTO prefs VALUES('money', 4294967296)");
     },
     PrefsOpenResult::MovedAside, {}, "\"money\" is not a 32-bit integer"},
    {"another program's database",
     [](const std::string& p) { rawExec(p, "CREATE TABLE photos(id INTEGER PRIMARY KEY, data BLOB)"); },
     PrefsOpenResult::MovedAside, {}, "something else"},
    {"our version without the table",
     [](const std::string& p) { rawExec(p, "CREATE TABLE t(x); PRAGMA user_version=1"); }, PrefsOpenResult::MovedAside,
     {}, "no table of preferences"},
    {"newer version",
     [](const std::string& p) {
       makeStore(p, {{"money", 5}});
       rawExec(p, "PRAGMA user_version=" + std::to_string(platform::prefsdetail::kStoreVersion + 1));
     },
     PrefsOpenResult::NewerVersion, {}, "newer version"},
    {"-wal left behind by a kill", storeWithWalLeftBehind, PrefsOpenResult::Opened, {{"money", 41}}, nullptr},
    {"stray -wal beside a good store",
     [](const std::string& p) {
       makeStore(p, {{"money", 5}});
       writeBytes(p + "-wal", garbage(5000));
     },
     PrefsOpenResult::Opened, {{"money", 5}}, nullptr},
    {"-wal without its store", [](const std::string& p) { writeBytes(p + "-wal", garbage(5000)); },
     PrefsOpenResult::MovedAside, {}, "left without the store"},
    {"damaged store with -wal and -journal",
     [](const std::string& p) {
       writeBytes(p, garbage(5000));
       writeBytes(p + "-wal", garbage(100));
       writeBytes(p + "-journal", garbage(200));
     },
     PrefsOpenResult::MovedAside, {}, "not a database"},
};

}  // namespace

// Every kind of file the game may find: a defined outcome, one log line, nothing the player had thrown away.
TEST(PrefsDamagedFile, EachKindOfFileHasItsOutcome) {
  for (const DamagedCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    c.prepare(path);
    const char* const parts[] = {"", "-wal", "-journal"};
    std::string before[3];
    for (int i = 0; i < 3; ++i) before[i] = exists(path + parts[i]) ? readBytes(path + parts[i]) : "<none>";

    LogCapture log;
    {
      PrefsStore prefs(path);
      EXPECT_EQ(prefs.openResult(), c.expected);
      EXPECT_EQ(prefs.all(), c.values);
      if (c.reason) {
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(c.reason)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_EQ(prefs.lastError(), log.lines().empty() ? "" : log.lines()[0].text);
      } else {
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
      }

      if (c.expected == PrefsOpenResult::MovedAside) {
        // Kept aside byte for byte with its companions, and the game carries on with a fresh store.
        const std::string copy = path + ".damaged-1";
        EXPECT_EQ(prefs.damagedCopyPath(), copy);
        EXPECT_EQ(log.count(LogLevel::Warning), 1);  // recovered: the game plays on and saves
        EXPECT_TRUE(log.contains(copy));
        for (int i = 0; i < 3; ++i) {
          // Reading a WAL store leaves an empty -wal where there was none; that one is allowed.
          const std::string after = exists(copy + parts[i]) ? readBytes(copy + parts[i]) : "<none>";
          if (!(before[i] == "<none>" && after.empty())) {
            EXPECT_EQ(after, before[i]) << parts[i];
          }
        }
      }
      if (c.expected == PrefsOpenResult::NewerVersion) {
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_TRUE(prefs.isReadOnlyFallback());
        prefs.setInt("money", 99);
        EXPECT_EQ(prefs.getInt("money"), 99);  // the session plays on in memory
        EXPECT_FALSE(prefs.flush());
      } else {
        EXPECT_FALSE(prefs.isReadOnlyFallback());
        prefs.setInt("after", 1);
        EXPECT_TRUE(prefs.flush());
      }
    }
    if (c.expected == PrefsOpenResult::NewerVersion) {
      EXPECT_EQ(readBytes(path), before[0]);  // never overwritten
      continue;
    }
    PrefsStore reopened(path);
    EXPECT_EQ(reopened.openResult(), PrefsOpenResult::Opened);
    EXPECT_EQ(reopened.getInt("after"), 1);
    EXPECT_EQ(reopened.all().size(), c.values.size() + 1);
  }
}

// Damaged copies are numbered from the oldest; once the few allowed are there, the oldest goes and the others move
// down one, so a damaged store is always moved out of the way and the game always saves again.
TEST(PrefsDamagedFile, DamagedCopiesRotateAndTheStoreAlwaysMovesAside) {
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  PrefsOptions options;
  options.maxDamagedCopies = 2;
  auto damagedBytes = [](int round) { return "round " + std::to_string(round) + garbage(4000); };
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE(round);
    writeBytes(path, damagedBytes(round));
    LogCapture log;
    PrefsStore prefs(path, options);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_EQ(prefs.openResult(), PrefsOpenResult::MovedAside);
    prefs.setInt("money", round);
    EXPECT_TRUE(prefs.flush());
  }
  // The two newest damaged files, oldest first; the store itself saved the last round.
  EXPECT_EQ(readBytes(path + ".damaged-1"), damagedBytes(3));
  EXPECT_EQ(readBytes(path + ".damaged-2"), damagedBytes(4));
  EXPECT_FALSE(exists(path + ".damaged-3"));
  EXPECT_EQ(rawRows(path), (Rows{{"money", 4}}));
}
