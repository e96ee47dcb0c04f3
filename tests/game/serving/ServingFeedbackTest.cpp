// Serving feedback played through a fixture level: the doneness and money texts after a meal lands, the
// label's mapping to colour and money, and the money flight into the wallet; the doneness panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/serving/CookingLevelPanelScript.h"
#include "game/support/LevelFixture.h"
#include "game/support/ServingScene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using gametest::LevelFixture;
using gametest::ServingScene;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr int kLandFrame = 30;  // frames from the deposit touch (its own frame counted) to the landing

void startRun(LevelFixture& f) {
  f.stepSeconds(0.3f);
  f.press(540.f);
}

/// Runs to the deposit touch, then to the frame the meal lands on its plate.
void runToLanding(LevelFixture& f) {
  for (int i = 0; i < 900 && f.gm->isGameStarted; ++i) f.step();
  ASSERT_FALSE(f.gm->isGameStarted) << "the run never reached the deposit area";
  f.step(kLandFrame - 1);
  ASSERT_EQ(f.gm->currentMeal.get(), nullptr) << "landed";
}

bool sameRgb(platform::Color a, platform::Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

/// Starts a money flight as the final service does: a routine of the run controller.
void payFlight(LevelFixture& f, int count) {
  platform::startRoutine(*f.gm, f.gm->CreateMoney(count));
}

}  // namespace

TEST(ServingFeedback, TheLandedLabelChoosesColourAndMoneyByItsExactText) {
  struct Case {
    float doorHeat;           // the meal's cooking value at the deposit (one door in each lane; 0: no door)
    const char* editedLabel;  // text the level writes on the status label before the deposit, or nullptr
    const char* label;
    bool positive;
    int money;
  };
  // Bands of the fixture: raw below 20, cooked 25..75 (MEDIUM below 50), burnt 80..100; good meal 10, bad 2.
  const Case cases[] = {
      {0.f, nullptr, "RAW!", false, 2},   {30.f, nullptr, "MEDIUM!", true, 10},
      {60.f, nullptr, "WELL!", true, 10}, {90.f, nullptr, "BURNT!", false, 2},
      {22.f, "BURNT", "BURNT", true, 10},  // in the gap the label stays as the level left it
      {22.f, "raw!", "raw!", true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LevelFixture f;
    f.build();
    ServingScene s(f);
    if (c.doorHeat != 0.f) {
      f.addDoor(c.doorHeat, 6.f, 1.5f);
      f.addDoor(c.doorHeat, 6.f, -1.5f);
    }
    s.addDepositArea(15.f);
    startRun(f);
    f.runUntilZ(8.f);
    ASSERT_FLOAT_EQ(f.mealValue(), c.doorHeat);
    if (c.editedLabel) f.statusLabel->text = c.editedLabel;
    runToLanding(f);

    const platform::Color expected =
        c.positive ? f.gm->mealPositiveCookingTextColor : f.gm->mealNegativeCookingTextColor;
    EXPECT_EQ(s.servingStatus->text, c.label);
    EXPECT_TRUE(sameRgb(s.servingStatus->color, expected));
    EXPECT_EQ(s.servingMoney->text, "$" + std::to_string(c.money));
    EXPECT_TRUE(sameRgb(s.servingMoney->color, expected));
    EXPECT_EQ(f.gm->collectedMoneyInLevel, c.money) << "counted for the level at once";
    EXPECT_EQ(s.storedMoney(), 0) << "the wallet grows only as icons arrive";
    f.stepSeconds(10.f);
    EXPECT_EQ(s.storedMoney(), c.money);
    EXPECT_EQ(s.wallet->text, std::to_string(c.money));
    EXPECT_TRUE(s.moneyIcons().empty());
  }
}

TEST(ServingFeedback, TextsRiseFadeInHoldFadeOutAndReturn) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  s.addDepositArea(15.f);
  const Vec2 home = s.servingMoney->object().anchoredPosition();
  const Vec2 statusHome = s.servingStatus->object().anchoredPosition();
  startRun(f);
  runToLanding(f);
  platform::Tweens& tweens = platform::Tweens::of(f.engine);
  EXPECT_TRUE(tweens.isTweening(s.servingMoney->object()));
  // The frame the meal lands in is drawn before the fade in makes its first step: the texts are
  // invisible in it, not at full colour for one frame.
  EXPECT_FLOAT_EQ(s.servingMoney->color.a, 0.f);
  EXPECT_FLOAT_EQ(s.servingStatus->color.a, 0.f);
  EXPECT_TRUE(sameRgb(s.servingMoney->color, f.gm->mealPositiveCookingTextColor) ||
              sameRgb(s.servingMoney->color, f.gm->mealNegativeCookingTextColor))
      << "in the result's colour";
  f.step(9);  // 0.15 s
  EXPECT_FLOAT_EQ(s.servingMoney->color.a, 1.f) << "faded in";
  EXPECT_FLOAT_EQ(s.servingStatus->color.a, 1.f);
  EXPECT_FLOAT_EQ(s.servingMoney->object().anchoredPosition().y, home.y) << "the rise waits 0.15 s";
  f.step(48);  // 0.95 s
  EXPECT_FLOAT_EQ(s.servingMoney->object().anchoredPosition().y, home.y + 100.f);
  EXPECT_FLOAT_EQ(s.servingStatus->object().anchoredPosition().y, statusHome.y + 100.f);
  EXPECT_FALSE(tweens.isTweening(s.servingMoney->object())) << "the guard covers the rise only";
  EXPECT_FLOAT_EQ(s.servingMoney->color.a, 1.f) << "held until 1.15 s";
  f.step(12);  // 1.15 s
  EXPECT_FLOAT_EQ(s.servingMoney->color.a, 1.f);
  f.step(9);  // 1.3 s
  EXPECT_FLOAT_EQ(s.servingMoney->color.a, 0.f);
  EXPECT_FLOAT_EQ(s.servingStatus->color.a, 0.f);
  EXPECT_EQ(s.servingMoney->object().anchoredPosition(), home) << "back where it started";
  EXPECT_EQ(s.servingStatus->object().anchoredPosition(), statusHome);
}

