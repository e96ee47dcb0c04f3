#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/FrameworkTestSupport.h"
#include "../utils/TempFolder.h"
#include "framework/Registration.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/managers/LevelManager.h"
#include "framework/save/SaveSystem.h"
#include "framework/singleton/Haptic.h"
#include "framework/ui/LevelCanvasManager.h"
#include "framework/ui/PauseMenu.h"
#include "framework/ui/ProgressBar.h"
#include "platform/content/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderComponents.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/TextLabel.h"
#include "support/AllocationCounter.h"

using platform::Engine;
using platform::HapticType;
using Reusable::Actions::GameFlowActions;
using Reusable::Enumeration::LevelType;
using Reusable::UI::LevelCanvasManager;

namespace {

const std::string kFixtures = std::string(SKILLET_TEST_FIXTURES) + "/framework/ui/fixtures";

bool shown(Engine& e, const char* name) {
  platform::SceneObject* o = e.findIncludingInactive(name);
  EXPECT_NE(o, nullptr) << name;
  return o && o->activeSelf();
}

struct CanvasStates {
  bool start, inGame, win, fail;
  bool operator==(const CanvasStates&) const = default;
};
std::ostream& operator<<(std::ostream& os, const CanvasStates& s) {
  return os << "start " << s.start << ", in-game " << s.inGame << ", win " << s.win << ", fail " << s.fail;
}
CanvasStates states(Engine& e) {
  return {shown(e, "StartCanvas"), shown(e, "InGameCanvas"), shown(e, "WinCanvas"), shown(e, "FailCanvas")};
}

LevelCanvasManager& canvasManager(Engine& e) {
  platform::SceneObject* o = e.findIncludingInactive("Canvases");
  EXPECT_NE(o, nullptr);
  return *o->getComponent<LevelCanvasManager>();
}

// The level scenes of the fixtures: hub, save system, haptics, level manager (which raises
// level-created before the canvas controller exists, as in the game's start-up order), the four
// panels (in-game and start authored hidden, win and fail authored shown), the canvas controller and
// a loader waiting for the next-level button.
struct CanvasScenes : ::testing::Test {
  platform::LogCapture log;
  void SetUp() override {
    platform::log::setEchoToStderr(false);
    Reusable::registerFrameworkTypes();
  }
  void TearDown() override { platform::log::setEchoToStderr(true); }
  static void useFixtures(Engine& e) {
    ASSERT_TRUE(platform::SceneManager::of(e).setContentFolder(kFixtures));
  }
};

}  // namespace

TEST_F(CanvasScenes, StartCanvasOnlyInTheFirstLevelSceneOfARun) {
  Engine engine;
  useFixtures(engine);
  platform::SceneManager& scenes = platform::SceneManager::get();
  ASSERT_TRUE(scenes.loadSceneNow("CanvasLevelB"));

  // First scene after launch: the start canvas shows and stays (level-created was heard by nobody),
  // the in-game canvas keeps its authored state, the win and fail panels are hidden.
  EXPECT_EQ(states(engine), (CanvasStates{true, false, false, false}));
  EXPECT_EQ(platform::Prefs::get().getInt("displayStartCanvas"), -1);
  fwtest::stepFrames(engine, 3);
  EXPECT_EQ(states(engine), (CanvasStates{true, false, false, false}));
  // The first touch hides it and shows the in-game canvas.
  GameFlowActions::Instance()->LevelStarted();
  EXPECT_EQ(states(engine), (CanvasStates{false, true, false, false}));

  // Retry: the same scene by build index, and no start canvas this time.
  canvasManager(engine).RestartLevel();
  engine.step(fwtest::kDt);
  EXPECT_EQ(scenes.activeSceneName(), "CanvasLevelB");
  EXPECT_EQ(states(engine), (CanvasStates{false, true, false, false}));

  // Completing level 1 points the save system at level 2; the next button loads its scene.
  GameFlowActions::Instance()->LevelCompleted(LevelType::LevelType_1);
  canvasManager(engine).LoadNextLevel();
  engine.step(fwtest::kDt);
  EXPECT_EQ(scenes.activeSceneName(), "CanvasLevelA");
  EXPECT_EQ(states(engine), (CanvasStates{false, true, false, false}));
  EXPECT_EQ(platform::Prefs::get().getInt("displayStartCanvas"), -1);
}

