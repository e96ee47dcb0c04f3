#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

using namespace platform;

// A handle names its engine: made in one engine, it reads absent while another engine is current, even
// when the other engine has a live object in the same slot and generation.
TEST(Handles, AnIdResolvesOnlyInTheEngineThatMadeIt) {
  auto first = std::make_unique<Engine>();
  SceneObject& a = first->createObject("a");
  const ObjectRef ref(a);
  ASSERT_EQ(ref.get(), &a);
  {
    Engine second;  // now the current engine
    SceneObject& b = second.createObject("b");
    ASSERT_EQ(b.id().slot, a.id().slot);
    ASSERT_EQ(b.id().generation, a.id().generation);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ObjectRef(b).get(), &b);
  }
  EXPECT_EQ(ref.get(), &a);  // the first engine is current again
}

#ifndef NDEBUG
using HandlesDeathTest = ::testing::Test;
TEST_F(HandlesDeathTest, DereferencingAnAbsentHandleAsserts) {
  Engine engine;
  ObjectRef none;
  EXPECT_DEATH((void)none->name(), "absent");
  SceneObject& o = engine.createObject("gone");
  CompRef<Component> comp(o, nullptr);
  EXPECT_DEATH((void)*comp, "absent");
}
#endif