TEST(ServingFeedback, ZeroMoneyShowsDollarZeroCreatesNoIconsAndCreditsNothing) {
  LevelFixture f;
  f.config.mealBadCookedMoneyValue = 0;
  f.build();
  ServingScene s(f);
  s.addDepositArea(15.f);
  startRun(f);
  runToLanding(f);
  EXPECT_EQ(s.servingStatus->text, "RAW!");
  EXPECT_EQ(s.servingMoney->text, "$0");
  for (int i = 0; i < 600; ++i) {
    f.step();
    ASSERT_TRUE(s.moneyIcons().empty());
  }
  EXPECT_EQ(s.storedMoney(), 0);
  EXPECT_EQ(f.gm->collectedMoneyInLevel, 0);
  EXPECT_EQ(s.wallet->text, "0");
}

TEST(ServingFeedback, MoneyIsPaidOnlyWithAMoneyTextThatIsNotStillRising) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  f.step();
  // The status label reads "RAW!": a bad meal pays 2.
  f.gm->OpenStatusAndMoneyText();
  EXPECT_EQ(f.gm->collectedMoneyInLevel, 2);
  f.step(30);  // 0.5 s: the money text still rises
  s.servingMoney->text = "unchanged";
  f.gm->OpenStatusAndMoneyText();
  EXPECT_EQ(f.gm->collectedMoneyInLevel, 2) << "text, icons and credit skipped";
  EXPECT_EQ(s.servingMoney->text, "unchanged");
  f.step(30);  // 1.0 s: risen, the fade out still pending
  f.gm->OpenStatusAndMoneyText();
  EXPECT_EQ(f.gm->collectedMoneyInLevel, 4);
  EXPECT_EQ(s.servingMoney->text, "$2");
  f.stepSeconds(10.f);
  EXPECT_EQ(s.storedMoney(), 4);
}

TEST(ServingFeedback, FirstIconOnTheSpawnPointOthersScatteredWithin20AndEveryUnitArrives) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  f.step();
  const Vec2 spawn = s.moneyRef->anchoredPosition();
  payFlight(f, 10);
  EXPECT_EQ(f.gm->collectedMoneyInLevel, 10) << "in the frame the flight starts";
  std::map<uint32_t, Vec2> firstSeen;  // icon id -> where it appeared
  std::vector<uint32_t> order;
  int lastCreditFrame = -1;
  int credited = 0;
  for (int frame = 0; frame < 600; ++frame) {
    for (SceneObject* icon : s.moneyIcons()) {
      if (firstSeen.emplace(icon->id().slot, icon->anchoredPosition()).second) {
        order.push_back(icon->id().slot);
        EXPECT_EQ(icon->parent(), s.moneyRef->parent());
        EXPECT_TRUE(icon->activeSelf());
      }
    }
    f.step();
    // The wallet label, written first thing every frame, shows what the previous frame left.
    EXPECT_EQ(s.wallet->text, std::to_string(credited));
    if (s.storedMoney() != credited) {
      EXPECT_EQ(s.storedMoney(), credited + 1) << "one unit per arriving icon";
      credited = s.storedMoney();
      lastCreditFrame = frame + 1;
    }
  }
  ASSERT_EQ(order.size(), 10u);
  EXPECT_EQ(firstSeen[order[0]], spawn) << "the first icon lies exactly on the spawn point";
  bool scattered = false;
  for (std::size_t i = 1; i < order.size(); ++i) {
    const Vec2 p = firstSeen[order[i]];
    EXPECT_LE(std::fabs(p.x - spawn.x), 20.f);
    EXPECT_LE(std::fabs(p.y - spawn.y), 20.f);
    scattered = scattered || p != spawn;
  }
  EXPECT_TRUE(scattered);
  EXPECT_EQ(credited, 10);
  EXPECT_LE(lastCreditFrame * gametest::kDt, 0.75f + 0.1f + 15.f / 10.f + 1e-4f);
  EXPECT_TRUE(s.moneyIcons().empty()) << "icons are destroyed on arrival";
}

