// The run controller played through a level fixture: the touch surface, swipes and tosses, new meals,
// the doneness label, the needle, and the level start's reading of the stored values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/final/FinalScoreScript.h"
#include "game/run/DoorScript.h"
#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/run/MealScript.h"
#include "game/run/PanScript.h"
#include "game/support/LevelFixture.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using gametest::LevelFixture;
using platform::Tweens;

namespace {

/// Pixels per frame that move the pointer by `units` world units.
float px(float units) {
  return units * gametest::kPixelsPerUnit;
}

/// A started run: the touch surface is open and the first press has been made.
void startRun(LevelFixture& f) {
  f.stepSeconds(0.3f);
  f.press(540.f);
}

/// +1 when the dragged direction tosses the meal towards the other pan.
float towardsOtherPan(const LevelFixture& f) {
  return f.mealLocalX() < 0.f ? 1.f : -1.f;
}

int mealCount(LevelFixture& f) {
  int n = 0;
  for (platform::SceneObject* c : f.mealsRoot->children())
    if (c->activeSelf() && c->getComponent<MealScript>()) ++n;
  return n;
}

}  // namespace

TEST(RunController, PressBeforeTheTouchSurfaceOpensStartsNothing) {
  LevelFixture f;
  f.build();
  f.step();
  EXPECT_FALSE(f.touchImage->activeSelf());
  f.press(540.f);
  f.release();
  EXPECT_FALSE(f.gm->isGameStarted);
  const float z = f.player->position().z;
  f.stepSeconds(0.25f);
  EXPECT_TRUE(f.touchImage->activeSelf());
  EXPECT_EQ(f.player->position().z, z) << "the cook stands still until the first press";
  f.press(540.f);
  EXPECT_TRUE(f.gm->isGameStarted);
  f.step(10);
  EXPECT_GT(f.player->position().z, z);
}

TEST(RunController, FirstPressHidesTheHintsAndShowsTheStatusLabel) {
  LevelFixture f;
  f.currentLevel = 2;
  f.build();
  f.step();
  EXPECT_EQ(f.statusPanel->localScale(), platform::Vec3(0.f)) << "hidden until the first press";
  EXPECT_TRUE(f.upgradeBar->activeSelf()) << "shown from the second level on";
  EXPECT_EQ(f.statusLabel->text, "RAW!");
  startRun(f);
  f.stepSeconds(0.2f);
  EXPECT_FALSE(f.upgradeBar->activeSelf());
  EXPECT_FALSE(f.gm->tutorialText->activeSelf());
  EXPECT_FALSE(f.gm->sliderImage->activeSelf());
  EXPECT_EQ(f.statusPanel->localScale(), platform::Vec3(1.f));
}

TEST(RunController, UpgradeBarIsHiddenOnTheFirstLevel) {
  LevelFixture f;
  f.currentLevel = 1;
  f.build();
  f.step();
  EXPECT_FALSE(f.upgradeBar->activeSelf());
}

