// The framework's start-up order and the level's road through a scene, driven through the engine.
#include <gtest/gtest.h>

#include <vector>

#include "support/LevelScene.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"

using platform::AnalyticsEvent;
using platform::AnalyticsEventKind;
using platform::Engine;
using Reusable::Enumeration::LevelType;

namespace {

// Drives a small level scene through creation, touch, completion, failure and reload, and checks
// the stored counters and the analytics events that come out. The tests write the level counters
// before they load the scene, since the level is chosen and reported while the manager is created,
// and then step frames so that input and handlers run. Preferences and recorded events live
// outside the engine, which is how a second scene can pick up what the first one stored.
struct LevelStartUp : ::testing::Test {
  Engine engine;
  platform::LogCapture log;
  void SetUp() override { platform::log::setEchoToStderr(false); }
  void TearDown() override { platform::log::setEchoToStderr(true); }
  // A reference to the live list, so each call sees the events added since. Tests that compare the
  // whole list need it to be empty when they start.
  const std::vector<AnalyticsEvent>& reports() { return platform::Services::get().recordedAnalytics().events(); }
  platform::PrefsStore& prefs() { return platform::Prefs::get(); }
};

}  // namespace

TEST_F(LevelStartUp, LevelStartReportCarriesTheLevelBeingPlayedAndTheChosenContent) {
  prefs().setInt("CURRENT_LEVEL", 4);
  prefs().setInt("GAME_TYPE_0", 4);
  fwtest::LevelSceneParts s = fwtest::loadLevelScene(engine);
  EXPECT_EQ(reports(), (std::vector<AnalyticsEvent>{{AnalyticsEventKind::LevelStarted, {}, 4}}))
      << "reported when the manager creates the level, before any frame";
  ASSERT_TRUE(s.manager->currentLevelType1Content);
  // The counter starts at 1 and the index at 0, so a stored 4 selects levelIndex 3, while the
  // report above carries the 4 itself.
  EXPECT_EQ(s.manager->currentLevelType1Content->levelIndex, 3);
  fwtest::stepFrames(engine, 2);
  EXPECT_TRUE(log.contains("Uncomment methods to enable analytics!", platform::LogLevel::Warning));
  EXPECT_EQ(reports().size(), 1u);
}

TEST_F(LevelStartUp, KeyNAdvancesTheStoredLevelUnderItsKeys) {
  fwtest::LevelSceneParts s = fwtest::loadLevelScene(engine);
  fwtest::stepFrames(engine, 1);
  // The key is only queued here; the next frame reads it.
  platform::Input::get().pushKey("N");
  fwtest::stepFrames(engine, 1);
  EXPECT_TRUE(s.manager->levelCompleted);
  EXPECT_EQ(prefs().getInt("CURRENT_LEVEL"), 2);
  EXPECT_EQ(prefs().getInt("GAME_TYPE_0"), 2);
  // Only the counter of the completed type moves: the scene's manager has the first type, stored
  // under GAME_TYPE_0.
  EXPECT_FALSE(prefs().hasKey("GAME_TYPE_1"));
  // Completion also saves the preferences, so the progress does not wait for a later write.
  EXPECT_FALSE(prefs().hasUnsavedWrites());
  EXPECT_EQ(reports().back(), (AnalyticsEvent{AnalyticsEventKind::LevelCompleted, {}, 1}));

  // The next scene plays level 2 and chooses the second layout.
  s = fwtest::loadLevelScene(engine);
  // s was assigned anew by the reload. Its earlier pointers belong to the previous scene and must
  // not be used after it.
  EXPECT_EQ(s.save->currentLevel, 2);
  EXPECT_EQ(s.manager->currentLevelType1Content->levelIndex, 1);
  EXPECT_EQ(reports().back(), (AnalyticsEvent{AnalyticsEventKind::LevelStarted, {}, 2}));
}