TEST_F(CanvasScenes, EveryLaunchShowsTheStartCanvasWhateverEndedTheLastOne) {
  fwtest::TempFolder dir;
  const std::string file = (dir.path / "prefs.sqlite3").string();
  // Quitting resets the key; a kill does not, and the next launch resets it when it starts.
  for (bool quitNotified : {true, false}) {
    SCOPED_TRACE(quitNotified ? "quit" : "killed");
    std::filesystem::remove(file);
    {
      Engine engine;
      platform::Prefs::of(engine).open(file);
      useFixtures(engine);
      ASSERT_TRUE(platform::SceneManager::get().loadSceneNow("CanvasLevelB"));
      EXPECT_TRUE(shown(engine, "StartCanvas"));
      fwtest::stepFrames(engine, 2);
      if (quitNotified) {
        engine.applicationQuit();
        EXPECT_EQ(platform::Prefs::get().getInt("displayStartCanvas", 99), 0);
      }
      platform::Prefs::get().flush();
    }
    Engine next;
    platform::Prefs::of(next).open(file);
    EXPECT_EQ(platform::Prefs::get().getInt("displayStartCanvas", 99), quitNotified ? 0 : -1);
    Reusable::UI::LevelCanvasManager::ResetForNewLaunch(platform::Prefs::get());
    useFixtures(next);
    ASSERT_TRUE(platform::SceneManager::get().loadSceneNow("CanvasLevelB"));
    EXPECT_TRUE(shown(next, "StartCanvas"));
    EXPECT_FALSE(shown(next, "InGameCanvas"));
  }
}

TEST_F(CanvasScenes, RestartOutsideTheBuildListIsRefusedWithAClearError) {
  Engine engine;
  engine.beginLoadBatch();
  fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
  LevelCanvasManager& canvas = fwtest::addOn<LevelCanvasManager>(engine, "Canvases");
  engine.endLoadBatch();
  canvas.RestartLevel();
  canvas.LoadNextLevel();
  EXPECT_TRUE(log.contains("is not in the build list", platform::LogLevel::Error));
  EXPECT_TRUE(log.contains("no LevelLoader in the scene", platform::LogLevel::Error));
  EXPECT_FALSE(platform::SceneManager::get().hasPendingLoad());
}

namespace {

// A level scene built in code with several win panels, for the two sequences.
struct CanvasSequences : ::testing::Test {
  Engine engine;
  platform::LogCapture log;
  GameFlowActions* hub = nullptr;
  LevelCanvasManager* canvas = nullptr;
  platform::SceneObject* inGame = nullptr;
  platform::SceneObject* start = nullptr;
  platform::SceneObject* fail = nullptr;
  std::vector<platform::SceneObject*> wins;

  void SetUp() override {
    platform::log::setEchoToStderr(false);
    platform::Prefs::get().setInt("displayStartCanvas", -1);  // not the first scene of the run
    engine.beginLoadBatch();
    hub = &fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
    fwtest::addOn<Reusable::Save::SaveSystem>(engine, "SaveSystem");
    fwtest::addOn<Reusable::Singleton::Haptic>(engine, "Haptic");
    inGame = &engine.createObject("InGame");
    start = &engine.createObject("Start");
    fail = &engine.createObject("Fail");
    for (int i = 0; i < 3; ++i) wins.push_back(&engine.createObject("Win" + std::to_string(i)));
    canvas = &engine.createObject("Canvases").addComponent<LevelCanvasManager>();
    canvas->inGameCanvas = inGame;
    canvas->levelStartCanvas = start;
    canvas->levelFailedCanvas = fail;
    for (platform::SceneObject* w : wins) canvas->levelWinCanvasList.push_back(w);
    engine.endLoadBatch();
  }
  void TearDown() override { platform::log::setEchoToStderr(true); }
  int winsShown() const {
    int n = 0;
    for (platform::SceneObject* w : wins) n += w->activeSelf() ? 1 : 0;
    return n;
  }
  const std::vector<HapticType>& pulses() { return platform::Services::get().recordedHaptics().played(); }
};

}  // namespace