TEST(RunController, CreationSetsTheTweenPoolAndCancelsRunningTweens) {
  LevelFixture f;
  platform::SceneObject& leftover = f.engine.createObject("Leftover");
  bool completed = false;
  Tweens::of(f.engine).moveX(leftover, 5.f, 0.5f).onComplete([&] { completed = true; });
  f.build();
  EXPECT_EQ(Tweens::of(f.engine).capacity(), 1200);
  f.stepSeconds(1.f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(leftover.position().x, 0.f);
}

TEST(RunController, SmallPointerMovesNeverToss) {
  LevelFixture f;
  f.build();
  startRun(f);
  const float side = f.mealLocalX();
  const float dir = towardsOtherPan(f);
  // 0.019 world units a frame for two seconds: far across the screen, never a toss.
  for (int i = 0; i < 120; ++i) f.dragBy(dir * px(0.019f));
  EXPECT_EQ(f.mealLocalX(), side);
  // Just past the threshold in one frame tosses.
  f.dragBy(dir * px(0.021f));
  f.stepSeconds(0.3f);
  EXPECT_EQ(f.mealLocalX(), -side);
}

TEST(RunController, OneLongSwipeTossesOnceAndOnlyTowardsTheOtherPan) {
  LevelFixture f;
  f.build();
  startRun(f);
  const float side = f.mealLocalX();
  const float dir = towardsOtherPan(f);
  int flips = 0;
  float last = side;
  for (int i = 0; i < 60; ++i) {  // one second of swiping the same way
    f.dragBy(dir * px(0.05f));
    if (f.mealLocalX() * last < 0.f) ++flips;
    if (f.mealLocalX() != 0.f) last = f.mealLocalX();
  }
  EXPECT_EQ(flips, 1);
  EXPECT_FLOAT_EQ(f.mealLocalX(), -side) << "landed on the other pan's template";
  // Turning back tosses it back.
  for (int i = 0; i < 30; ++i) f.dragBy(-dir * px(0.05f));
  EXPECT_FLOAT_EQ(f.mealLocalX(), side);
}

TEST(RunController, TossFlightIsTwoLegsWithASpinAndBouncesTheSourcePan) {
  LevelFixture f;
  f.build();
  startRun(f);
  platform::SceneObject& meal = *f.meal();
  const float dir = towardsOtherPan(f);
  PanScript& source = f.mealLocalX() > 0.f ? *f.panRight : *f.panLeft;
  const float panY = source.object().localPosition().y;
  const float mealY = meal.localPosition().y;
  f.dragBy(dir * px(0.05f));  // the toss starts in this frame
  float top = mealY, zAtTop = 0.f, panTop = panY;
  for (int i = 0; i < 20; ++i) {
    f.step();
    if (meal.localPosition().y > top) {
      top = meal.localPosition().y;
      zAtTop = meal.localPosition().z;
    }
    panTop = std::max(panTop, source.object().localPosition().y);
  }
  EXPECT_NEAR(top, mealY + 2.5f, 1e-4f) << "first leg: up 2.5 over the midpoint";
  EXPECT_NEAR(zAtTop, 1.f, 1e-4f);
  EXPECT_NEAR(panTop, panY + 0.75f, 0.1f) << "the source pan bounces 0.75 up (sampled per frame) and back";
  EXPECT_FALSE(Tweens::of(f.engine).isTweening(meal));
  EXPECT_FLOAT_EQ(source.object().localPosition().y, panY);
  EXPECT_NEAR(std::fabs(meal.localEulerAngles().z - 180.f), 0.f, 0.5f) << "half a turn about the meal's axis";
}

TEST(RunController, SwipesDuringAFlightAreIgnoredAndTheReferencePointFollows) {
  LevelFixture f;
  f.build();
  startRun(f);
  const float side = f.mealLocalX();
  const float dir = towardsOtherPan(f);
  f.dragBy(dir * px(0.05f));
  // Back and forth during the flight: nothing, and the meal lands where the first toss sends it.
  for (int i = 0; i < 6; ++i) f.dragBy(-dir * px(0.05f));
  f.step(10);
  EXPECT_FLOAT_EQ(f.mealLocalX(), -side);
  // The reference point kept following: a move below the threshold now does nothing, although the
  // pointer is far from where the press began.
  f.dragBy(-dir * px(0.01f));
  f.step(20);
  EXPECT_FLOAT_EQ(f.mealLocalX(), -side);
}

TEST(RunController, NewMealDropsIntoAPanAndSwipesWaitForTheDrop) {
  LevelFixture f;
  f.build();
  startRun(f);
  f.addTrigger("DepositNewMeal", f.player->position().z + 1.f);
  platform::SceneObject* old = f.meal();
  int frames = 0;
  while (f.meal() == old && frames++ < 120) f.step();
  ASSERT_NE(f.meal(), old) << "the new-meal trigger drops a new meal";
  platform::SceneObject& meal = *f.meal();
  EXPECT_TRUE(Tweens::of(f.engine).isTweening(meal));
  const float side = f.mealLocalX();
  const float dir = towardsOtherPan(f);
  // The drop takes 0.225 s (grow 0.075 s, then fall 0.15 s): a swipe within it is ignored.
  f.dragBy(dir * px(0.05f));
  f.step(3);
  f.dragBy(dir * px(0.05f));
  EXPECT_FALSE(Tweens::of(f.engine).isTweening(meal) && f.mealLocalX() * side < 0.f);
  f.stepSeconds(0.25f);
  EXPECT_FALSE(Tweens::of(f.engine).isTweening(meal));
  EXPECT_FLOAT_EQ(f.mealLocalX(), side) << "swipes made during the drop did not toss";
  f.dragBy(dir * px(0.05f));
  f.stepSeconds(0.3f);
  EXPECT_FLOAT_EQ(f.mealLocalX(), -side);
  EXPECT_EQ(f.statusPanel->localScale(), platform::Vec3(0.73f));
}

TEST(RunController, SwipeDuringADoorPulseIsIgnored) {
  LevelFixture f;
  f.build();
  startRun(f);
  const float laneX = f.meal()->position().x;
  const float doorZ = f.player->position().z + 1.5f;
  f.addDoor(10.f, doorZ, laneX);
  platform::SceneObject& meal = *f.meal();
  while (f.mealValue() == 0.f && f.player->position().z < doorZ + 2.f) f.step();
  ASSERT_FLOAT_EQ(f.mealValue(), 10.f);
  ASSERT_TRUE(Tweens::of(f.engine).isTweening(meal)) << "the meal pulses as it passes the door";
  const float side = f.mealLocalX();
  const float dir = towardsOtherPan(f);
  f.dragBy(dir * px(0.05f));
  f.stepSeconds(0.3f);
  EXPECT_FLOAT_EQ(f.mealLocalX(), side);
  f.dragBy(dir * px(0.05f));
  f.stepSeconds(0.3f);
  EXPECT_FLOAT_EQ(f.mealLocalX(), -side);
}

TEST(RunController, DonenessLabelBandsGapsAndOnePulsePerChange) {
  LevelFixture f;
  f.build();
  startRun(f);
  f.stepSeconds(0.2f);
  struct Case {
    float value;
    const char* text;
    bool pulse;
    int colour = 0;  // +1 the positive colour, -1 the negative one (0: as the bands below say)
  };
  // Bands of the fixture: raw below 20, cooked [25, 75) split at 50, burnt [80, 100]. The rows at 20, 25
  // and 75 stand exactly on an edge: 20 and 75 are in no band (the label and its colour stay), 25 is cooked.
  const Case cases[] = {
      {0.f, "RAW!", false},        {22.f, "RAW!", false},  // a gap keeps the old text
      {30.f, "MEDIUM!", true},     {49.f, "MEDIUM!", false},    {50.f, "WELL!", true},
      {74.f, "WELL!", false},      {77.f, "WELL!", false},  // gap
      {80.f, "BURNT!", true},      {100.f, "BURNT!", false},    {23.f, "BURNT!", false},
      {20.f, "BURNT!", false, -1}, {75.f, "BURNT!", false, -1}, {10.f, "RAW!", false},
      {25.f, "MEDIUM!", true, +1}, {60.f, "WELL!", true},
  };
  const platform::Color positive = f.gm->mealPositiveCookingTextColor;
  const platform::Color negative = f.gm->mealNegativeCookingTextColor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    f.mealScript()->mealValue = c.value;
    f.step();
    EXPECT_EQ(f.statusLabel->text, c.text);
    EXPECT_EQ(Tweens::of(f.engine).isTweening(*f.statusPanel), c.pulse);
    if (c.pulse) {
      EXPECT_EQ(Tweens::of(f.engine).countOf(*f.statusPanel), 1) << "one pulse";
    }
    if (c.colour != 0) {
      EXPECT_EQ(f.statusLabel->color, c.colour > 0 ? positive : negative);
    }
    if (std::string(c.text) == "MEDIUM!" || std::string(c.text) == "WELL!") {
      if (c.value >= 25.f && c.value < 75.f) {
        EXPECT_EQ(f.statusLabel->color, positive);
      }
    } else if (c.value < 20.f || c.value >= 80.f) {
      EXPECT_EQ(f.statusLabel->color, negative);
    }
    f.stepSeconds(0.3f);  // the pulse is over
    EXPECT_EQ(f.statusLabel->text, c.text);
    EXPECT_FALSE(Tweens::of(f.engine).isTweening(*f.statusPanel)) << "staying in a band does not pulse again";
  }
}

