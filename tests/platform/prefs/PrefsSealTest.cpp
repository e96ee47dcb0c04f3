// A store that opens must also save, and damage that SQLite cannot see is caught: the seal, the id, the
// writes proved at open, values carried into a fresh store, and a store made whole before it has its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "PrefsTestFiles.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsSql.h"
#include "platform/prefs/PrefsStore.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::PrefsInspection;
using platform::PrefsOpenResult;
using platform::PrefsOptions;
using platform::PrefsStore;
using namespace skillet_test;

namespace {

using Rows = std::vector<std::pair<std::string, int32_t>>;

const Rows kProgress{{"CURRENT_LEVEL", 5}, {"highScore", 3}, {"money", 0x12345678}};

// A store as the game leaves it: written and sealed by the store itself.
void gameStore(const std::string& path, const Rows& rows) {
  PrefsStore prefs(path);
  for (const auto& [key, value] : rows) prefs.setInt(key, value);
  ASSERT_TRUE(prefs.flush());
}

// A copy of `path` at `copyPath` whose -wal holds one more commit of `changes`, as a kill between a commit
// and its checkpoint leaves it; `path` itself stays as it was.
void copyWithCommitInWal(const std::string& path, const std::string& copyPath,
                         const platform::prefsdetail::PendingChanges& changes) {
  const std::string scratch = copyPath + ".scratch";
  std::filesystem::copy_file(path, scratch);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; BEGIN IMMEDIATE", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    platform::prefsdetail::WriteStatements st;
    std::string error;
    ASSERT_EQ(platform::prefsdetail::writeChanges(db, st, changes, false, error), SQLITE_OK) << error;
  }
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  std::filesystem::copy_file(scratch, copyPath);
  std::filesystem::copy_file(scratch + "-wal", copyPath + "-wal");
  sqlite3_close(db);
}

std::string flipFirst(std::string bytes, const std::string& needle, size_t at, unsigned char mask) {
  const size_t pos = bytes.find(needle);
  EXPECT_NE(pos, std::string::npos) << "no " << needle << " in the file";
  if (pos != std::string::npos) bytes[pos + at] = static_cast<char>(bytes[pos + at] ^ mask);
  return bytes;
}

}  // namespace

// Files whose values are good but that cannot stay the store: the values go into a fresh store, the file is
// kept aside as found, one warning, and the next launch opens the fresh store and saves.
TEST(PrefsSeal, UnwritableStoresCarryTheirValuesIntoAFreshOne) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
    Rows values;
    const char* reason;
  };
  const Case cases[] = {
      {"the schema names a function that does not exist",
       [](const std::string& p) {
         gameStore(p, kProgress);
         rawExec(p,
                 "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, 'typeof', 'typeog') "
                 "WHERE name = 'prefs'");
       },
       kProgress, "cannot be saved (unknown function"},
      {"an older store whose table lost its key",
       [](const std::string& p) {
         rawExec(p,
                 "CREATE TABLE prefs(key TEXT NOT NULL, value INTEGER NOT NULL); PRAGMA user_version=1;"
                 "INSERT INTO prefs VALUES('CURRENT_LEVEL', 5), ('money', 207)");
       },
       Rows{{"CURRENT_LEVEL", 5}, {"money", 207}}, "cannot be saved"},
      {"the header's write version",
       [](const std::string& p) {
         gameStore(p, kProgress);
         std::string bytes = readBytes(p);
         bytes[18] = 3;
         writeBytes(p, bytes);
       },
       kProgress, "file format bytes"},
  };
  for (const Case& c : cases) {
    for (bool slotsFull : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (slotsFull ? ", every kept copy already there" : ""));
      TempDir dir;
      const std::string path = dir.file("prefs.sqlite3");
      c.make(path);
      const std::string found = readBytes(path);
      if (slotsFull) {
        for (int n = 1; n <= 5; ++n)
          writeBytes(path + ".damaged-" + std::to_string(n), "old copy " + std::to_string(n));
      }
      {
        LogCapture log;
        // The fresh store's rename into place reaches the disk: its folder is synced after it.
        static std::vector<std::string> synced;
        static std::string watched;
        synced.clear();
        watched = path;
        platform::prefsdetail::folderSyncedForTests = [](const std::string& folder) {
          synced.push_back(folder + (exists(watched) ? ": store in place" : ": no store"));
        };
        PrefsStore prefs(path);
        platform::prefsdetail::folderSyncedForTests = nullptr;
        EXPECT_NE(std::find(synced.begin(), synced.end(), dir.path() + ": store in place"), synced.end())
            << ::testing::PrintToString(synced);
        EXPECT_EQ(prefs.openResult(), PrefsOpenResult::CarriedOver);
        EXPECT_EQ(prefs.all(), c.values);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.contains(c.reason)) << (log.lines().empty() ? "" : log.lines()[0].text);
        const std::string copy = path + (slotsFull ? ".damaged-5" : ".damaged-1");
        EXPECT_EQ(prefs.damagedCopyPath(), copy);
        EXPECT_EQ(readBytes(copy), found);
        if (slotsFull) {
          EXPECT_EQ(readBytes(path + ".damaged-1"), "old copy 2");  // the oldest went, the others moved down
          EXPECT_EQ(readBytes(path + ".damaged-4"), "old copy 5");
        }
        prefs.setInt("money", 300);
        EXPECT_TRUE(prefs.flush());
      }
      LogCapture log;
      PrefsStore next(path);
      EXPECT_EQ(next.openResult(), PrefsOpenResult::Opened);
      EXPECT_TRUE(log.lines().empty());
      EXPECT_EQ(next.getInt("money"), 300);
      EXPECT_EQ(next.getInt("CURRENT_LEVEL"), 5);
      EXPECT_FALSE(exists(path + ".new"));
    }
  }
}

