// A phone kills the game whenever it likes: a purchase on the start screen, then SIGKILL 50 ms later, must
// still be in the store at the next launch. The child plays in real time (a frame every 1/60 s), as on a
// phone. Process-spawning suites start with "Native" and are skipped under SKILLET_NO_FORK.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/support/LevelFixture.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/Services.h"

namespace {

[[noreturn]] void playAndBuy(const std::string& path, int ackFd) {
  platform::log::setEchoToStderr(false);
  gametest::LevelFixture f;
  platform::Prefs::of(f.engine).open(path);
  f.currentLevel = 3;  // the upgrade bar is on screen
  f.prefs().setInt(GameKeys::kMoney, 1000);
  f.prefs().flush();
  f.build();
  f.step();
  f.gm->IncomeUpgradeButtonEvent();
  f.step();
  const char ack = 'b';
  if (::write(ackFd, &ack, 1) != 1) ::_exit(4);
  for (;;) {
    f.step();
    ::usleep(16667);
  }
}

}  // namespace

TEST(NativePurchaseKill, APurchaseKilled50MsLaterIsKept) {
  if (std::getenv("SKILLET_NO_FORK")) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  char pattern[] = "/tmp/skillet-purchase-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string path = dir + "/prefs.sqlite3";
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      playAndBuy(path, fds[1]);
    }
    ::close(fds[1]);
    ASSERT_GT(pid, 0);
    pollfd p{fds[0], POLLIN, 0};
    char ack = 0;
    const bool bought = ::poll(&p, 1, 20000) > 0 && ::read(fds[0], &ack, 1) == 1;
    if (bought) ::usleep(50000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(bought) << "the child never bought (status " << status << ")";

    platform::PrefsStore next(path);
    EXPECT_EQ(next.getInt(GameKeys::kIncomeUpgradeLevel), 2);
    EXPECT_EQ(next.getInt(GameKeys::kMoney), 1000 - 100);  // the fixture's first income upgrade costs 100
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

namespace {
// Analytics that looks at the store file as the next launch would, the moment an event is reported.
class StoreAtReport : public platform::AnalyticsBase {
 public:
  explicit StoreAtReport(std::string path) : path_(std::move(path)) {}
  int upgradeLevel = -1, money = -1;

 protected:
  void deliver(const platform::AnalyticsEvent&, std::string_view) override {
    for (const auto& [key, value] : platform::PrefsStore::inspect(path_).values) {
      if (key == GameKeys::kIncomeUpgradeLevel) upgradeLevel = value;
      if (key == GameKeys::kMoney) money = value;
    }
  }

 private:
  std::string path_;
};
}  // namespace

// The purchase is committed before the analytics event tells of it, even with the writer thread busy
// (held here): a kill right after the report finds it in the store.
TEST(PurchaseCommit, IsOnDiskBeforeAnythingReportsIt) {
  char pattern[] = "/tmp/skillet-purchase-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string path = dir + "/prefs.sqlite3";
  {
    gametest::LevelFixture f;
    platform::Prefs::of(f.engine).open(path);
    f.currentLevel = 3;
    f.prefs().setInt(GameKeys::kMoney, 1000);
    ASSERT_TRUE(f.prefs().flush());
    auto probe = std::make_unique<StoreAtReport>(path);
    StoreAtReport& seen = *probe;
    platform::Services::of(f.engine).setAnalytics(std::move(probe));
    f.build();
    f.step();
    f.prefs().holdWriter(true);
    f.gm->IncomeUpgradeButtonEvent();
    EXPECT_EQ(seen.upgradeLevel, 2);
    EXPECT_EQ(seen.money, 1000 - 100);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
