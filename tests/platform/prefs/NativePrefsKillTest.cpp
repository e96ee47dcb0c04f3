// Kill tests: a child process commits generations of a few thousand keys and is killed with SIGKILL at random
// moments; after every kill the store must be whole and hold exactly one generation, never behind the last one
// the child acknowledged. Process-spawning suites start with "Native" and are skipped under SKILLET_NO_FORK.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "PrefsTestFiles.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

using platform::PrefsOptions;
using platform::PrefsStore;
using namespace skillet_test;

namespace {

constexpr int kKeys = 3000;  // about 30 pages a commit

std::string generationKey(int i) { return "generation-key-" + std::to_string(100000 + i); }

/// What is wrong with a store after a kill ("" when nothing): integrity_check, one generation in every key,
/// no older than `lastAcked` and at most one newer. `found` receives the generation the store holds.
std::string checkGenerations(const std::string& path, int32_t lastAcked, int32_t* found = nullptr) {
  if (found) *found = 0;
  if (!exists(path)) return lastAcked == 0 ? "" : "the store is gone";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open the store";
  }
  // Leave any -wal for the next run of the game to recover, as after a real kill.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::string problem;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
    problem = std::string("integrity_check could not run: ") + sqlite3_errmsg(db);
  } else if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != "ok") {
    problem = std::string("integrity_check: ") + reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  st = nullptr;
  if (problem.empty()) {
    const bool noTable = sqlite3_prepare_v2(db, "SELECT count(*), min(value), max(value) FROM prefs", -1, &st, nullptr) != SQLITE_OK;
    const int rc = noTable ? SQLITE_ERROR : sqlite3_step(st);
    if (noTable || rc != SQLITE_ROW) {
      if (lastAcked != 0 || !noTable) problem = std::string("cannot read the keys: ") + sqlite3_errmsg(db);
    } else {
      const int count = sqlite3_column_int(st, 0);
      const int32_t low = sqlite3_column_int(st, 1);
      const int32_t high = sqlite3_column_int(st, 2);
      if (found) *found = low;
      if (count == 0) {
        if (lastAcked != 0) problem = "the store is empty after generation " + std::to_string(lastAcked) + " was acknowledged";
      } else if (count != kKeys) {
        problem = std::to_string(count) + " keys instead of " + std::to_string(kKeys);
      } else if (low != high) {
        problem = "torn commit: keys hold generations " + std::to_string(low) + " to " + std::to_string(high);
      } else if (low < lastAcked) {
        problem = "generation " + std::to_string(low) + " is older than the acknowledged " + std::to_string(lastAcked);
      } else if (low > lastAcked + 1) {
        problem = "generation " + std::to_string(low) + " is more than one ahead of " + std::to_string(lastAcked);
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return problem;
}

PrefsOptions killOptions(bool journalOff) {
  PrefsOptions options;
  options.journalOff = journalOff;
  options.cachePages = 10;  // the commit spills pages while it is built, as a big commit on a phone does
  return options;
}

[[noreturn]] void runChild(const std::string& path, const PrefsOptions& options, int ackFd) {
  platform::log::setEchoToStderr(false);
  PrefsStore prefs(path, options);
  int32_t generation = prefs.getInt(generationKey(0), 0);
  // "Open": the parent's clock starts now, so that the kills land among the commits on a slow machine too.
  if (::write(ackFd, &generation, sizeof generation) != static_cast<ssize_t>(sizeof generation)) ::_exit(4);
  for (;;) {
    ++generation;
    for (int i = 0; i < kKeys; ++i) prefs.setInt(generationKey(i), generation);
    if (!prefs.flush()) ::_exit(3);
    if (::write(ackFd, &generation, sizeof generation) != static_cast<ssize_t>(sizeof generation)) ::_exit(4);
  }
}

struct KillRun {
  int kills = 0;
  int32_t lastAcked = 0;
  std::string firstProblem;  // with the kill it was found after
};

// Starts the child `kills` times, kills it a random 5-60 ms after it opened the store and checks the store after each kill.
// Milliseconds one generation takes to commit on this machine and build (a sanitized build is several times slower).
int measureCommitMs(const std::string& path, const PrefsOptions& options) {
  int fds[2];
  if (::pipe(fds) != 0) return 60;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    runChild(path, options, fds[1]);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return 60;
  }
  int32_t g = 0;
  pollfd p{fds[0], POLLIN, 0};
  int ms = 60;
  if (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g)) {
    const auto start = std::chrono::steady_clock::now();
    if (::poll(&p, 1, 60000) > 0 && ::read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g))
      ms = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(fds[0]);
  return ms;
}

KillRun killRepeatedly(const std::string& path, const PrefsOptions& options, int kills, bool stopAtProblem) {
  std::mt19937 rng(0x5eed);  // the same moments on every run
  // Kills land from early in the first commit to a few commits in, however fast this build commits.
  const int commitMs = measureCommitMs(path + ".timing", options);
  std::uniform_int_distribution<int> delayMs(5, std::max(60, 3 * commitMs));
  KillRun run;
  for (int k = 0; k < kills; ++k) {
    int fds[2];
    if (::pipe(fds) != 0) {
      ADD_FAILURE() << "pipe failed";
      return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      runChild(path, options, fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      ADD_FAILURE() << "fork failed";
      return run;
    }
    auto readAcks = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) return false;
      int32_t g = 0;
      const ssize_t n = ::read(fds[0], &g, sizeof g);
      if (n == static_cast<ssize_t>(sizeof g)) run.lastAcked = g;
      return n > 0;
    };
    readAcks(10000);  // the child has opened the store
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs(rng));
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      readAcks(static_cast<int>(left.count()));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (readAcks(0)) {
    }  // acknowledgements written before the kill still count
    ::close(fds[0]);
    ++run.kills;
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      ADD_FAILURE() << "the child ended by itself (status " << status << ")";
      return run;
    }
    int32_t found = 0;
    const std::string problem = checkGenerations(path, run.lastAcked, &found);
    // The next child carries on from what the store holds, which may be the commit it never acknowledged.
    if (problem.empty() && found > run.lastAcked) run.lastAcked = found;
    if (!problem.empty() && run.firstProblem.empty()) {
      run.firstProblem = "after kill " + std::to_string(k + 1) + ": " + problem;
      if (stopAtProblem) return run;
    }
  }
  return run;
}