// Changes that SQLite reads without a complaint: none of them is applied, the file goes aside as found.
TEST(PrefsSeal, DamageSqliteCannotSeeIsCaughtAndNothingIsApplied) {
  struct Case {
    const char* name;
    void (*damage)(const std::string& path, const std::string& scratchDir);
    const char* reason;
  };
  const Case cases[] = {
      {"a flipped bit in a value",
       [](const std::string& p, const std::string&) {
         writeBytes(p, flipFirst(readBytes(p), std::string("\x12\x34\x56\x78", 4), 3, 0x01));
       },
       "checksum"},
      {"a change to only the top byte of a value",
       [](const std::string& p, const std::string&) {
         writeBytes(p, flipFirst(readBytes(p), std::string("\x12\x34\x56\x78", 4), 0, 0x01));
       },
       "checksum"},
      {"a key renamed",
       [](const std::string& p, const std::string&) {
         writeBytes(p, flipFirst(readBytes(p), "money", 4, 0x03));
       },
       "checksum"},
      {"a flipped bit in the checksum itself",
       [](const std::string& p, const std::string&) {
         rawExec(p, "UPDATE seal SET checksum = (checksum | 1) - (checksum & 1)");
       },
       "checksum"},
      {"a -wal of another store",
       [](const std::string& p, const std::string& scratch) {
         const std::string other = scratch + "/other.sqlite3";
         gameStore(other, {{"CURRENT_LEVEL", 99}, {"money", 99999}});
         copyWithCommitInWal(other, scratch + "/other-copy.sqlite3", {{"money", 99999}});
         std::filesystem::copy_file(scratch + "/other-copy.sqlite3-wal", p + "-wal");
       },
       "-wal does not fit the store"},
      {"a -wal older than the store",
       [](const std::string& p, const std::string& scratch) {
         copyWithCommitInWal(p, scratch + "/then.sqlite3", {{"money", 1}});
         {
           PrefsStore later(p);
           later.setInt("money", 2);
           ASSERT_TRUE(later.flush());
           later.setInt("money", 3);
           ASSERT_TRUE(later.flush());
         }
         std::filesystem::copy_file(scratch + "/then.sqlite3-wal", p + "-wal");
       },
       "-wal does not fit the store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, scratch;
    const std::string path = dir.file("prefs.sqlite3");
    gameStore(path, kProgress);
    c.damage(path, scratch.path());
    const std::string found = readBytes(path);
    const std::string foundWal = exists(path + "-wal") ? readBytes(path + "-wal") : "<none>";

    const PrefsInspection look = PrefsStore::inspect(path);
    EXPECT_EQ(look.state, PrefsInspection::State::Damaged);
    EXPECT_NE(look.problem.find(c.reason), std::string::npos) << look.problem;
    EXPECT_EQ(readBytes(path), found);  // a look changes nothing

    LogCapture log;
    PrefsStore prefs(path);
    EXPECT_EQ(prefs.openResult(), PrefsOpenResult::MovedAside);
    EXPECT_TRUE(prefs.all().empty());
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(c.reason)) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(readBytes(path + ".damaged-1"), found);
    if (foundWal != "<none>") {
      EXPECT_EQ(readBytes(path + ".damaged-1-wal"), foundWal);
    }
    prefs.setInt("after", 1);
    EXPECT_TRUE(prefs.flush());
  }
}