// Two changes of the label within one pulse (0.25 s): the second pulse grows from the rest scale, not
// from where the first had got to, so the label comes back to rest at its size; after a new meal too,
// where it rests at the new-meal scale.
TEST(RunController, QuickChangesOfTheLabelLeaveItAtItsRestScale) {
  for (const bool afterNewMeal : {false, true}) {
    SCOPED_TRACE(afterNewMeal ? "after a new meal" : "first meal");
    LevelFixture f;
    f.build();
    startRun(f);
    f.stepSeconds(0.2f);
    platform::Vec3 rest = f.gm->mealStatusTextScaleTemp;
    if (afterNewMeal) {
      f.gm->SetNewRawMealToCurrentMeal();
      f.stepSeconds(0.3f);
      rest = platform::Vec3(0.73f);
    }
    ASSERT_NEAR(f.statusPanel->localScale().x, rest.x, 1e-5f);
    for (const float value : {30.f, 60.f, 35.f}) {  // MEDIUM!, WELL!, MEDIUM! four frames apart
      f.mealScript()->mealValue = value;
      f.step(4);
      EXPECT_EQ(Tweens::of(f.engine).countOf(*f.statusPanel), 1) << "one pulse at a time";
    }
    EXPECT_LE(f.statusPanel->localScale().x, rest.x * 1.2f + 1e-4f) << "never above one pulse";
    f.stepSeconds(0.4f);
    EXPECT_FALSE(Tweens::of(f.engine).isTweening(*f.statusPanel));
    EXPECT_NEAR(f.statusPanel->localScale().x, rest.x, 1e-5f);
    EXPECT_NEAR(f.statusPanel->localScale().y, rest.y, 1e-5f);
  }
}

