// Hop, the second game, played headless from its own scene file: the framework's hub, touch input,
// canvases, save system and analytics hook carry it from the start canvas through a won or a lost
// level to the next one, with no code of the cooking game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "examples/hop/HopPlayer.h"
#include "framework/Registration.h"
#include "framework/constants/PlayerPrefConstants.h"
#include "framework/save/SaveSystem.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderComponents.h"
#include "platform/services/Services.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/TextLabel.h"

using platform::AnalyticsEvent;
using platform::AnalyticsEventKind;
using platform::SceneObject;

namespace {

constexpr float kDt = 1.f / 60.f;

/// The engine with Hop's scene loaded from examples/hop/content.
struct HopSession {
  platform::Engine engine;
  HopSession() {
    Reusable::registerFrameworkTypes();
    hop::registerHopTypes();
    platform::registerRenderComponents();
    platform::registerUiComponents();
    platform::registerPhysicsComponents();
    platform::SceneManager& scenes = platform::SceneManager::of(engine);
    const std::string content = std::string(SKILLET_TEST_FIXTURES) + "/../examples/hop/content";
    EXPECT_TRUE(scenes.setContentFolder(content));
    EXPECT_TRUE(scenes.loadSceneNow("Hop"))
        << (scenes.lastErrors().empty() ? "" : scenes.lastErrors().front());
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) engine.step(kDt);
  }
  /// A finger down and up at a screen point, a frame apart.
  void tapAt(platform::Vec2 p) {
    platform::Input& input = platform::Input::of(engine);
    input.pushPointerDown(p.x, p.y);
    engine.step(kDt);
    input.pushPointerUp(p.x, p.y);
    engine.step(kDt);
  }
  void tap() { tapAt({540.f, 960.f}); }
  void tapObject(const char* name) {
    SceneObject* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    tapAt(platform::screenRectOf(*o).centre());
  }
  bool shown(const char* name) const {
    SceneObject* o = engine.find(name);
    return o && o->activeInHierarchy();
  }
  hop::HopPlayer& player() { return *engine.find("Player")->getComponent<hop::HopPlayer>(); }
  std::string stepsText() { return engine.find("StepsText")->getComponent<platform::TextLabel>()->text; }
  std::vector<AnalyticsEvent> analytics() {
    return platform::Services::of(engine).recordedAnalytics().events();
  }
  int storedLevel() {
    return platform::Prefs::get().getInt(Reusable::Constants::PlayerPrefConstants::CURRENT_LEVEL_KEY);
  }
};

}  // namespace

TEST(SecondGame, HoppingToTheTopWinsSavesAndTheNextButtonLoadsLevelTwo) {
  HopSession s;
  s.engine.step(kDt);
  EXPECT_TRUE(s.shown("StartCanvas")) << "the first level of a launch opens on the start canvas";
  EXPECT_EQ(s.stepsText(), "0 / 5");
  s.tap();  // inside the first quarter second: the touch input does not take it yet
  EXPECT_EQ(s.player().steps, 0);
  EXPECT_TRUE(s.shown("StartCanvas"));

  s.seconds(0.3f);
  const float ground = s.engine.find("Player")->localPosition().y;
  for (int i = 0; i < 5; ++i) {
    s.tap();
    s.tap();  // a second tap while the hop is in the air is ignored
    s.seconds(0.2f);
  }
  EXPECT_EQ(s.player().steps, 5);
  EXPECT_EQ(s.stepsText(), "5 / 5");
  EXPECT_NEAR(s.engine.find("Player")->localPosition().y, ground + 5.f, 1e-4f);
  EXPECT_FALSE(s.shown("StartCanvas")) << "the first accepted tap starts the level";
  EXPECT_EQ(s.storedLevel(), 2) << "the save system counted the won level";
  const int best = platform::Prefs::get().getInt(hop::HopPlayer::kBestTimeKey);
  EXPECT_GT(best, 0);
  EXPECT_LT(best, 3000);
  EXPECT_EQ(s.analytics(), (std::vector<AnalyticsEvent>{{AnalyticsEventKind::LevelStarted, {}, 1},
                                                        {AnalyticsEventKind::LevelCompleted, {}, 1}}));

  s.seconds(1.2f);  // the win canvas comes after the two waits of the victory sequence
  EXPECT_TRUE(s.shown("WinCanvas"));
  EXPECT_FALSE(s.shown("InGameCanvas"));
  s.tap();
  EXPECT_EQ(s.player().steps, 5) << "a won level takes no more hops";
  s.tapObject("NextButton");
  s.seconds(0.1f);
  // The same scene again, for level 2: a fresh player, no start canvas a second time in one launch.
  EXPECT_EQ(s.player().steps, 0);
  EXPECT_FALSE(s.shown("StartCanvas"));
  ASSERT_NE(Reusable::Save::SaveSystem::Instance(), nullptr);
  EXPECT_EQ(Reusable::Save::SaveSystem::Instance()->levelBeingPlayed(), 2);
}

TEST(SecondGame, RunningOutOfTimeFailsAndRetryPlaysTheLevelAgain) {
  HopSession s;
  s.seconds(0.3f);
  s.tap();
  s.seconds(10.5f);
  EXPECT_EQ(s.player().steps, 1);
  EXPECT_TRUE(s.shown("FailCanvas"));
  EXPECT_FALSE(s.shown("WinCanvas"));
  EXPECT_EQ(s.storedLevel() <= 1, true) << "a lost level is not counted";
  EXPECT_EQ(s.analytics().back(), (AnalyticsEvent{AnalyticsEventKind::LevelFailed, {}, 1}));
  EXPECT_EQ(platform::Prefs::get().getInt(hop::HopPlayer::kBestTimeKey), 0);

  s.tapObject("RetryButton");
  s.seconds(0.4f);
  EXPECT_FALSE(s.shown("FailCanvas"));
  EXPECT_EQ(s.player().steps, 0);
  s.tap();
  s.seconds(0.2f);
  EXPECT_EQ(s.player().steps, 1) << "the restarted level plays";
}
