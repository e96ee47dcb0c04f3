/*
 * Raises level events on the hub and checks what LevelManager and the subscribers see, with and
 * without a manager in the scene. HubScene creates hub, save system and manager in one load batch,
 * and the tests then call the hub directly. FlagWatcher reads the manager's flags from inside its
 * handlers, which is how the order "flag first, handlers second" becomes testable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/actions/GameFlowActions.h"
#include "framework/managers/LevelManager.h"
#include "framework/save/SaveSystem.h"
#include "../support/FrameworkTestSupport.h"

using platform::Engine;
using Reusable::Actions::GameFlowActions;
using Reusable::Enumeration::LevelType;
using Reusable::Managers::LevelManager;

namespace {

// Records what the level manager's flags were when each event reached it.
class FlagWatcher : public platform::Component {
  SKILLET_COMPONENT(FlagWatcher)
 public:
  std::vector<LevelType> completed;
  bool completedFlagSeen = false;
  bool gameOverFlagSeen = false;
  int failed = 0;
  int pings = 0;
  // Unlike OnCompleted and OnFailed, this does not read through LevelManager::Instance(), so it
  // can be subscribed in a scene that has no manager.
  void Ping() { ++pings; }
  void OnCompleted(LevelType t) {
    completed.push_back(t);
    completedFlagSeen = LevelManager::Instance()->levelCompleted;
  }
  void OnFailed() {
    ++failed;
    gameOverFlagSeen = LevelManager::Instance()->gameOver;
  }
};
const platform::TypeInfo& FlagWatcher::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<FlagWatcher>("FlagWatcher").build();
  return info;
}

struct HubScene : ::testing::Test {
  Engine engine;
  platform::LogCapture log;
  GameFlowActions* hub = nullptr;
  LevelManager* manager = nullptr;
  void SetUp() override {
    platform::log::setEchoToStderr(false);
    engine.beginLoadBatch();
    hub = &fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
    fwtest::addOn<Reusable::Save::SaveSystem>(engine, "SaveSystem");
    manager = &fwtest::addOn<LevelManager>(engine, "LevelManager");
    // Filled before endLoadBatch, so the records are already there when the manager's creation
    // step runs.
    manager->allLevels = fwtest::levelRecords(3, 0);
    engine.endLoadBatch();
  }
  void TearDown() override { platform::log::setEchoToStderr(true); }
};

}  // namespace

TEST_F(HubScene, RaisesWithoutHandlersStillSetTheManagersFlags) {
  // A disabled save system takes its completion handler back: nobody listens to completion or failure.
  Reusable::Save::SaveSystem::Instance()->setEnabled(false);
  ASSERT_TRUE(hub->onLevelCompleted.empty());
  ASSERT_TRUE(hub->onLevelFailed.empty());
  hub->LevelCompleted(LevelType::LevelType_1);
  EXPECT_TRUE(manager->levelCompleted);
  EXPECT_FALSE(manager->gameOver);
  hub->LevelFailed();
  EXPECT_TRUE(manager->gameOver);
}

TEST_F(HubScene, FlagsAreSetBeforeTheHandlersRun) {
  FlagWatcher& w = fwtest::addOn<FlagWatcher>(engine, "Watcher");
  hub->onLevelCompleted.add<&FlagWatcher::OnCompleted>(w);
  hub->onLevelFailed.add<&FlagWatcher::OnFailed>(w);
  hub->LevelCompleted(LevelType::LevelType_3);
  hub->LevelFailed();
  // Comparing the whole vector checks two things at once: the handler ran exactly once, and the
  // type arrived unchanged.
  EXPECT_EQ(w.completed, std::vector<LevelType>{LevelType::LevelType_3});
  EXPECT_TRUE(w.completedFlagSeen);
  EXPECT_EQ(w.failed, 1);
  EXPECT_TRUE(w.gameOverFlagSeen);
}

TEST_F(HubScene, LevelStartedReachesTheLevelManager) {
  EXPECT_FALSE(manager->levelStarted);
  hub->LevelStarted();
  EXPECT_TRUE(manager->levelStarted);
}

TEST_F(HubScene, SecondHubLeavesTheFirstRegisteredAndIsGoneAfterTheFrame) {
  GameFlowActions& second = fwtest::addOn<GameFlowActions>(engine, "GameFlowActions (2)");
  // Taken before the step because the second component is gone afterwards; the ref can still be
  // asked whether its object lives, while the plain reference could not.
  platform::ObjectRef secondObj(second.object());
  EXPECT_EQ(GameFlowActions::Instance(), hub);
  engine.step(fwtest::kDt);
  EXPECT_FALSE(secondObj);
  EXPECT_EQ(GameFlowActions::Instance(), hub);
}

TEST(GameFlowActions, CompletionWithoutALevelManagerStillRaises) {
  Engine engine;
  GameFlowActions& hub = fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
  FlagWatcher& w = fwtest::addOn<FlagWatcher>(engine, "Watcher");
  // Subscribed to failure only, so the single ping counted below comes from LevelFailed and not
  // from LevelCompleted.
  hub.onLevelFailed.add<&FlagWatcher::Ping>(w);
  hub.LevelCompleted(LevelType::LevelType_1);  // no manager: nothing to mark, no crash
  hub.LevelFailed();
  EXPECT_EQ(w.pings, 1);
}