TEST_F(CanvasSequences, CompletionThenFailureShowFailAfterOneSecondThenWinOneSecondLater) {
  // Creation hid one win panel of three, picked at random; hide the other two as well, so that the one
  // the victory sequence shows is the only one shown.
  for (platform::SceneObject* w : wins) w->setActive(false);
  ASSERT_TRUE(inGame->activeSelf());
  hub->LevelCompleted(LevelType::LevelType_1);
  hub->LevelFailed();

  fwtest::stepFrames(engine, 59);
  EXPECT_FALSE(fail->activeSelf());
  EXPECT_TRUE(inGame->activeSelf());
  EXPECT_TRUE(pulses().empty());

  engine.step(fwtest::kDt);  // 1 s: the defeat sequence
  EXPECT_TRUE(fail->activeSelf());
  EXPECT_FALSE(inGame->activeSelf());
  EXPECT_FALSE(start->activeSelf());
  EXPECT_EQ(winsShown(), 0);
  EXPECT_EQ(pulses(), std::vector<HapticType>{HapticType::Failure});

  fwtest::stepFrames(engine, 59);
  EXPECT_TRUE(fail->activeSelf());
  engine.step(fwtest::kDt);  // 2 s: the victory sequence hides the fail panel again
  EXPECT_FALSE(fail->activeSelf());
  EXPECT_FALSE(inGame->activeSelf());
  EXPECT_EQ(winsShown(), 1);
  EXPECT_EQ(pulses(), (std::vector<HapticType>{HapticType::Failure, HapticType::Success}));
}

namespace {

/// A mono 16-bit WAV file of `samples` silent samples at 22050 Hz.
void writeSilentWav(const std::filesystem::path& file, uint32_t samples) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4), u32(36 + samples * 2), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
  u32(22050), u32(22050 * 2), u16(2), u16(16), out.write("data", 4), u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i) u16(0);
}

}  // namespace

