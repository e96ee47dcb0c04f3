/*
 * Constructs a bare engine and checks that it starts with no objects.
 */
#include <gtest/gtest.h>
#include "platform/core/Engine.h"
TEST(CoreSmoke, Builds) { platform::Engine e; EXPECT_EQ(e.objectCount(), 0u); }
