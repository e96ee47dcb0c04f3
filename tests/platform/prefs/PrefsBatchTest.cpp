// The batch of changed keys handed to the writer thread each second: its slots are made up front and reused,
// and a slot given a longer key than it held before (the keys written change from second to second)
// allocates nothing; nor does the store when a key is written for the first time.
#include <gtest/gtest.h>

#include <iterator>

#include "PrefsTestFiles.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/PrefsWriter.h"
#include "support/AllocationCounter.h"

using platform::prefsdetail::PrefsBatch;

TEST(PrefsBatchTest, RefilledSlotsTakeLongerKeysWithoutAllocating) {
  PrefsBatch batch;
  batch.add("money", 41, false);
  batch.add("ssCount", 0, true);
  batch.reset();
  EXPECT_TRUE(batch.empty());

  const uint64_t before = testsupport::allocationCount();
  batch.add("progressionImageIndex", 3, false);
  batch.add("incomeUpgradeLevel", 2, true);
  EXPECT_EQ(testsupport::allocationCount() - before, 0u);

  ASSERT_EQ(batch.count, 2u);
  EXPECT_EQ(batch.changes[0].key, "progressionImageIndex");
  EXPECT_EQ(batch.changes[0].value, 3);
  EXPECT_FALSE(batch.changes[0].erase);
  EXPECT_EQ(batch.changes[1].key, "incomeUpgradeLevel");
  EXPECT_TRUE(batch.changes[1].erase);
}

// A level's first write of a key (the new meal's progress, a first high score) happens in a frame.
TEST(PrefsBatchTest, FirstWritesOfNewKeysAllocateNothing) {
  const char* keys[] = {"money",
                        "incomeUpgradeLevel",
                        "bonusUpgradeLevel",
                        "currentMealIndex",
                        "progressionValue",
                        "progressionImageIndex",
                        "allMealsUnlocked",
                        "highScore",
                        "CURRENT_LEVEL",
                        "GAME_TYPE_1",
                        "displayStartCanvas",
                        "ssCount"};
  PrefsBatch batch;  // a new batch: every slot is made already
  platform::PrefsStore store;
  const uint64_t before = testsupport::allocationCount();
  for (const char* k : keys) batch.add(k, 1, false);
  int v = 0;
  for (const char* k : keys) store.setInt(k, ++v);
  store.deleteKey("ssCount");
  store.save();  // the deleted key's entry is kept for the next new key
  store.setInt("a key never written before", 5);
  EXPECT_EQ(testsupport::allocationCount() - before, 0u);

  EXPECT_EQ(batch.count, std::size(keys));
  EXPECT_EQ(store.getInt("highScore"), 8);
  EXPECT_FALSE(store.hasKey("ssCount"));
  EXPECT_EQ(store.getInt("a key never written before"), 5);
  const auto all = store.all();
  ASSERT_EQ(all.size(), std::size(keys));
  EXPECT_EQ(all.front().first, "CURRENT_LEVEL");  // sorted by key, the spare entries nowhere
}

// A writer still busy with the last hand-over (held here, as a slow commit on a loaded phone holds it) gets
// hand-over after hand-over in its inbox: they join it without allocating, each key once, and the last
// value of every key is the one committed.
TEST(PrefsBatchTest, HandOversWaitingForABusyWriterJoinWithoutAllocating) {
  skillet_test::TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  const char* keys[] = {"progressionImageIndex", "incomeUpgradeLevel", "money",
                        "aKeyOfThirtyTwoCharactersExactly"};
  {
    platform::PrefsStore store(path);
    store.setInt("CURRENT_LEVEL", 1);
    ASSERT_TRUE(store.flush());  // the writer's connection is open and its statements made
    store.holdWriter(true);
    for (const char* k : keys) store.setInt(k, 0);
    store.save();  // the writer's inbox now holds a hand-over it does not take
    const uint64_t before = testsupport::allocationCount();
    for (int round = 1; round <= 100; ++round) {
      for (const char* k : keys) store.setInt(k, round);
      if (round == 50) store.deleteKey("money");
      store.save();
    }
    EXPECT_EQ(testsupport::allocationCount() - before, 0u);
    store.setInt("CURRENT_LEVEL", 2);
    EXPECT_TRUE(store.commitNow());  // a commit waited for is taken at once, held or not
  }
  const auto rows = skillet_test::rawRows(path);
  const std::vector<std::pair<std::string, int32_t>> expected{{"CURRENT_LEVEL", 2},
                                                              {"aKeyOfThirtyTwoCharactersExactly", 100},
                                                              {"incomeUpgradeLevel", 100},
                                                              {"money", 100},
                                                              {"progressionImageIndex", 100}};
  EXPECT_EQ(rows, expected);
}