bool forkAllowed() { return std::getenv("SKILLET_NO_FORK") == nullptr; }

using Rows = std::vector<std::pair<std::string, int32_t>>;
Rows generationRows(int32_t generation) {
  Rows rows;
  for (int i = 0; i < kKeys; ++i) rows.emplace_back(generationKey(i), generation);
  return rows;
}

}  // namespace

TEST(NativePrefsKill, KilledAtRandomMomentsTheStoreKeepsOneWholeGeneration) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  const KillRun run = killRepeatedly(path, killOptions(false), 20, false);
  EXPECT_EQ(run.kills, 20);
  EXPECT_EQ(run.firstProblem, "");
  EXPECT_GT(run.lastAcked, 0) << "the child never finished a commit: the kills tested nothing";
  std::printf("journal on: %d kills, %d generations acknowledged\n", run.kills, run.lastAcked);
}

// The same child without a journal tears the store: the checker above is able to see it.
TEST(NativePrefsKill, WithTheJournalOffTheCheckerFindsATornStore) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  const KillRun run = killRepeatedly(path, killOptions(true), 60, true);
  EXPECT_NE(run.firstProblem, "") << "60 kills without a journal left the store whole";
  std::printf("journal off: %s\n", run.firstProblem.c_str());
}

// The checker on stores built by hand, so that its verdicts do not depend on where a kill happened to land.
TEST(PrefsGenerationCheck, FindsEveryKindOfBrokenStore) {
  TempDir dir;
  struct Case {
    const char* name;
    void (*damage)(const std::string& path);
    int32_t lastAcked;
    const char* finding;  // nullptr: the store is fine
  };
  const Case cases[] = {
      {"whole, as acknowledged", [](const std::string&) {}, 3, nullptr},
      {"whole, one ahead (killed before the acknowledgement)", [](const std::string&) {}, 2, nullptr},
      {"older than acknowledged", [](const std::string&) {}, 4, "older than"},
      {"two ahead", [](const std::string&) {}, 1, "more than one ahead"},
      {"torn", [](const std::string& p) { rawExec(p, "UPDATE prefs SET value = 4 WHERE key < 'generation-key-101500'"); }, 3,
       "torn commit"},
      {"a key missing", [](const std::string& p) { rawExec(p, "DELETE FROM prefs WHERE key = 'generation-key-100007'"); }, 3,
       "2999 keys"},
      {"a flipped page byte",
       [](const std::string& p) {
         std::string bytes = readBytes(p);
         bytes[4096 * 3 + 8] = static_cast<char>(bytes[4096 * 3 + 8] ^ 0x5a);
         writeBytes(p, bytes);
       },
       3, "integrity_check"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("store-" + std::to_string(n++) + ".sqlite3");
    makeStore(path, generationRows(3));
    c.damage(path);
    const std::string problem = checkGenerations(path, c.lastAcked);
    if (c.finding) {
      EXPECT_NE(problem.find(c.finding), std::string::npos) << problem;
    } else {
      EXPECT_EQ(problem, "");
    }
  }
  EXPECT_EQ(checkGenerations(dir.file("never-written.sqlite3"), 0), "");  // killed before its first commit
}
