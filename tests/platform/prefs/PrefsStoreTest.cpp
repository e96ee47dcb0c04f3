#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PrefsTestFiles.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsSql.h"
#include "platform/prefs/PrefsStore.h"

using platform::PrefsOpenResult;
using platform::PrefsStore;
using skillet_test::rawRows;
using skillet_test::rawUserVersion;
using skillet_test::TempDir;

using Rows = std::vector<std::pair<std::string, int32_t>>;

TEST(PrefsStore, AbsentKeysReadTheDefaultAndWritesLandAtOnce) {
  PrefsStore prefs;
  EXPECT_EQ(prefs.openResult(), PrefsOpenResult::InMemory);
  EXPECT_EQ(prefs.getInt("money"), 0);
  EXPECT_EQ(prefs.getInt("money", 7), 7);
  EXPECT_FALSE(prefs.hasKey("money"));

  prefs.setInt("money", 41);
  prefs.setInt("CURRENT_LEVEL", -3);
  EXPECT_EQ(prefs.getInt("money", 7), 41);
  EXPECT_TRUE(prefs.hasKey("money"));

  prefs.deleteKey("money");
  prefs.deleteKey("never-there");
  EXPECT_FALSE(prefs.hasKey("money"));
  EXPECT_EQ(prefs.getInt("money", 7), 7);
  prefs.setInt("money", 2);  // a deleted key comes back
  EXPECT_EQ(prefs.getInt("money"), 2);
  EXPECT_EQ(prefs.all(), (Rows{{"CURRENT_LEVEL", -3}, {"money", 2}}));

  prefs.deleteAll();
  EXPECT_TRUE(prefs.all().empty());
  EXPECT_FALSE(prefs.hasKey("CURRENT_LEVEL"));
  EXPECT_TRUE(prefs.flush());  // nothing to commit for a store without a file
}

TEST(PrefsStore, EveryWriteKindSurvivesReopening) {
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  {
    PrefsStore prefs(path);
    EXPECT_EQ(prefs.openResult(), PrefsOpenResult::Created);
    prefs.setInt("money", 41);
    prefs.setInt("highScore", INT32_MAX);
    prefs.setInt("progressionValue", INT32_MIN);
    prefs.setInt("gone", 5);
    // Keys are data, never SQL: quotes, a statement, an empty key, a NUL and UTF-8 all stay what they are.
    prefs.setInt("'; DROP TABLE prefs; --", 1);
    prefs.setInt("", 2);
    prefs.setInt(std::string_view("nul\0inside", 10), 3);
    prefs.setInt("pfännchen", 4);
    prefs.save();
    prefs.deleteKey("gone");  // after a save: the delete must reach the file too
    EXPECT_TRUE(prefs.flush());
  }
  EXPECT_EQ(rawUserVersion(path), platform::prefsdetail::kStoreVersion);
  const Rows expected{{"", 2},
                      {"'; DROP TABLE prefs; --", 1},
                      {"highScore", INT32_MAX},
                      {"money", 41},
                      {std::string("nul\0inside", 10), 3},
                      {"pfännchen", 4},
                      {"progressionValue", INT32_MIN}};
  EXPECT_EQ(rawRows(path), expected);
  {
    PrefsStore prefs(path);
    EXPECT_EQ(prefs.openResult(), PrefsOpenResult::Opened);
    EXPECT_EQ(prefs.all(), expected);
    prefs.deleteAll();
    prefs.setInt("CURRENT_LEVEL", 2);  // written after the delete-all in the same save: kept
  }                                    // the destructor waits for the commit
  EXPECT_EQ(rawRows(path), (Rows{{"CURRENT_LEVEL", 2}}));
}

TEST(PrefsStore, WritesBetweenSavesAreMergedAndTheLastOneWins) {
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  {
    PrefsStore prefs(path);
    for (int i = 0; i < 100; ++i) {
      prefs.setInt("money", i);
      if (i % 10 == 0) prefs.save();  // hand-overs pile up while the writer is busy
    }
    prefs.setInt("a", 1);
    prefs.deleteKey("a");
    prefs.deleteAll();
    prefs.setInt("b", 1);
    prefs.save();
    prefs.setInt("c", 1);
    prefs.save();
    EXPECT_TRUE(prefs.flush());
  }
  EXPECT_EQ(rawRows(path), (Rows{{"b", 1}, {"c", 1}}));
}

