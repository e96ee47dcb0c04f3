#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "FaultyDisk.h"
#include "PrefsTestFiles.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::PrefsOpenResult;
using platform::PrefsOptions;
using platform::PrefsStore;
using namespace skillet_test;

namespace {

using Rows = std::vector<std::pair<std::string, int32_t>>;

PrefsOptions onFaultyDisk() {
  PrefsOptions options;
  options.vfsName = FaultyDisk::get().name();
  options.retrySeconds = 3600.0;  // retries come from flush() here, not from the writer's timer
  return options;
}

}  // namespace

// A full disk: the commit fails, the game keeps every value in memory, one error, and the next flush after
// the disk has room again writes everything.
TEST(PrefsFailingDisk, FullDiskKeepsWritesInMemoryReportsOnceAndRetries) {
  FaultyDiskReset reset;
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  PrefsStore prefs(path, onFaultyDisk());
  prefs.setInt("money", 1);
  ASSERT_TRUE(prefs.flush());

  LogCapture log;
  FaultyDisk::get().setMode(FaultyDisk::Mode::Full);
  prefs.setInt("money", 2);
  prefs.setInt("highScore", 3);
  EXPECT_FALSE(prefs.flush());
  prefs.setInt("CURRENT_LEVEL", 4);
  EXPECT_FALSE(prefs.flush());
  EXPECT_EQ(prefs.all(), (Rows{{"CURRENT_LEVEL", 4}, {"highScore", 3}, {"money", 2}}));
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(log.contains("full", LogLevel::Error));
  EXPECT_NE(prefs.lastError().find("full"), std::string::npos);
  EXPECT_EQ(rawRows(path), (Rows{{"money", 1}}));  // rolled back: the file holds the last good commit

  FaultyDisk::get().setMode(FaultyDisk::Mode::Healthy);
  EXPECT_TRUE(prefs.flush());
  EXPECT_TRUE(log.contains("saved again", LogLevel::Info));
  EXPECT_EQ(prefs.lastError(), "");
  EXPECT_EQ(rawRows(path), (Rows{{"CURRENT_LEVEL", 4}, {"highScore", 3}, {"money", 2}}));
}

// A full disk often fails a commit as an I/O error (a write, the -shm growing): the message names the
// system's reason instead of a bare "disk I/O error".
TEST(PrefsFailingDisk, AnIoErrorNamesTheSystemsReason) {
  FaultyDiskReset reset;
  TempDir dir;
  PrefsStore prefs(dir.file("prefs.sqlite3"), onFaultyDisk());
  prefs.setInt("money", 1);
  ASSERT_TRUE(prefs.flush());
  LogCapture log;
  FaultyDisk::get().setMode(FaultyDisk::Mode::FullIoError);
  prefs.setInt("money", 2);
  EXPECT_FALSE(prefs.flush());
  EXPECT_FALSE(prefs.flush());  // the retry, on a fresh connection
  EXPECT_NE(prefs.lastError().find("(No space left on device)"), std::string::npos) << prefs.lastError();
  FaultyDisk::get().setMode(FaultyDisk::Mode::Healthy);
  EXPECT_TRUE(prefs.flush());
  EXPECT_EQ(prefs.getInt("money"), 2);
}

// The disk fills up in the middle of a commit that spans many pages: none of it is on disk, all of it later.
TEST(PrefsFailingDisk, DiskFillingUpMidCommitRollsBackTheWholeCommit) {
  FaultyDiskReset reset;
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  PrefsStore prefs(path, onFaultyDisk());
  auto setAll = [&](int32_t generation) {
    for (int i = 0; i < 3000; ++i) prefs.setInt("key-" + std::to_string(100000 + i), generation);
  };
  setAll(1);
  ASSERT_TRUE(prefs.flush());

  LogCapture log;
  FaultyDisk::get().setWriteBudget(40000);  // about ten pages of the ~30 this commit writes
  setAll(2);
  EXPECT_FALSE(prefs.flush());
  Rows rows = rawRows(path);
  ASSERT_EQ(rows.size(), 3000u);
  for (const auto& [key, value] : rows) ASSERT_EQ(value, 1) << key;

  FaultyDisk::get().setWriteBudget(-1);
  EXPECT_TRUE(prefs.flush());
  rows = rawRows(path);
  ASSERT_EQ(rows.size(), 3000u);
  for (const auto& [key, value] : rows) ASSERT_EQ(value, 2) << key;
  EXPECT_EQ(log.count(LogLevel::Error), 1);
}

// A read-only data folder cannot hold the -shm and -wal of the store: the values are still read, the
// session's writes stay in memory, and nothing on disk changes until the folder can be written again.
TEST(PrefsFailingDisk, ReadOnlyFolderStillReadsTheStoreAndLosesNothing) {
  FaultyDiskReset reset;
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  makeStore(path, {{"money", 5}});
  const std::string before = readBytes(path);

  LogCapture log;
  FaultyDisk::get().setMode(FaultyDisk::Mode::ReadOnlyFolder);
  PrefsStore prefs(path, onFaultyDisk());
  EXPECT_EQ(prefs.openResult(), PrefsOpenResult::Opened);
  EXPECT_EQ(prefs.getInt("money"), 5);
  prefs.setInt("money", 6);
  EXPECT_FALSE(prefs.flush());
  EXPECT_EQ(prefs.getInt("money"), 6);
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_EQ(readBytes(path), before);

  FaultyDisk::get().setMode(FaultyDisk::Mode::Healthy);
  EXPECT_TRUE(prefs.flush());
  EXPECT_EQ(rawRows(path), (Rows{{"money", 6}}));
}

TEST(PrefsFailingDisk, ReadOnlyFolderWithoutAStoreCreatesItOnceItCan) {
  FaultyDiskReset reset;
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  FaultyDisk::get().setMode(FaultyDisk::Mode::ReadOnlyFolder);
  LogCapture log;
  PrefsStore prefs(path, onFaultyDisk());
  EXPECT_EQ(prefs.openResult(), PrefsOpenResult::Created);
  prefs.setInt("CURRENT_LEVEL", 2);
  EXPECT_FALSE(prefs.flush());
  EXPECT_FALSE(exists(path));
  EXPECT_EQ(log.count(LogLevel::Error), 1);

  FaultyDisk::get().setMode(FaultyDisk::Mode::Healthy);
  EXPECT_TRUE(prefs.flush());
  EXPECT_EQ(rawRows(path), (Rows{{"CURRENT_LEVEL", 2}}));
}

// The same with a folder the system really refuses to write (root writes anywhere, so this needs a plain
// user).
TEST(PrefsFailingDisk, RealReadOnlyFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: permissions do not stop writes";
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  makeStore(path, {{"money", 5}});
  const std::string before = readBytes(path);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  {
    LogCapture log;
    PrefsStore prefs(path);
    EXPECT_EQ(prefs.getInt("money"), 5);
    prefs.setInt("money", 6);
    EXPECT_FALSE(prefs.flush());
    EXPECT_EQ(prefs.getInt("money"), 6);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_TRUE(prefs.flush());
  }
  EXPECT_NE(readBytes(path), before);
  EXPECT_EQ(rawRows(path), (Rows{{"money", 6}}));
}