TEST_F(LevelStartUp, CompletionReportNamesTheCompletedLevelInBothHandlerOrders) {
  // The save handler raises the level from 4 to 5 in the same event that analytics reports. With
  // the save handler first, a report that simply read the current level would say 5.
  for (bool analyticsFirst : {false, true}) {
    Engine e;
    // Written again in each round, because the first completion has stored 5.
    platform::Prefs::get().setInt("CURRENT_LEVEL", 4);
    fwtest::LevelSceneParts s = fwtest::loadLevelScene(e, {.analyticsBeforeSave = analyticsFirst});
    fwtest::stepFrames(e, 1);
    s.hub->LevelCompleted(LevelType::LevelType_1);
    const auto& events = platform::Services::get().recordedAnalytics().events();
    // Only the newest event is compared, so events of the earlier round do not matter.
    EXPECT_EQ(events.back(), (AnalyticsEvent{AnalyticsEventKind::LevelCompleted, {}, 4}))
        << (analyticsFirst ? "analytics handler first" : "save handler first");
    EXPECT_EQ(s.save->currentLevel, 5);
  }
}

TEST_F(LevelStartUp, FailureReportsTheLevelAndTheRestartedSceneReportsItsStartAgain) {
  prefs().setInt("CURRENT_LEVEL", 4);
  fwtest::LevelSceneParts s = fwtest::loadLevelScene(engine);
  fwtest::stepFrames(engine, 1);
  s.hub->LevelFailed();
  EXPECT_TRUE(s.manager->gameOver);
  // A failure leaves the stored level alone, so the reloaded scene reports 4 once more.
  fwtest::loadLevelScene(engine);
  EXPECT_EQ(reports(), (std::vector<AnalyticsEvent>{{AnalyticsEventKind::LevelStarted, {}, 4},
                                                    {AnalyticsEventKind::LevelFailed, {}, 4},
                                                    {AnalyticsEventKind::LevelStarted, {}, 4}}));
}

TEST_F(LevelStartUp, FirstTouchStartsTheLevelAndSendsNoReport) {
  fwtest::LevelSceneParts s = fwtest::loadLevelScene(engine);
  fwtest::stepFrames(engine, 20);  // past the quarter second
  s.drag->TouchDown();
  EXPECT_TRUE(s.manager->levelStarted);
  EXPECT_EQ(reports().size(), 1u) << "only the level-started report of the level's creation";
}

TEST_F(LevelStartUp, KeyNWithAllThreeManagersCompletesOncePerManager) {
  fwtest::LevelSceneParts s = fwtest::loadLevelScene(engine);
  // The managers get their type and level list inside the batch, before endLoadBatch, so that both
  // are in place when they start up.
  engine.beginLoadBatch();
  platform::SceneObject& o = engine.createObject("OtherManagers");
  auto& m2 = o.addComponent<Reusable::Managers::Level2Manager>();
  auto& m3 = o.addComponent<Reusable::Managers::Level3Manager>();
  m2.levelType = LevelType::LevelType_2;
  m3.levelType = LevelType::LevelType_3;
  m2.allLevels = m3.allLevels = fwtest::levelRecords(3, 0);
  engine.endLoadBatch();
  fwtest::stepFrames(engine, 1);
  platform::Input::get().pushKey("N");
  fwtest::stepFrames(engine, 1);
  // One key press reaches all three managers and each completes its level: the shared counter goes
  // 1, 2, 3, 4, while each type's own counter goes from 1 to 2.
  EXPECT_EQ(s.save->currentLevel, 4);
  EXPECT_EQ(prefs().getInt("CURRENT_LEVEL"), 4);
  // Each completion carried its manager's type: every type's counter was advanced once.
  for (const char* key : {"GAME_TYPE_0", "GAME_TYPE_1", "GAME_TYPE_2"}) EXPECT_EQ(prefs().getInt(key), 2) << key;
  platform::Input::get().pushKey("M");
  // The two further frames also show that the earlier N is used up and does not complete the
  // levels again.
  fwtest::stepFrames(engine, 2);
  EXPECT_EQ(s.save->currentLevel, 4) << "other keys do nothing";
}
