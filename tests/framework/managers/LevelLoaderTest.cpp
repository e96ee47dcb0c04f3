/*
 * Checks which scene LevelLoader picks from the stored level number, and that it logs an error and
 * keeps the current scene when it cannot pick one. The boot helper stores the level, rebuilds the
 * first scene in code and lets the loader act when the batch ends, or holds it back until
 * LoadSaveFile is called. A load is only requested at that point and happens in the next engine
 * step, so loadedScene() steps before it reads the name. The last tests use scene files from the
 * fixture folder and the editor's status print.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/FrameworkTestSupport.h"
#include "framework/Registration.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/managers/LevelLoader.h"
#include "framework/save/SaveSystem.h"
#include "platform/content/SceneManager.h"
#include "platform/prefs/Prefs.h"

using platform::Engine;
using Reusable::Enumeration::LevelType;
using Reusable::Managers::LevelLoader;

namespace {

const std::string kFixtures = std::string(SKILLET_TEST_FIXTURES) + "/framework/fixtures";

// Builds the record in memory without reading a file. The path still matters, because the loader
// quotes it in its error messages.
platform::RecordRef<Reusable::DataRecords::StringList> names(std::vector<std::string> items) {
  platform::RecordRef<Reusable::DataRecords::StringList> r;
  r.record = std::make_shared<Reusable::DataRecords::StringList>();
  r.record->items = std::move(items);
  r.path = "records/names.json";
  return r;
}
platform::RecordRef<Reusable::DataRecords::BooleanList> flags(std::vector<bool> items) {
  platform::RecordRef<Reusable::DataRecords::BooleanList> r;
  r.record = std::make_shared<Reusable::DataRecords::BooleanList>();
  for (bool b : items) r.record->items.push_back(b);
  r.path = "records/flags.json";
  return r;
}

struct LoaderScene : ::testing::Test {
  Engine engine;
  platform::LogCapture log;
  void SetUp() override {
    platform::log::setEchoToStderr(false);
    Reusable::registerFrameworkTypes();
    // A fatal failure here makes the test framework skip the test body, so a wrong fixture path
    // shows up once and not as a row of wrong scenes.
    ASSERT_TRUE(platform::SceneManager::of(engine).setContentFolder(kFixtures));
  }
  void TearDown() override { platform::log::setEchoToStderr(true); }

  // The application's first scene, built in code: hub, save system, and a loader that loads at once.
  LevelLoader& boot(int currentLevel, std::vector<std::string> sceneNames, std::vector<bool> active,
                    bool preventLoadOnAwake = false) {
    // Stored before the SaveSystem below is created, because the save system reads its counters at
    // creation.
    platform::Prefs::get().setInt("CURRENT_LEVEL", currentLevel);
    // Clears what an earlier call left behind, including a level loaded since, so that a table
    // test can boot once per row with the same engine.
    engine.unloadSceneObjects();
    engine.beginLoadBatch();
    fwtest::addOn<Reusable::Actions::GameFlowActions>(engine, "GameFlowActions");
    fwtest::addOn<Reusable::Save::SaveSystem>(engine, "SaveSystem");
    LevelLoader& l = fwtest::addOn<LevelLoader>(engine, "LevelLoader");
    // These fields must be set before endLoadBatch: the loader's creation step runs there and
    // starts the load unless it is held back.
    l.preventLoadOnAwake = preventLoadOnAwake;
    l.sceneNames = names(std::move(sceneNames));
    l.sceneActiveStatus = flags(std::move(active));
    engine.endLoadBatch();
    return l;
  }
  std::string loadedScene() {
    engine.step(fwtest::kDt);
    return platform::SceneManager::get().activeSceneName();
  }
};

}  // namespace

TEST_F(LoaderScene, SceneChoiceTable) {
  struct Case {
    const char* what;
    std::vector<bool> active;
    int level;
    const char* scene;
  };
  const std::vector<std::string> four{"LevelA", "LevelB", "LevelC", "LevelD"};
  // With n active flags the position is k = level % n, and the scene index is the number of active
  // flags before k. Three active, level 3: k = 0, so LevelA. For true, false, true, true at level
  // 2: k = 2, one active flag lies before it, so LevelB.
  const Case cases[] = {
      {"three active", {true, true, true}, 1, "LevelB"},
      {"three active", {true, true, true}, 2, "LevelC"},
      {"three active", {true, true, true}, 3, "LevelA"},
      {"three active", {true, true, true}, 4, "LevelB"},
      {"one scene", {true}, 1, "LevelA"},
      {"one scene", {true}, 2, "LevelA"},
      {"one scene", {true}, 7, "LevelA"},
      // Inactive scenes after the active ones: the rotation runs over the active ones only.
      {"active first", {true, true, false, false}, 1, "LevelB"},
      {"active first", {true, true, false, false}, 2, "LevelA"},
      {"active first", {true, true, false, false}, 3, "LevelB"},
      // Inactive between active ones: the index counts the active flags before position k, so the
      // pick can land on an inactive name; scene lists keep the active scenes first.
      {"inactive between", {true, false, true, true}, 1, "LevelB"},
      {"inactive between", {true, false, true, true}, 2, "LevelB"},
      {"inactive between", {true, false, true, true}, 3, "LevelA"},
  };
  for (const Case& c : cases) {
    // The name list is cut to the length of the flag list, so a row with one flag offers only
    // LevelA.
    boot(c.level, {four.begin(), four.begin() + static_cast<std::ptrdiff_t>(c.active.size())}, c.active);
    EXPECT_EQ(loadedScene(), c.scene) << c.what << ", level " << c.level;
    // The log is not cleared between rows, so one error also fails the rows after it; the first
    // row reported is the one to look at.
    EXPECT_EQ(log.count(platform::LogLevel::Error), 0) << c.what << ", level " << c.level;
  }
}

TEST_F(LoaderScene, UnloadableChoicesLogAnErrorAndTheCurrentSceneStays) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<bool> active;
    int level;
    const char* message;
  };
  // In the third row three flags and level 2 give k = 2 with two active flags before it, hence
  // scene 2, while there is just one name. In the last row the index is valid, but the name has no
  // scene behind it.
  const Case cases[] = {
      {"no active scene", {"LevelA", "LevelB"}, {false, false}, 1,
       "LevelLoader on 'LevelLoader': no scene is active in sceneActiveStatus (records/flags.json); the current scene stays"},
      {"no flags at all", {"LevelA"}, {}, 3, "no scene is active in sceneActiveStatus"},
      {"index past the names", {"LevelA"}, {true, true, true}, 2,
       "LevelLoader on 'LevelLoader': level 2 needs scene 2 but sceneNames (records/names.json) holds 1 names; the current scene stays"},
      {"unknown scene", {"LevelA", "NoSuchLevel"}, {true, true}, 1, "NoSuchLevel"},
  };
  for (const Case& c : cases) {
    log.clear();
    boot(c.level, c.names, c.active);
    // Checked straight after boot and before a frame has run: the refusal comes from the loader's
    // creation step.
    EXPECT_TRUE(log.contains(c.message, platform::LogLevel::Error)) << c.what;
    EXPECT_EQ(loadedScene(), "") << c.what;
    EXPECT_NE(engine.find("LevelLoader"), nullptr) << c.what << ": the current scene stays";
  }
}

TEST_F(LoaderScene, MissingListsOrSaveSystemAreRefused) {
  LevelLoader& l = boot(1, {"LevelA"}, {true}, true);
  l.sceneNames = {};
  l.LoadSaveFile();
  EXPECT_TRUE(log.contains("LevelLoader on 'LevelLoader': sceneNames is not set; the current scene stays", platform::LogLevel::Error));
  // The gaps pile up: sceneNames is still unset here, and the missing flag list must be reported
  // all the same.
  l.sceneActiveStatus = {};
  l.LoadSaveFile();
  EXPECT_TRUE(log.contains("sceneActiveStatus is not set", platform::LogLevel::Error));
  engine.destroy(*engine.find("SaveSystem"));
  // Destruction takes effect at the end of the frame, so without this step the loader would still
  // find the save system.
  engine.step(fwtest::kDt);
  l.LoadSaveFile();
  EXPECT_TRUE(log.contains("no SaveSystem in the scene", platform::LogLevel::Error));
  EXPECT_EQ(loadedScene(), "");
}

TEST_F(LoaderScene, PreventLoadOnAwakeWaitsForTheNextLevelButton) {
  boot(1, {"LevelA", "LevelB", "LevelC"}, {true, true, true}, true);
  // A whole frame passes here, which shows that the load is held back and not just late.
  EXPECT_EQ(loadedScene(), "");
  LevelLoader::Instance()->LoadSaveFile();
  EXPECT_EQ(loadedScene(), "LevelB");
}

TEST_F(LoaderScene, BootSceneFileLoadsTheLevelAndTheNextLevelFollowsTheCompletion) {
  platform::Prefs::get().setInt("CURRENT_LEVEL", 2);
  ASSERT_TRUE(platform::SceneManager::get().loadSceneNow("Boot"));
  // The stored level 2 with three active scenes gives 2 % 3 = 2, the third name. The step inside
  // loadedScene() replaces the boot scene with it.
  EXPECT_EQ(loadedScene(), "LevelC");
  ASSERT_NE(engine.find("LevelC"), nullptr);
  LevelLoader* loader = LevelLoader::Instance();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->object().name(), "LevelLoader") << "the level scene's own loader, not the boot scene's";
  EXPECT_EQ(loader->sceneActiveStatus->items.size(), 3u);
  // Must come before LoadSaveFile: completion raises the level from 2 to 3, and 3 % 3 = 0 leads to
  // LevelA. Without it the loader would pick LevelC again.
  Reusable::Actions::GameFlowActions::Instance()->LevelCompleted(LevelType::LevelType_1);
  loader->LoadSaveFile();  // the next-level button
  EXPECT_EQ(loadedScene(), "LevelA");
  EXPECT_EQ(Reusable::Save::SaveSystem::Instance()->currentLevel, 3);
}

TEST_F(LoaderScene, EditorSceneStatusLog) {
  // Three names but two flags, on purpose: a name without a flag is listed as inactive, as LevelC
  // is below.
  LevelLoader& l = boot(1, {"LevelA", "LevelB", "LevelC"}, {true, false}, true);
  engine.editComponent(l);  // toggle not set: nothing
  EXPECT_FALSE(log.contains("LevelA"));

  l.printSceneStatus = true;
  engine.editComponent(l);
  EXPECT_FALSE(l.printSceneStatus) << "a one-shot request";
  std::vector<std::string> lines;
  for (const platform::LogLine& line : log.lines())
    if (line.level == platform::LogLevel::Info) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"LevelA: Active", "LevelB: Inactive", "LevelC: Inactive"}));

  log.clear();
  // A record that holds no items is a different case from no record at all, which follows further
  // down, and each has its own warning.
  l.sceneNames = names({});
  l.printSceneStatus = true;
  engine.editComponent(l);
  EXPECT_TRUE(log.contains("Scene name list is empty! Open asset and write scene names!", platform::LogLevel::Warning));

  log.clear();
  l.sceneNames = {};
  l.printSceneStatus = true;
  engine.editComponent(l);
  EXPECT_TRUE(log.contains("Please create and assign a String List Asset to Scene Names variable!", platform::LogLevel::Warning));
  EXPECT_EQ(log.lines().size(), 1u);

  log.clear();
  l.sceneActiveStatus = {};
  l.printSceneStatus = true;
  engine.editComponent(l);
  // sceneNames is unset as well, yet nothing is logged: without a flag list the request is left
  // alone, toggle included.
  EXPECT_TRUE(l.printSceneStatus) << "no flag list: the request waits";
  EXPECT_TRUE(log.lines().empty());
}