// What must keep working: a commit a kill left in the -wal is read, an older store is read and sealed by its
// first commit, and the -wal is empty again after every commit.
TEST(PrefsSeal, GoodFilesOpenAndAreSealed) {
  TempDir dir, scratch;
  {
    SCOPED_TRACE("a commit left in the -wal");
    const std::string path = dir.file("wal.sqlite3");
    gameStore(scratch.file("base.sqlite3"), kProgress);
    copyWithCommitInWal(scratch.file("base.sqlite3"), path, {{"money", 41}});
    LogCapture log;
    PrefsStore prefs(path);
    EXPECT_EQ(prefs.openResult(), PrefsOpenResult::Opened);
    EXPECT_EQ(prefs.getInt("money"), 41);
    EXPECT_TRUE(log.lines().empty());
  }
  {
    SCOPED_TRACE("an older store without a seal");
    const std::string path = dir.file("old.sqlite3");
    makeStore(path, {{"money", 5}});
    {
      LogCapture log;
      PrefsStore prefs(path);
      EXPECT_EQ(prefs.openResult(), PrefsOpenResult::Opened);
      EXPECT_EQ(prefs.getInt("money"), 5);
      EXPECT_TRUE(log.lines().empty());
      prefs.setInt("money", 6);
      ASSERT_TRUE(prefs.flush());
      EXPECT_LE(std::filesystem::file_size(path + "-wal"), 0u);
    }
    EXPECT_EQ(rawUserVersion(path), platform::prefsdetail::kStoreVersion);
    rawExec(path,
            "UPDATE prefs SET value = 7 WHERE key = 'money'");  // now sealed: a change behind its back shows
    PrefsStore again(path);
    EXPECT_EQ(again.openResult(), PrefsOpenResult::MovedAside);
  }
}

// A kill during the very first launch: a store is made under a temporary name and renamed into place, and
// what a kill leaves of that (or of an older game's first commit) is not called damaged.
TEST(PrefsSeal, AKillDuringTheFirstLaunchLeavesNothingDamaged) {
  TempDir dir;
  {
    SCOPED_TRACE("an empty store beside the journal of its first commit");
    const std::string path = dir.file("a.sqlite3");
    writeBytes(path, "");
    writeBytes(path + "-journal", std::string(512, '\0'));
    LogCapture log;
    PrefsStore prefs(path);
    EXPECT_EQ(prefs.openResult(), PrefsOpenResult::Created);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    prefs.setInt("money", 1);
    EXPECT_TRUE(prefs.flush());
  }
  {
    SCOPED_TRACE("a store half made under its temporary name");
    const std::string path = dir.file("b.sqlite3");
    writeBytes(path + ".new", "SQLite format 3");
    writeBytes(path + ".new-journal", std::string(512, '\0'));
    LogCapture log;
    PrefsStore prefs(path);
    EXPECT_EQ(prefs.openResult(), PrefsOpenResult::Created);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(exists(path + ".new"));
    EXPECT_FALSE(exists(path + ".new-journal"));
  }
  {
    SCOPED_TRACE("a carried-over store made whole but not yet renamed");
    const std::string path = dir.file("c.sqlite3");
    gameStore(dir.file("made.sqlite3"), kProgress);
    std::filesystem::rename(dir.file("made.sqlite3"), path + ".new");
    PrefsStore prefs(path);
    EXPECT_EQ(prefs.openResult(), PrefsOpenResult::Opened);
    EXPECT_EQ(prefs.all(), kProgress);
  }
  {
    SCOPED_TRACE("the first commit makes the file whole before it has its name");
    const std::string path = dir.file("d.sqlite3");
    PrefsStore prefs(path);
    prefs.setInt("money", 2);
    ASSERT_TRUE(prefs.flush());
    EXPECT_FALSE(exists(path + ".new"));
    EXPECT_EQ(rawUserVersion(path), platform::prefsdetail::kStoreVersion);
    EXPECT_EQ(PrefsStore::inspect(path).state, PrefsInspection::State::Sound);
  }
}
