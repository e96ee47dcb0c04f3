/*
 * Drives a pause menu through the level events of a game-flow hub and checks that clock, music,
 * panel and button agree. The fixture wires hub, menu, button and panel into one engine and runs
 * one frame before each test. Tests then raise hub events, call the menu directly and read the
 * outcome mostly through one shared check.
 */
#include <gtest/gtest.h>

#include "../support/FrameworkTestSupport.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/ui/PauseMenu.h"
#include "platform/services/Services.h"

using platform::Engine;
using Reusable::Actions::GameFlowActions;
using Reusable::Enumeration::LevelType;
using Reusable::UI::PauseMenu;

namespace {

struct PauseScene : ::testing::Test {
  Engine engine;
  platform::LogCapture log;
  GameFlowActions* hub = nullptr;
  PauseMenu* menu = nullptr;
  platform::SceneObject* button = nullptr;
  platform::SceneObject* panel = nullptr;

  void SetUp() override {
    platform::log::setEchoToStderr(false);
    // The menu gets its button and panel references before the batch ends, so they are already set
    // when loading finishes.
    engine.beginLoadBatch();
    hub = &fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
    button = &engine.createObject("PauseButton");
    panel = &engine.createObject("PauseCanvas");
    menu = &fwtest::addOn<PauseMenu>(engine, "LevelUI");
    menu->pauseButton = platform::ObjectRef(button);
    menu->panel = platform::ObjectRef(panel);
    engine.endLoadBatch();
    // The shared check compares the music hold with the clock, so each test has to begin with the
    // music released.
    platform::Services::get().audio().holdMusic(false);
    engine.step(fwtest::kDt);
  }
  void TearDown() override { platform::log::setEchoToStderr(true); }

  // Returns the clock's state, but also records a failure if music, panel or menu disagrees with
  // it, so even an expected result can fail the test.
  bool paused() const {
    const bool stopped = engine.gameClockStopped();
    EXPECT_EQ(stopped, platform::Services::get().audio().musicHeld()) << "the music follows the clock";
    EXPECT_EQ(stopped, panel->activeSelf()) << "the panel is open exactly while paused";
    EXPECT_EQ(stopped, menu->IsPaused());
    return stopped;
  }
};

}  // namespace

TEST_F(PauseScene, TheButtonPausesOnlyDuringTheRunAndResumeCarriesOn) {
  EXPECT_FALSE(button->activeSelf());  // the start screen: the gear's corner, no pause
  menu->Pause();
  EXPECT_FALSE(paused());

  hub->LevelStarted();
  EXPECT_TRUE(button->activeSelf());
  menu->Pause();
  EXPECT_TRUE(paused());
  menu->Pause();  // a second tap changes nothing
  engine.step(fwtest::kDt);
  EXPECT_TRUE(paused());
  menu->Resume();
  EXPECT_FALSE(paused());
  menu->Resume();
  EXPECT_FALSE(paused());
}

TEST_F(PauseScene, ALevelEndingWhilePausedLetsTheClockRunAndTakesTheButtonAway) {
  const struct {
    const char* what;
    bool win;
  } cases[] = {{"completed", true}, {"failed", false}};
  // Both endings run in the same scene, so the second pass also shows that a new run can be paused
  // after a finished one.
  for (const auto& c : cases) {
    hub->LevelStarted();
    menu->Pause();
    ASSERT_TRUE(paused()) << c.what;
    if (c.win)
      hub->LevelCompleted(LevelType::LevelType_1);
    else
      hub->LevelFailed();
    EXPECT_FALSE(paused()) << c.what;
    EXPECT_FALSE(button->activeSelf()) << c.what;
    menu->Pause();
    EXPECT_FALSE(paused()) << c.what << ": no pause over the result screens";
  }
}

TEST_F(PauseScene, LeavingTheScenePausedLetsTheClockAndTheMusicGo) {
  hub->LevelStarted();
  menu->Pause();
  ASSERT_TRUE(engine.gameClockStopped());
  // This destroys the menu, so the checks below read clock and music directly: paused() would go
  // through the dead menu pointer.
  engine.destroyImmediate(menu->object());  // the restart button's scene reload
  EXPECT_FALSE(engine.gameClockStopped());
  EXPECT_FALSE(platform::Services::get().audio().musicHeld());
}
