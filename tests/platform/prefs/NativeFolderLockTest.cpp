// One game at a time on a data folder: a second process finds the folder in use and leaves its store
// untouched (a damaged-looking store is not moved aside, nothing is read while the other may write it),
// and a kill of the holder lets the folder go. Within one process the hold is shared.
// Process-spawning suites start with "Native" and are skipped under SKILLET_NO_FORK.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "PrefsTestFiles.h"
#include "platform/core/Log.h"
#include "platform/prefs/FolderLock.h"
#include "platform/prefs/PrefsStore.h"

using platform::FolderLock;
using skillet_test::TempDir;

TEST(FolderLock, OneProcessSharesItsHold) {
  TempDir dir;
  std::string error;
  FolderLock a, b;
  EXPECT_EQ(a.acquire(dir.path(), error), FolderLock::Result::Held);
  EXPECT_EQ(b.acquire(dir.path() + "/.", error), FolderLock::Result::Held)
      << "the same folder, spelled otherwise";
  EXPECT_EQ(skillet_test::readBytes(dir.file(FolderLock::kFileName)), std::to_string(::getpid()) + "\n");
  a.release();
  EXPECT_TRUE(b.held());
  platform::PrefsStore store(dir.file("prefs.sqlite3"));  // the store of a folder this process holds opens
  EXPECT_EQ(store.openResult(), platform::PrefsOpenResult::Created);
}

TEST(NativeFolderLock, ASecondGameLeavesTheFolderAloneUntilTheFirstIsKilled) {
  if (std::getenv("SKILLET_NO_FORK")) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const std::string store = dir.file("prefs.sqlite3");
  const std::string garbage(3000, 'x');  // what a store caught mid-write may look like to a reader
  skillet_test::writeBytes(store, garbage);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    FolderLock held;
    std::string error;
    if (held.acquire(dir.path(), error) != FolderLock::Result::Held) ::_exit(3);
    const char ack = 'h';
    if (::write(fds[1], &ack, 1) != 1) ::_exit(4);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  ASSERT_GT(pid, 0);
  pollfd p{fds[0], POLLIN, 0};
  char ack = 0;
  const bool held = ::poll(&p, 1, 20000) > 0 && ::read(fds[0], &ack, 1) == 1;
  ::close(fds[0]);
  if (held) {
    std::string error;
    FolderLock second;
    EXPECT_EQ(second.acquire(dir.path(), error), FolderLock::Result::InUse);
    EXPECT_NE(error.find(dir.path()), std::string::npos) << error;
    EXPECT_NE(error.find("in use by another game (process " + std::to_string(pid) + ")"), std::string::npos)
        << error;
    {
      platform::LogCapture log;
      platform::PrefsStore game(store);
      EXPECT_EQ(game.openResult(), platform::PrefsOpenResult::InUse);
      EXPECT_TRUE(game.isReadOnlyFallback());
      EXPECT_TRUE(log.contains("in use by another game", platform::LogLevel::Error));
      game.setInt("money", 5);
    }
    const platform::PrefsInspection look = platform::PrefsStore::inspect(store);
    EXPECT_EQ(look.state, platform::PrefsInspection::State::InUse);
    EXPECT_EQ(skillet_test::readBytes(store), garbage);
    EXPECT_FALSE(skillet_test::exists(store + ".damaged-1"));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(held) << "the child never took the folder (status " << status << ")";
  std::string error;
  FolderLock after;
  EXPECT_EQ(after.acquire(dir.path(), error), FolderLock::Result::Held) << "a kill lets the folder go";
}
