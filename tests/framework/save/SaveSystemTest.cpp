/*
 * Tests of how level progress is counted, stored and reset. Counters are read from the preference
 * store when a scene loads, advance when the hub raises a completion, and are stored again before
 * the next scene reads them. The fixture tests reload scenes inside one engine, so stored values
 * outlive the components that wrote them. The two launch tests instead open a store file under a
 * fresh engine, to check what a later launch or another reader of the file would find.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/FrameworkTestSupport.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/save/FrameworkPrefs.h"
#include "framework/save/SaveSystem.h"
#include "platform/prefs/Prefs.h"

using platform::Engine;
using Reusable::Actions::GameFlowActions;
using Reusable::Enumeration::LevelType;
using Reusable::Save::SaveSystem;

namespace {

struct SaveScene : ::testing::Test {
  Engine engine;
  platform::LogCapture log;
  GameFlowActions* hub = nullptr;
  SaveSystem* save = nullptr;
  platform::PrefsStore& prefs() { return Reusable::Save::frameworkPrefs(); }
  // Loads a level scene: the hub, then the save system.
  void loadScene() {
    // A second call drops the earlier hub and save system, so pointers copied before it must not
    // be used after it. The preferences stay, which lets a test compare memory with storage.
    engine.unloadSceneObjects();
    engine.beginLoadBatch();
    hub = &fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
    save = &fwtest::addOn<SaveSystem>(engine, "SaveSystem");
    engine.endLoadBatch();
  }
};

}  // namespace

TEST_F(SaveScene, FirstLaunchStartsAtLevelOneOfEveryType) {
  loadScene();
  EXPECT_EQ(save->currentLevel, 1);
  EXPECT_EQ(save->currentLevelsForEachGameType, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_FALSE(save->levelCountIncreased);
  EXPECT_EQ(save->levelBeingPlayed(), 1);
}

TEST_F(SaveScene, ReadsTheStoredCountersUnderTheirKeys) {
  prefs().setInt("CURRENT_LEVEL", 7);
  prefs().setInt("GAME_TYPE_0", 5);
  prefs().setInt("GAME_TYPE_2", 3);
  loadScene();
  EXPECT_EQ(save->currentLevel, 7);
  EXPECT_EQ(save->currentLevelsForEachGameType, (std::vector<int32_t>{5, 1, 3}));
}

TEST_F(SaveScene, CompletingLevelOneAdvancesAndStoresTheCounters) {
  loadScene();
  hub->LevelCompleted(LevelType::LevelType_1);
  EXPECT_EQ(prefs().getInt("CURRENT_LEVEL"), 2);
  EXPECT_EQ(prefs().getInt("GAME_TYPE_0"), 2);
  // Only the completed type's key is written: loading stores no defaults, and the other types stay
  // absent.
  EXPECT_FALSE(prefs().hasKey("GAME_TYPE_1"));
  EXPECT_EQ(save->currentLevel, 2);
  EXPECT_TRUE(save->levelCountIncreased);
  // currentLevel already names the next level, 2, while the scene on screen is still level 1.
  EXPECT_EQ(save->levelBeingPlayed(), 1);
  EXPECT_EQ(save->currentLevelsForEachGameType, (std::vector<int32_t>{1, 1, 1}))
      << "memory keeps the scene-start value";
  EXPECT_FALSE(prefs().hasUnsavedWrites()) << "the completion saves explicitly";
  loadScene();
  EXPECT_EQ(save->currentLevel, 2);
  EXPECT_EQ(save->currentLevelsForEachGameType, (std::vector<int32_t>{2, 1, 1}));
  EXPECT_FALSE(save->levelCountIncreased);
}

// Stored level numbers at the int limits (damage, tampering) are played within 1..kMaxLevelNumber, and a
// completion at the top stays there: nothing overflows, the same numbers are stored again, and the level
// completed is still the top one (not the one below it).
TEST_F(SaveScene, StoredLevelsAtTheIntLimitsArePlayedWithinTheirRange) {
  struct Case {
    int32_t stored;
    int32_t played;
  };
  const int32_t top = Reusable::Save::kMaxLevelNumber;
  for (const Case& c :
       {Case{INT32_MAX, top}, Case{INT32_MIN, 1}, Case{0, 1}, Case{top, top}, Case{top - 1, top - 1}}) {
    SCOPED_TRACE(c.stored);
    // The count is cumulative, so warnings of the previous case would be added to this one.
    log.clear();
    prefs().setInt("CURRENT_LEVEL", c.stored);
    prefs().setInt("GAME_TYPE_0", c.stored);
    loadScene();
    EXPECT_EQ(save->currentLevel, c.played);
    EXPECT_EQ(save->currentLevelsForEachGameType[0], c.played);
    // One warning for each of the two keys when the stored value had to be changed, so 2 or 0.
    EXPECT_EQ(log.count(platform::LogLevel::Warning), c.stored == c.played ? 0 : 2);
    hub->LevelCompleted(LevelType::LevelType_1);
    // INT32_MIN is played as 1 and advances to 2; top - 1 advances to top; top stays.
    const int32_t next = c.played < top ? c.played + 1 : top;
    EXPECT_EQ(save->currentLevel, next);
    EXPECT_EQ(save->levelBeingPlayed(), c.played) << "a completion at the top is still of the top level";
    EXPECT_EQ(prefs().getInt("CURRENT_LEVEL"), next);
    EXPECT_EQ(prefs().getInt("GAME_TYPE_0"), next);
  }
}

TEST_F(SaveScene, CompletionTwiceInOneSceneAdvancesTheLevelTwiceButTheTypeCounterOnce) {
  loadScene();
  hub->LevelCompleted(LevelType::LevelType_2);
  hub->LevelCompleted(LevelType::LevelType_2);
  EXPECT_EQ(save->currentLevel, 3);
  EXPECT_EQ(prefs().getInt("CURRENT_LEVEL"), 3);
  // The level goes 1, 2, 3, but the type counter is stored as its scene-start value plus one, and
  // that value stays 1 in memory, so both completions store 2.
  EXPECT_EQ(prefs().getInt("GAME_TYPE_1"), 2);
}

TEST_F(SaveScene, InactiveSaveSystemDoesNotCount) {
  loadScene();
  save->object().setActive(false);
  hub->LevelCompleted(LevelType::LevelType_1);
  EXPECT_EQ(save->currentLevel, 1);
  EXPECT_FALSE(prefs().hasKey("CURRENT_LEVEL"));
  save->object().setActive(true);
  hub->LevelCompleted(LevelType::LevelType_1);
  EXPECT_EQ(save->currentLevel, 2);
  // Switching off and on must not add a second handler, which would count one completion twice.
  EXPECT_EQ(hub->onLevelCompleted.size(), 1u);
}

TEST_F(SaveScene, ResetOnQuitRemovesOnlyTheLevelKeys) {
  prefs().setInt("money", 41);
  prefs().setInt("displayStartCanvas", -1);
  loadScene();
  hub->LevelCompleted(LevelType::LevelType_1);
  // The flag is read at quit, so setting it after the scene has loaded and progress was stored
  // still clears the keys.
  save->resetSaveFile = true;
  engine.applicationQuit();
  EXPECT_TRUE(log.contains("Reset save file successful!", platform::LogLevel::Info));
  for (const char* key : {"CURRENT_LEVEL", "GAME_TYPE_0", "GAME_TYPE_1", "GAME_TYPE_2"})
    EXPECT_FALSE(prefs().hasKey(key)) << key;
  EXPECT_EQ(prefs().getInt("money"), 41);
  loadScene();
  EXPECT_EQ(save->currentLevel, 1);
}

TEST_F(SaveScene, QuitWithoutResetKeepsProgress) {
  loadScene();
  hub->LevelCompleted(LevelType::LevelType_1);
  engine.applicationQuit();
  EXPECT_EQ(prefs().getInt("CURRENT_LEVEL"), 2);
  EXPECT_FALSE(log.contains("Reset save file successful!"));
}

TEST(SaveSystemLaunches, ResetOnQuitMeansTheNextLaunchStartsAtLevelOneWithTheGameKeysKept) {
  // A folder of the test's own: a data folder is held by one process at a time.
  const std::string folder = ::testing::TempDir() + "/framework-save-reset-" + std::to_string(getpid());
  const std::string path = folder + "/prefs.sqlite3";
  auto removeStore = [&] { std::filesystem::remove_all(folder); };
  removeStore();
  std::filesystem::create_directories(folder);
  // Each launch has its own engine, destroyed when the lambda returns, so the next launch can open
  // the same file. The store is opened before the load batch because the save system reads its
  // counters while loading, and quit comes last so that a flag set in play takes effect.
  auto launch = [&](auto&& play) {
    Engine engine;
    platform::Prefs::of(engine).open(path);
    engine.beginLoadBatch();
    auto& hub = fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
    auto& save = fwtest::addOn<SaveSystem>(engine, "SaveSystem");
    engine.endLoadBatch();
    play(hub, save, platform::Prefs::get());
    engine.applicationQuit();
  };
  launch([](GameFlowActions& hub, SaveSystem&, platform::PrefsStore& prefs) {
    prefs.setInt("money", 41);
    hub.LevelCompleted(LevelType::LevelType_1);
    hub.LevelCompleted(LevelType::LevelType_1);
  });
  launch([](GameFlowActions&, SaveSystem& save, platform::PrefsStore&) {
    EXPECT_EQ(save.currentLevel, 3);
    EXPECT_EQ(save.currentLevelsForEachGameType[0], 2);
    // Takes effect when this launch quits, so the counters checked above are gone only for the
    // third launch.
    save.resetSaveFile = true;
  });
  launch([](GameFlowActions&, SaveSystem& save, platform::PrefsStore& prefs) {
    EXPECT_EQ(save.currentLevel, 1);
    EXPECT_EQ(save.currentLevelsForEachGameType, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(prefs.getInt("money"), 41);
  });
  removeStore();
}

// A completed level is on disk when LevelCompleted returns, the store's writer thread busy (held) or not:
// a kill right after the win panel shows finds it at the next launch.
TEST(SaveSystemLaunches, ACompletionIsCommittedBeforeItReturns) {
  // A folder of the test's own: a data folder is held by one process at a time.
  const std::string folder = ::testing::TempDir() + "/framework-save-commit-" + std::to_string(getpid());
  const std::string path = folder + "/prefs.sqlite3";
  auto removeStore = [&] { std::filesystem::remove_all(folder); };
  removeStore();
  std::filesystem::create_directories(folder);
  {
    Engine engine;
    platform::Prefs::of(engine).open(path);
    engine.beginLoadBatch();
    auto& hub = fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
    fwtest::addOn<SaveSystem>(engine, "SaveSystem");
    engine.endLoadBatch();
    platform::Prefs::get().holdWriter(true);
    hub.LevelCompleted(LevelType::LevelType_1);
    // Read from the file by path while the engine is still running and the writer is held, so a
    // value waiting only in memory would be missing. Comparing the whole list also fails on an
    // extra key.
    const auto values = platform::PrefsStore::inspect(path).values;
    const std::vector<std::pair<std::string, int32_t>> expected{{"CURRENT_LEVEL", 2}, {"GAME_TYPE_0", 2}};
    EXPECT_EQ(values, expected);
  }
  removeStore();
}