// The icons of a flight come every 0.75 / count s whatever the frame rate, so the last unit of a
// 32-icon flight is credited within 0.75 + 0.1 + 15 / 32 s at 30, 60 and 120 frames a second.
TEST(ServingFeedback, AFlightLandsItsLastUnitWithinItsBoundAtAnyFrameRate) {
  constexpr int kCount = 32;
  for (const int fps : {30, 60, 120}) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    LevelFixture f;
    f.build();
    ServingScene s(f);
    f.step();
    const float dt = 1.f / static_cast<float>(fps);
    const double start = f.engine.time().time;
    payFlight(f, kCount);
    double lastCredit = -1.0;
    for (int i = 0; i < 3 * fps && s.storedMoney() < kCount; ++i) {
      f.engine.step(dt);
      if (s.storedMoney() == kCount) lastCredit = f.engine.time().time - start;
    }
    ASSERT_EQ(s.storedMoney(), kCount);
    EXPECT_LE(lastCredit, 0.75 + 0.1 + 15.0 / kCount + 1e-4);
  }
}

TEST(ServingFeedback, OverlappingFlightsCreditExactlyTheirCountsAndTheBarPulsesOnceAtATime) {
  struct Case {
    int first, second, gapFrames;
  };
  const Case cases[] = {{7, 5, 3}, {1, 30, 0}, {25, 25, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
    LevelFixture f;
    f.build();
    ServingScene s(f);
    f.prefs().setInt(GameKeys::kMoney, 3);
    f.step();
    payFlight(f, c.first);
    f.step(c.gapFrames);
    payFlight(f, c.second);
    EXPECT_EQ(f.gm->collectedMoneyInLevel, c.first + c.second);
    platform::Tweens& tweens = platform::Tweens::of(f.engine);
    int maxBarTweens = 0;
    for (int i = 0; i < 60 * 17; ++i) {
      f.step();
      maxBarTweens = std::max(maxBarTweens, tweens.countOf(*s.moneyBar));
    }
    EXPECT_EQ(s.storedMoney(), 3 + c.first + c.second);
    EXPECT_EQ(maxBarTweens, 1) << "the money bar pulses at most once at a time";
    EXPECT_TRUE(s.moneyIcons().empty());
    EXPECT_EQ(s.moneyBar->localScale(), Vec3(1.f)) << "the bar is back at its size";
  }
}

TEST(ServingFeedback, ASingleIconRestsFiveSecondsThenFliesForTen) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  f.step();
  payFlight(f, 1);
  f.stepSeconds(15.f);
  EXPECT_EQ(s.storedMoney(), 0) << "not before 0.1 + 5 + 10 s";
  ASSERT_EQ(s.moneyIcons().size(), 1u);
  f.stepSeconds(0.2f);
  EXPECT_EQ(s.storedMoney(), 1);
  EXPECT_TRUE(s.moneyIcons().empty());
}