TEST(RunController, MediumToWellThroughADoorPulsesTheLabelOnce) {
  LevelFixture f;
  f.build();
  startRun(f);
  f.stepSeconds(0.2f);
  const float laneX = f.meal()->position().x;
  f.mealScript()->mealValue = 40.f;
  f.step();
  ASSERT_EQ(f.statusLabel->text, "MEDIUM!");
  f.stepSeconds(0.3f);
  f.addDoor(15.f, f.player->position().z + 2.f, laneX);
  int pulsesStarted = 0;
  bool wasPulsing = false;
  for (int i = 0; i < 90; ++i) {
    f.step();
    const bool pulsing = Tweens::of(f.engine).isTweening(*f.statusPanel);
    if (pulsing && !wasPulsing) ++pulsesStarted;
    wasPulsing = pulsing;
  }
  EXPECT_FLOAT_EQ(f.mealValue(), 55.f);
  EXPECT_EQ(f.statusLabel->text, "WELL!");
  EXPECT_EQ(pulsesStarted, 1);
}

TEST(RunController, NeedleFollowsTheCookingValue) {
  LevelFixture f;
  f.build();
  startRun(f);
  const float laneX = f.meal()->position().x;
  float z = f.player->position().z;
  struct Case {
    float door;
    float needleY;
  };
  // value 0 -> -140, full scale (100) -> +140.
  const Case cases[] = {{50.f, 0.f}, {25.f, 70.f}, {40.f, 140.f}, {-75.f, -70.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.door);
    z += 3.f;
    f.addDoor(c.door, z, laneX);
    f.runUntilZ(z + 0.5f);
    f.stepSeconds(0.3f);
    EXPECT_NEAR(f.needle->localPosition().y, c.needleY, 1e-3f);
  }
  // With no meal in play the needle goes to the bottom.
  f.engine.destroy(*f.meal());
  f.step();
  f.gm->SetMealNeedle();
  f.stepSeconds(0.2f);
  EXPECT_FLOAT_EQ(f.needle->localPosition().y, -140.f);
}

