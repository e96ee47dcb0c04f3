// The batch of changed keys handed to the writer thread each second: its slots are reused, and a slot
// given a longer key than it held before (the keys written change from second to second) allocates nothing.
#include <gtest/gtest.h>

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
