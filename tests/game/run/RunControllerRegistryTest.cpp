// Code outside the scene reaches the level's run controller through the registry, whatever its object
// is called, and reads none once that object is gone.
#include <gtest/gtest.h>

#include "game/run/GameManager.h"
#include "game/run/RunControllerRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

TEST(RunControllerRegistry, TheFirstLiveRunControllerIsCurrent) {
  platform::Engine engine;
  EXPECT_EQ(RunControllerRegistry::current(engine), nullptr);
  platform::SceneObject& first = engine.createObject("Controller");
  GameManager& a = first.addComponent<GameManager>();
  GameManager& b = engine.createObject("Another").addComponent<GameManager>();
  EXPECT_EQ(RunControllerRegistry::current(engine), &a);
  engine.destroyImmediate(first);
  EXPECT_EQ(RunControllerRegistry::current(engine), nullptr) << "a destroyed controller reads absent";
  GameManager& c = engine.createObject("Next").addComponent<GameManager>();
  EXPECT_EQ(RunControllerRegistry::current(engine), &c);
  (void)b;
}