TEST(RunController, StoredHighScoreMarksItsRow) {
  for (int stored : {0, 3}) {
    SCOPED_TRACE(stored);
    LevelFixture f;
    f.prefs().setInt(GameKeys::kHighScore, stored);
    f.build();
    f.step();
    for (int i = 0; i < f.scoreRows; ++i) {
      auto* row = f.scoreRowObjects[static_cast<std::size_t>(i)]->getComponent<FinalScoreScript>();
      const bool marked = row->statusText->object().activeSelf();
      EXPECT_EQ(marked, stored != 0 && i == stored) << "row " << i;
      if (marked) {
        EXPECT_EQ(row->statusText->text, "High Score!");
      }
    }
  }
}

TEST(RunController, StoredValuesPastTheContentFallBackWithOneWarning) {
  struct Case {
    const char* key;
    int stored;
  };
  // A shipped update with fewer score rows or fewer meal kinds than the player's store names.
  const Case cases[] = {{GameKeys::kHighScore, 9},
                        {GameKeys::kHighScore, -2},
                        {GameKeys::kCurrentMealIndex, 7},
                        {GameKeys::kCurrentMealIndex, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
    LevelFixture f;
    f.prefs().setInt(c.key, c.stored);
    platform::LogCapture logs;
    f.build();
    f.step();
    int warnings = 0;
    for (const auto& line : logs.lines())
      if (line.level == platform::LogLevel::Warning && line.text.find(c.key) != std::string::npos) ++warnings;
    if (std::string(c.key) == GameKeys::kCurrentMealIndex) {
      EXPECT_EQ(f.gm->currentMealIndex, 0);
      ASSERT_NE(f.meal(), nullptr);
      EXPECT_EQ(f.meal()->name().rfind("Steak", 0), 0u) << f.meal()->name();
    }
    EXPECT_EQ(warnings, 1);
    for (platform::SceneObject* row : f.scoreRowObjects)
      EXPECT_FALSE(row->getComponent<FinalScoreScript>()->statusText->object().activeSelf());
    EXPECT_EQ(f.prefs().getInt(c.key), c.stored) << "the stored value is left as it is";
    startRun(f);  // and the level plays
    EXPECT_TRUE(f.gm->isGameStarted);
  }
}

TEST(RunController, ProgressionEntryPastTheListResetsTheKindAndTheEntry) {
  for (const int past : {6, 4}) {  // the fixture has 4 entries: 4 is the first index past the list
    SCOPED_TRACE(past);
    LevelFixture f;
    f.prefs().setInt(GameKeys::kProgressionImageIndex, past);
    f.prefs().setInt(GameKeys::kCurrentMealIndex, 2);
    f.build();
    f.step();
    EXPECT_EQ(f.prefs().getInt(GameKeys::kProgressionImageIndex), 0);
    EXPECT_EQ(f.prefs().getInt(GameKeys::kCurrentMealIndex), 0);
    EXPECT_EQ(f.gm->currentMealIndex, 0);
    EXPECT_EQ(f.prefs().getInt(GameKeys::kAllMealsUnlocked), 0);
  }
  {
    LevelFixture f;
    f.prefs().setInt(GameKeys::kProgressionImageIndex, 3);  // the last entry
    f.prefs().setInt(GameKeys::kCurrentMealIndex, 3);
    f.build();
    f.step();
    EXPECT_EQ(f.prefs().getInt(GameKeys::kProgressionImageIndex), 3);
    EXPECT_EQ(f.prefs().getInt(GameKeys::kAllMealsUnlocked), 1);
    EXPECT_EQ(f.gm->currentMealIndex, 3);
    EXPECT_EQ(f.meal()->name().rfind("Egg", 0), 0u);
  }
}

TEST(RunController, FixedMealSceneUsesItsOwnKind) {
  LevelFixture f;
  f.prefs().setInt(GameKeys::kCurrentMealIndex, 1);
  f.build();
  f.gm->cpiScene = true;
  f.gm->currentMealType = MealType::pizza;
  f.step();
  EXPECT_EQ(f.gm->currentMealIndex, 2);
  EXPECT_EQ(f.meal()->name().rfind("Pizza", 0), 0u);
  EXPECT_EQ(mealCount(f), 1);
}
