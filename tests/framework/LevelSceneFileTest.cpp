// A level scene authored as a file: every framework component and record named by its registered
// type and field names, in the start-up order, loaded through the content system.
#include <gtest/gtest.h>

#include <string>

#include "framework/Registration.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/interaction/TouchControl.h"
#include "framework/interaction/TouchControlRunnerDrag.h"
#include "framework/managers/LevelLoader.h"
#include "framework/managers/LevelManager.h"
#include "framework/managers/LevelScript.h"
#include "framework/save/SaveSystem.h"
#include "framework/singleton/LevelConfigBehaviour.h"
#include "platform/content/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderComponents.h"
#include "platform/services/Services.h"
#include "support/FrameworkTestSupport.h"

using platform::AnalyticsEvent;
using platform::AnalyticsEventKind;
using platform::Engine;

TEST(LevelSceneFile, LoadsAndStartsUpInOrder) {
  Engine engine;
  platform::LogCapture log;
  platform::log::setEchoToStderr(false);
  Reusable::registerFrameworkTypes();
  platform::registerRenderComponents();
  platform::SceneManager& scenes = platform::SceneManager::of(engine);
  ASSERT_TRUE(scenes.setContentFolder(std::string(SKILLET_TEST_FIXTURES) + "/framework/fixtures"));
  // The stored counters must be in place before the load. The save system reads them when it is
  // created, and the managers choose their content during the same load, so a later write would
  // not change what this scene plays.
  platform::Prefs::get().setInt("CURRENT_LEVEL", 3);
  platform::Prefs::get().setInt("GAME_TYPE_0", 3);
  const bool loaded = scenes.loadSceneNow("FullLevel");
  // Echo comes back on before the result is asserted, which is why the load result is kept in a
  // variable: a failed ASSERT returns from the test at once and would skip a restore placed after
  // it.
  platform::log::setEchoToStderr(true);
  ASSERT_TRUE(loaded) << (scenes.lastErrors().empty() ? "" : scenes.lastErrors().front());

  using namespace Reusable;
  Managers::LevelManager* manager = Managers::LevelManager::Instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->currentLevelType1Content);
  EXPECT_EQ(manager->currentLevelType1Content->levelIndex, 2)
      << "counter 3 is past allLevels: repeatLevels[2 % 1]";
  EXPECT_EQ(manager->currentLevelType1Content.path, "records/Level2.json");
  ASSERT_NE(Managers::Level2Manager::Instance(), nullptr);
  EXPECT_EQ(Managers::Level2Manager::Instance()->levelType, Enumeration::LevelType::LevelType_2);
  // Both managers announce the creation of their level; the analytics hook reports each.
  EXPECT_EQ(platform::Services::get().recordedAnalytics().events(),
            (std::vector<AnalyticsEvent>{{AnalyticsEventKind::LevelStarted, {}, 3},
                                         {AnalyticsEventKind::LevelStarted, {}, 3}}));

  const Singleton::LevelConfigBehaviour* config = Singleton::LevelConfigBehaviour::Instance();
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(config->runnerTouchCfg);
  EXPECT_FLOAT_EQ(config->runnerTouchCfg->sensitivity, 1.5f);

  const Managers::LevelLoader* loader = Managers::LevelLoader::Instance();
  ASSERT_NE(loader, nullptr);
  ASSERT_EQ(loader->sceneActiveStatus->items.size(), 3u);
  EXPECT_TRUE(loader->sceneActiveStatus->items[2]);

  platform::SceneObject* layout = engine.find("Layout0");
  ASSERT_NE(layout, nullptr);
  // Compares addresses, so an equal name is not enough: the reference read from the file must have
  // been resolved to the very object that lives in this scene.
  EXPECT_EQ(layout->getComponent<Managers::LevelScript>()->finishArea.get(), engine.find("FinishArea"));

  auto* drag = engine.find("Drag")->getComponent<Interaction::TouchControlRunnerDrag>();
  // The wait before touches count is 0.25 s, or 15 frames of 1/60 s, and it begins in frame 1.
  // Frame 16 is therefore the first one in which both checks below can hold.
  fwtest::stepFrames(engine, 16);
  EXPECT_TRUE(Interaction::TouchControl::Instance()->isInteractionEnabled());
  EXPECT_TRUE(drag->interactionEnabled);
  // Calls the handler directly, with no pointer event behind it. Being the first accepted touch,
  // it raises level-started, which the manager records in its flag.
  drag->TouchDown();
  EXPECT_TRUE(manager->levelStarted);
  // Starting a level does not advance the counter: it still holds the stored 3.
  EXPECT_EQ(Save::SaveSystem::Instance()->currentLevel, 3);
}