// The win and the fail panel (a scene that binds the failure): each comes with its jingle, and once the
// jingle has played the calm results loop carries the panel; the pause button is gone and pauses nothing.
TEST_F(CanvasSequences, EachResultPanelPlaysItsJingleThenTheResultsLoopWithoutAPause) {
  fwtest::TempFolder content;
  writeSilentWav(content.path / "sounds" / "win.wav", 22050);   // 1 s
  writeSilentWav(content.path / "sounds" / "fail.wav", 11025);  // 0.5 s
  writeSilentWav(content.path / "music" / "run.wav", 2205);
  writeSilentWav(content.path / "music" / "results.wav", 2205);
  platform::Audio& audio = platform::Services::get().audio();
  ASSERT_TRUE(audio.load(content.path.string()));
  canvas->victorySound.name = "win";
  canvas->defeatSound.name = "fail";
  canvas->resultMusic.name = "results";
  platform::SceneObject& pauseButton = engine.createObject("PauseButton");
  platform::SceneObject& pausePanel = engine.createObject("PauseCanvas");
  auto& pause = engine.createObject("Pause").addComponent<Reusable::UI::PauseMenu>();
  pause.pauseButton = &pauseButton;
  pause.panel = &pausePanel;

  for (platform::SceneObject* w : wins) w->setActive(false);
  const struct {
    const char* what;
    bool win;
    int framesToPanel, jingleFrames;
  } cases[] = {{"fail panel", false, 60, 30}, {"win panel", true, 120, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hub->LevelStarted();
    audio.playMusic("run");
    ASSERT_TRUE(pauseButton.activeSelf());
    if (c.win)
      hub->LevelCompleted(LevelType::LevelType_1);
    else
      hub->LevelFailed();
    audio.stopMusic();  // the level's music stops with the level
    EXPECT_FALSE(pauseButton.activeSelf());
    pause.Pause();
    EXPECT_FALSE(engine.gameClockStopped());
    fwtest::stepFrames(engine, c.framesToPanel);
    EXPECT_EQ(fail->activeSelf(), !c.win);
    EXPECT_EQ(winsShown(), c.win ? 1 : 0);
    fwtest::stepFrames(engine, c.jingleFrames - 1);
    EXPECT_EQ(audio.musicAskedFor(), "") << "the jingle plays alone";
    fwtest::stepFrames(engine, 2);
    EXPECT_EQ(audio.musicAskedFor(), "results");
    EXPECT_TRUE(audio.musicPlaying());
  }
}

TEST_F(CanvasSequences, VictoryAloneHidesTheInGameCanvasWhenTheWinPanelShows) {
  for (platform::SceneObject* w : wins) w->setActive(false);
  hub->LevelCompleted(LevelType::LevelType_1);
  fwtest::stepFrames(engine, 119);
  EXPECT_TRUE(inGame->activeSelf());
  EXPECT_EQ(winsShown(), 0);
  engine.step(fwtest::kDt);  // 2 s
  EXPECT_EQ(winsShown(), 1);
  EXPECT_FALSE(inGame->activeSelf());
  EXPECT_FALSE(fail->activeSelf());
}

TEST_F(CanvasSequences, WaitsAreFixedWhenTheControllerIsCreated) {
  canvas->particleDelay = 5.f;
  canvas->endScreenDelay = 5.f;
  hub->LevelFailed();
  fwtest::stepFrames(engine, 60);
  EXPECT_TRUE(fail->activeSelf());
}

TEST_F(CanvasSequences, EachHideStepHidesOneRandomWinPanel) {
  // Level-created and level-started both hide one win panel of the list, picked at random.
  int hiddenTotal = 0;
  std::vector<int> timesHidden(wins.size(), 0);
  for (int round = 0; round < 60; ++round) {
    for (platform::SceneObject* w : wins) w->setActive(true);
    hub->LevelCreated();
    EXPECT_EQ(winsShown(), 2);
    for (std::size_t i = 0; i < wins.size(); ++i)
      if (!wins[i]->activeSelf()) ++timesHidden[i];
    hiddenTotal += 3 - winsShown();
  }
  EXPECT_EQ(hiddenTotal, 60);
  for (int n : timesHidden) EXPECT_GT(n, 0);  // every panel gets picked some time
  EXPECT_TRUE(inGame->activeSelf());
  EXPECT_FALSE(start->activeSelf());
}

TEST_F(CanvasSequences, HandlersLeaveTheHubWithTheController) {
  EXPECT_EQ(hub->onLevelCreated.size(), 1u);
  EXPECT_EQ(hub->onLevelStarted.size(), 1u);
  EXPECT_EQ(hub->onLevelFailed.size(), 1u);
  const std::size_t completedBefore = hub->onLevelCompleted.size();  // the save system's handler too
  engine.destroyImmediate(canvas->object());
  EXPECT_EQ(hub->onLevelCreated.size(), 0u);
  EXPECT_EQ(hub->onLevelStarted.size(), 0u);
  EXPECT_EQ(hub->onLevelFailed.size(), 0u);
  EXPECT_EQ(hub->onLevelCompleted.size(), completedBefore - 1);
}

TEST_F(CanvasScenes, EveryLevelUiAndToolComponentLoadsFromASceneFile) {
  platform::registerUiComponents();
  platform::registerRenderComponents();
  Engine engine;
  useFixtures(engine);
  platform::SceneManager& scenes = platform::SceneManager::get();
  std::vector<std::string> errors;
  EXPECT_TRUE(scenes.validateScene("LevelUiTools", errors));
  for (const std::string& e : errors) ADD_FAILURE() << e;
  ASSERT_TRUE(scenes.loadSceneNow("LevelUiTools"));
  engine.step(fwtest::kDt);
  EXPECT_EQ(engine.time().targetFrameRate, 300);
  EXPECT_EQ(engine.findIncludingInactive("LevelLabel")->getComponent<platform::TextLabel>()->text, "Level 1");
  EXPECT_EQ(engine.findIncludingInactive("NextLabel")->getComponent<platform::TextLabel>()->text, "2");
  // Level 1 of three zone colours: the second one, read from the record file.
  EXPECT_EQ(platform::MaterialLibrary::get().shared("Default").color(), (platform::Color{0, 1, 0, 1}));
  GameFlowActions::Instance()->LevelCompleted(LevelType::LevelType_1);
  fwtest::stepFrames(engine, 120);
  EXPECT_TRUE(engine.findIncludingInactive("WinPanel")->activeSelf());
  EXPECT_FALSE(engine.findIncludingInactive("WinOnly")->activeSelf());
  EXPECT_EQ(engine.findIncludingInactive("NextLevelBg")->getComponent<platform::Image>()->color,
            (platform::Color{1.f, 0.8f, 0.f, 1.f}));
}

TEST_F(CanvasScenes, SteadyFramesOfTheLevelUiAllocateNothing) {
  platform::registerUiComponents();
  platform::registerRenderComponents();
  Engine engine;
  useFixtures(engine);
  ASSERT_TRUE(platform::SceneManager::get().loadSceneNow("LevelUiTools"));
  engine.findIncludingInactive("WinPanel")->setActive(true);  // opening tweens running
  engine.findIncludingInactive("LevelUI")->getComponent<Reusable::UI::ProgressBar>()->SetProgress(1.f);
  fwtest::stepFrames(engine, 5);  // first frames: start steps, pools and lists reach their size
  const uint64_t before = testsupport::allocationCount();
  fwtest::stepFrames(engine, 120);  // the bar fills, the hand runs its path and waits, the panel opens
  EXPECT_EQ(testsupport::allocationCount() - before, 0u);
}
