// The pulse bindings of the cooking game's moments: each moment plays the pulse the content chose, a
// deposit's coins pulse once a streak, and nothing is felt without the component or with vibration off.
#include <gtest/gtest.h>

#include <vector>

#include "game/run/GameHaptics.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"

using platform::HapticType;
using Pulse = GameHaptics::Pulse;

namespace {

constexpr float kDt = 1.f / 60.f;

const std::vector<HapticType>& played(platform::Engine& e) {
  return platform::Services::of(e).recordedHaptics().played();
}

}  // namespace

TEST(GameHaptics, EachMomentPlaysItsChosenPulseAndNoneStaysStill) {
  platform::Engine engine;
  EXPECT_TRUE(played(engine).empty());
  GameHaptics::Play(&GameHaptics::toss);  // no binding in the scene: nothing
  GameHaptics::CoinLanded();
  EXPECT_TRUE(played(engine).empty());

  GameHaptics& h = engine.createObject("GameHaptics").addComponent<GameHaptics>();
  const struct {
    Pulse GameHaptics::*moment;
    Pulse pulse;
    HapticType felt;
  } cases[] = {
      {&GameHaptics::toss, Pulse::Selection, HapticType::Selection},
      {&GameHaptics::panLand, Pulse::Soft, HapticType::Soft},
      {&GameHaptics::coldDoor, Pulse::Rigid, HapticType::Rigid},
      {&GameHaptics::forkSteal, Pulse::Warning, HapticType::Warning},
      {&GameHaptics::highScore, Pulse::Heavy, HapticType::Heavy},
  };
  std::vector<HapticType> expected;
  for (const auto& c : cases) {
    h.*c.moment = c.pulse;
    GameHaptics::Play(c.moment);
    expected.push_back(c.felt);
    EXPECT_FALSE(GameHaptics::NameOf(c.moment).empty());
  }
  GameHaptics::Play(&GameHaptics::serve);  // left at None
  h.buttonTap = Pulse::Light;
  h.ButtonTap();
  expected.push_back(HapticType::Light);
  EXPECT_EQ(played(engine), expected);
  EXPECT_EQ(GameHaptics::NameOf(&GameHaptics::stackLand), "stackLand");
}

TEST(GameHaptics, CoinsCloserThanTheStreakGapPulseOnce) {
  platform::Engine engine;
  GameHaptics& h = engine.createObject("GameHaptics").addComponent<GameHaptics>();
  h.coinStreak = Pulse::Light;
  // A deposit's coins every 0.1 s, a pause of 0.5 s, then a second deposit's.
  for (int coin = 0; coin < 6; ++coin) {
    GameHaptics::CoinLanded();
    for (int f = 0; f < 6; ++f) engine.step(kDt);
  }
  EXPECT_EQ(played(engine).size(), 1u);
  for (int f = 0; f < 30; ++f) engine.step(kDt);
  GameHaptics::CoinLanded();
  GameHaptics::CoinLanded();
  EXPECT_EQ(played(engine), (std::vector<HapticType>{HapticType::Light, HapticType::Light}));
}

TEST(GameHaptics, VibrationOffIsFeltNowhere) {
  platform::Engine engine;
  GameHaptics& h = engine.createObject("GameHaptics").addComponent<GameHaptics>();
  h.toss = Pulse::Selection;
  h.coinStreak = Pulse::Light;
  h.buttonTap = Pulse::Selection;
  platform::Services::of(engine).setVibrationEnabled(false);
  GameHaptics::Play(&GameHaptics::toss);
  GameHaptics::CoinLanded();
  h.ButtonTap();
  EXPECT_TRUE(played(engine).empty());
}
