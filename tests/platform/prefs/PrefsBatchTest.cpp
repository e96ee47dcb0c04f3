// The batch of changed keys handed to the writer thread each second: its slots are made up front and reused,
// and a slot given a longer key than it held before (the keys written change from second to second)
// allocates nothing; nor does the store when a key is written for the first time.
#include <gtest/gtest.h>

#include <iterator>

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
  const char* keys[] = {"money",           "incomeUpgradeLevel", "bonusUpgradeLevel", "currentMealIndex",
                        "progressionValue", "progressionImageIndex", "allMealsUnlocked", "highScore",
                        "CURRENT_LEVEL",   "GAME_TYPE_1",        "displayStartCanvas", "ssCount"};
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