TEST(CookingLevelPanel, NamesTheDonenessInQuartersAndSlidesIn) {
  LevelFixture f;
  f.build();
  SceneObject& panel = f.engine.createObject("CookingLevelPanel");
  panel.setPosition(Vec3(10.f, 5.f, 0.f));
  SceneObject& textObj = f.engine.createObject("CookingLevelText", &panel);
  auto& text = textObj.addComponent<platform::TextLabel>();
  auto& script = panel.addComponent<CookingLevelPanelScript>();
  script.cookingLevelText = &text;
  panel.setActive(false);
  f.step();
  ASSERT_EQ(script.gameManScr.get(), f.gm);
  const platform::Color pos = f.gm->mealPositiveCookingTextColor;
  const platform::Color neg = f.gm->mealNegativeCookingTextColor;

  struct Case {
    float value;
    const char* text;  // nullptr: unchanged
    bool positive;
  };
  // Cooked band 25..75 in quarters of 12.5.
  const Case cases[] = {
      {0.f, "RAW!", false},         {19.9f, "RAW!", false},  {22.f, nullptr, false},
      {25.f, "RARE!", true},        {37.4f, "RARE!", true},  {37.5f, "MEDIUM RARE!", true},
      {50.f, "MEDIUM WELL!", true}, {62.5f, "WELL!", true},  {74.9f, "WELL!", true},
      {77.f, nullptr, true},        {80.f, "BURNT!", false}, {100.f, "BURNT!", false},
  };
  std::string lastText = "start";
  platform::Color lastColor = platform::Color(0.5f, 0.5f, 0.5f, 1.f);
  text.text = lastText;
  text.color = lastColor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Vec3 before = panel.position();
    const Vec3 scale = panel.localScale();
    script.ActivateCookingLevelPanel(c.value);
    EXPECT_TRUE(panel.activeSelf());
    if (c.text) {
      lastText = c.text;
      lastColor = c.positive ? pos : neg;
    }
    EXPECT_EQ(text.text, lastText);
    EXPECT_TRUE(sameRgb(text.color, lastColor));
    script.ActivateCookingLevelPanel(c.value);  // still moving: refused
    f.step(24);                                 // 0.4 s
    EXPECT_NEAR(panel.position().x, before.x - 8.f, 1e-4f);
    f.step(12);  // 0.2 s
    EXPECT_NEAR(panel.position().y, before.y - 1.f, 1e-4f) << "one call moves it once";
    f.step(13);  // the pulse, there and back
    EXPECT_EQ(panel.localScale(), scale);
  }
}

// The player taps next (or the game quits) while icons still fly: the units they carry are not lost with
// the scene; the wallet ends with every unit the flights paid, exactly once.
TEST(ServingFeedback, UnitsStillInFlightReachTheWalletWhenTheLevelGoes) {
  struct Case {
    const char* how;
    float secondsBeforeLeaving;
    bool quit;
  };
  const Case cases[] = {{"scene unloaded mid-flight", 1.6f, false},
                        {"scene unloaded before any arrival", 0.2f, false},
                        {"application quit mid-flight", 1.6f, true}};
  // Going to the background mid-flight: the wallet holds every unit before the store is committed; if
  // the app comes back, the icons go on crediting theirs and the total is still paid exactly once.
  enum class After { Killed, Back, BackThenLeft };
  for (const After after : {After::Killed, After::Back, After::BackThenLeft}) {
    SCOPED_TRACE(after == After::Killed ? "killed in the background"
                 : after == After::Back ? "back from the background"
                                        : "back from the background, then the level goes mid-flight");
    LevelFixture f;
    f.build();
    ServingScene s(f);
    f.prefs().setInt(GameKeys::kMoney, 3);
    f.step();
    payFlight(f, 12);
    f.stepSeconds(1.6f);
    ASSERT_LT(s.storedMoney(), 3 + 12) << "icons are still flying";
    f.engine.applicationPause(true);
    EXPECT_EQ(s.storedMoney(), 3 + 12) << "what the commit on pause writes";
    if (after == After::Killed) {
      f.engine.applicationQuit();
      f.engine.unloadSceneObjects();
    } else {
      f.engine.applicationPause(false);
      EXPECT_LT(s.storedMoney(), 3 + 12) << "the flight pays the rest itself";
      if (after == After::Back) {
        f.stepSeconds(3.f);
      } else {
        f.stepSeconds(0.1f);
        ASSERT_LT(s.storedMoney(), 3 + 12) << "icons are still flying";
        f.engine.unloadSceneObjects();
      }
    }
    EXPECT_EQ(f.prefs().getInt(GameKeys::kMoney), 3 + 12);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    LevelFixture f;
    f.build();
    ServingScene s(f);
    f.prefs().setInt(GameKeys::kMoney, 3);
    f.step();
    payFlight(f, 12);
    f.stepSeconds(c.secondsBeforeLeaving);
    const int arrived = s.storedMoney() - 3;
    EXPECT_LT(arrived, 12) << "icons are still flying";
    if (c.quit) f.engine.applicationQuit();
    f.engine.unloadSceneObjects();
    EXPECT_EQ(f.prefs().getInt(GameKeys::kMoney), 3 + 12);
  }
}