// The game clock alone decides when writes go to the writer: half a second of game time after the first
// unsaved write, counted from the frame before it, so the commit lands well inside a second.
TEST(PrefsStore, TickHandsWritesOverHalfASecondAfterTheFrameTheyWereMadeIn) {
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  PrefsStore prefs(path);
  const double dt = 1.0 / 60.0;
  int frame = 0;
  auto step = [&] { prefs.tick(++frame * dt); };
  for (int i = 0; i < 10; ++i) step();

  const int writeFrame = frame;
  prefs.setInt("money", 1);
  step();
  prefs.setInt("money", 2);  // later writes ride along with the first one's deadline
  int handedAt = -1;
  while (frame < writeFrame + 120 && handedAt < 0) {
    step();
    if (!prefs.hasUnsavedWrites()) handedAt = frame;
  }
  EXPECT_EQ(handedAt, writeFrame + 30);  // 0.5 s at 60 frames a second
  EXPECT_TRUE(prefs.flush());
  EXPECT_EQ(rawRows(path), (Rows{{"money", 2}}));

  // Writing the value a key already holds is no write: the wallet label may store the same money every frame.
  prefs.setInt("money", 2);
  EXPECT_FALSE(prefs.hasUnsavedWrites());

  // A write made before any tick, or a clock that went back (a new session timer), saves at the next tick.
  PrefsStore fresh(dir.file("other.sqlite3"));
  fresh.setInt("a", 1);
  fresh.tick(100.0);
  EXPECT_FALSE(fresh.hasUnsavedWrites());
  fresh.tick(101.0);
  fresh.setInt("a", 2);
  fresh.tick(3.0);
  EXPECT_FALSE(fresh.hasUnsavedWrites());
}

// Whoever copies the store's files elsewhere (a browser page's storage) is told of every commit the game
// waits for, with it on disk when told; the writer's own commits show as its progress rising.
TEST(PrefsStore, CommitsWaitedForAreToldOnDiskAndTheWritersOwnShowAsProgress) {
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  std::vector<Rows> seen;  // outlives the store: its closing flush tells too
  PrefsStore prefs(path);
  EXPECT_EQ(prefs.writerProgress(), PrefsStore::WriterProgress{});
  prefs.setCommitListener([&] { seen.push_back(rawRows(path)); });

  prefs.setInt("CURRENT_LEVEL", 2);
  ASSERT_TRUE(prefs.commitNow());  // a completed level
  prefs.setInt("money", 80);
  ASSERT_TRUE(prefs.flush());  // the pause
  EXPECT_EQ(seen, (std::vector<Rows>{{{"CURRENT_LEVEL", 2}}, {{"CURRENT_LEVEL", 2}, {"money", 80}}}));
  const PrefsStore::WriterProgress afterFlush = prefs.writerProgress();
  EXPECT_EQ(afterFlush.settled, afterFlush.committed);
  EXPECT_GT(afterFlush.committed, 0u);

  // A hand-over the game does not wait for: nobody is told, the progress rises once it is committed.
  prefs.setInt("money", 81);
  prefs.save();
  for (int i = 0; i < 2000 && prefs.writerProgress().settled == afterFlush.settled; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(prefs.writerProgress().settled, afterFlush.settled);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(rawRows(path), (Rows{{"CURRENT_LEVEL", 2}, {"money", 81}}));
}

// The writer keeps its statements and its map of pending changes from commit to commit: many commits whose
// keys come and go (long keys and short ones, deletes, a delete-all now and then) must leave the file holding
// exactly what the store holds, sealed, whether the file was made by the store or is an older one the first
// commit brings up to date.
TEST(PrefsStore, ManyCommitsOfChangingKeysLeaveTheFileEqualToTheStore) {
  const std::string keys[] = {"money",
                              "",
                              "CURRENT_LEVEL",
                              "a key well past the thirty-two characters of a slot",
                              "highScore",
                              "another long key, so that a reused name has to grow",
                              "x"};
  const struct Case {
    const char* name;
    Rows start;  // an older store with these values; none: no file
  } cases[] = {{"a new store", {}}, {"an older store", {{"money", 7}, {"zzz", 1}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    if (!c.start.empty()) skillet_test::makeStore(path, c.start);
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    Rows expected;
    {
      PrefsStore prefs(path);
      for (int commit = 1; commit <= 150; ++commit) {
        if (next(25) == 0) prefs.deleteAll();
        for (uint32_t op = 0, ops = 1 + next(4); op < ops; ++op) {
          const std::string& key = keys[next(std::size(keys))];
          if (next(4) == 0) {
            prefs.deleteKey(key);
          } else {
            prefs.setInt(key, static_cast<int32_t>(next(1000)) - 500);
          }
        }
        ASSERT_TRUE(prefs.flush()) << "commit " << commit;
        if (commit % 50 == 0) {
          ASSERT_EQ(rawRows(path), prefs.all()) << "after commit " << commit;
        }
      }
      expected = prefs.all();
    }
    EXPECT_EQ(rawRows(path), expected);
    PrefsStore reopened(path);
    EXPECT_EQ(reopened.openResult(), PrefsOpenResult::Opened);  // the seal matches what is in the file
    EXPECT_EQ(reopened.all(), expected);
  }
}
