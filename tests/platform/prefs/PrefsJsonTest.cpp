#include "platform/prefs/PrefsJson.h"

#include <gtest/gtest.h>

using platform::prefsToJson;

TEST(PrefsJson, PrintsEveryKeyAsOneObject) {
  EXPECT_EQ(prefsToJson({}), "{}");
  EXPECT_EQ(prefsToJson({{"CURRENT_LEVEL", 2}, {"money", 41}, {"progressionValue", -2147483647 - 1}}),
            "{\"CURRENT_LEVEL\":2,\"money\":41,\"progressionValue\":-2147483648}");
  // Keys are the player's data: quotes, backslashes and control bytes must not break the object.
  EXPECT_EQ(prefsToJson({{"a\"b\\c\n\x01", 1}, {"pfännchen", 2}}), "{\"a\\\"b\\\\c\\u000a\\u0001\":1,\"pfännchen\":2}");
}
