// The level's tuning records as a scene authors them: one GameConfigBehaviour holds the cooking game's
// record (cfg) and the framework's drag tuning (runnerTouchCfg); the framework's drag finds the latter
// through its own base component.
#include <gtest/gtest.h>

#include <string>

#include "framework/Registration.h"
#include "framework/singleton/LevelConfigBehaviour.h"
#include "game/Registration.h"
#include "game/run/GameConfigBehaviour.h"
#include "platform/content/SceneManager.h"

TEST(GameConfigBehaviour, ASceneFileGivesBothRecordsThroughOneComponent) {
  platform::Engine engine;
  Reusable::registerFrameworkTypes();
  registerGameTypes();
  platform::SceneManager& scenes = platform::SceneManager::of(engine);
  ASSERT_TRUE(scenes.setContentFolder(std::string(SKILLET_TEST_FIXTURES) + "/game/run/fixtures/config"));
  ASSERT_TRUE(scenes.loadSceneNow("Tuning"))
      << (scenes.lastErrors().empty() ? "" : scenes.lastErrors().front());

  const GameConfig* cfg = GameConfigBehaviour::currentConfig();
  ASSERT_NE(cfg, nullptr);
  EXPECT_FLOAT_EQ(cfg->movementSpeed, 6.5f);
  EXPECT_EQ(cfg->cookedMealHeatRange, platform::Vec2(30, 70));
  EXPECT_EQ(cfg->bonusMealFirstCount, 3);
  const Reusable::Singleton::LevelConfigBehaviour* holder =
      Reusable::Singleton::LevelConfigBehaviour::Instance();
  ASSERT_EQ(holder, GameConfigBehaviour::Instance());
  ASSERT_TRUE(holder->runnerTouchCfg);
  EXPECT_FLOAT_EQ(holder->runnerTouchCfg->sensitivity, 1.5f);
}

TEST(GameConfigBehaviour, TheFrameworksOwnHolderGivesNoCookingRecord) {
  platform::Engine engine;
  engine.createObject("Config").addComponent<Reusable::Singleton::LevelConfigBehaviour>();
  engine.step(0.02);
  EXPECT_NE(Reusable::Singleton::LevelConfigBehaviour::Instance(), nullptr);
  EXPECT_EQ(GameConfigBehaviour::Instance(), nullptr);
  EXPECT_EQ(GameConfigBehaviour::currentConfig(), nullptr);
}
