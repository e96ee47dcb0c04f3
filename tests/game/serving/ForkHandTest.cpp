// Fork hands played through a fixture level: the idle wobble, thefts from the final-game stacks by side,
// an empty stack, two hands on one side, and the bonus count panel's single pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/run/GameManager.h"
#include "game/serving/ForkHandScript.h"
#include "game/support/LevelFixture.h"
#include "game/support/ServingScene.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using gametest::ForkHand;
using gametest::LevelFixture;
using gametest::ServingScene;
using platform::SceneObject;
using platform::Vec3;

namespace {

// The theft test puts its trigger at this z and its hands at 16 to 20, so the stacks exist before
// a hand is reached.
constexpr float kFinishZ = 10.f;

/// An angle in (-180, 180].
float signedAngle(float deg) {
  // With the wrapped angle in 0 to 360, 355 becomes -5 while 180 stays 180, so a swing to either
  // side of rest compares as a plain signed number.
  const float a = platform::wrapDegrees(deg);
  return a > 180.f ? a - 360.f : a;
}

float signedZ(const SceneObject& o) { return signedAngle(o.eulerAngles().z); }

void startRun(LevelFixture& f) {
  f.stepSeconds(0.3f);
  f.press(540.f);
  f.release();
}

}  // namespace

TEST(ForkHand, IdleHandsWobbleFiveDegreesTowardsTheirSideAndBack) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  // No run is started in this test, so nothing reaches the hands and only the idle motion acts on
  // them.
  ForkHand right = s.addForkHand(3.f, 200.f);
  ForkHand left = s.addForkHand(-3.f, 200.f);
  ForkHand centre = s.addForkHand(0.f, 200.f);
  f.step();
  EXPECT_EQ(right.circle->parent(), right.hand->parent()) << "the marker no longer swings with the hand";
  // Starting every extreme at 0 means rightMin can only go below zero if the hand really swings to
  // the wrong side, and leftMax likewise above it.
  float rightMax = 0.f, rightMin = 0.f, leftMax = 0.f, leftMin = 0.f, centreAbs = 0.f;
  for (int i = 0; i < 60 * 5; ++i) {
    f.step();
    rightMax = std::max(rightMax, signedZ(*right.hand));
    rightMin = std::min(rightMin, signedZ(*right.hand));
    leftMax = std::max(leftMax, signedZ(*left.hand));
    leftMin = std::min(leftMin, signedZ(*left.hand));
    centreAbs = std::max(centreAbs, std::fabs(signedZ(*centre.hand)));
  }
  EXPECT_NEAR(rightMax, 5.f, 1e-2f);
  EXPECT_GE(rightMin, -1e-3f);
  EXPECT_NEAR(leftMin, -5.f, 1e-2f);
  EXPECT_LE(leftMax, 1e-3f);
  EXPECT_EQ(centreAbs, 0.f) << "a hand on the centre line keeps still";
  EXPECT_FALSE(right.script->isTriggered);
}

TEST(ForkHand, HandsStealTheTopMealOfTheirOwnSideAndTheCountPanelPulsesOnce) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  f.addTrigger("Finish", kFinishZ);
  // Right hands 0.1 s apart (the cook runs 6 units a second), a left hand later.
  ForkHand right1 = s.addForkHand(1.5f, 16.f);
  ForkHand right2 = s.addForkHand(1.5f, 16.6f);
  // At 6 units a second the 3.4 units from the second right hand take about 0.57 s, well past the
  // 0.2 s in which a further theft adds no pulse.
  ForkHand left = s.addForkHand(-1.5f, 20.f);
  startRun(f);
  f.runUntilZ(kFinishZ + 1.f);
  ASSERT_TRUE(f.gm->isFinalGameStarted);
  // Half a second adds about 3 units, to roughly z 14: the stacks have time to fill and the first
  // hand at 16 is still ahead.
  f.stepSeconds(0.5f);
  ASSERT_EQ(f.gm->RightMealList.size(), 2u);
  ASSERT_EQ(f.gm->LeftMealList.size(), 1u);
  EXPECT_EQ(s.bonusCount->text, "3");
  // Later meals sit at higher indices, so the last one is the top. The pointers are taken now
  // because the thefts empty both lists.
  SceneObject* rightTop = f.gm->RightMealList[1].get();
  SceneObject* rightBottom = f.gm->RightMealList[0].get();
  SceneObject* leftTop = f.gm->LeftMealList[0].get();
  const Vec3 panelScale(1.f);
  ASSERT_EQ(s.bonusCountPanel->localScale(), panelScale);

  platform::Tweens& tweens = platform::Tweens::of(f.engine);
  // A text is logged only when it changes between frames, so two decrements within one frame would
  // leave a gap in the sequence.
  std::vector<std::string> shown{s.bonusCount->text};
  float peak = 0.f;
  float right1Before = 0.f, right1AtTheft = 0.f;
  int pulsesStarted = 0;
  bool panelWasTweening = false;
  for (int i = 0; i < 60 * 3; ++i) {
    const bool wasTriggered = right1.script->isTriggered;
    // Frozen once the hand triggers, this keeps the angle read before the step of the strike, from
    // which the final swing is worked out.
    if (!wasTriggered) right1Before = signedZ(*right1.hand);
    f.step();
    if (!wasTriggered && right1.script->isTriggered) right1AtTheft = right1Before;
    if (s.bonusCount->text != shown.back()) shown.push_back(s.bonusCount->text);
    peak = std::max(peak, s.bonusCountPanel->localScale().x);
    const bool tweening = tweens.isTweening(*s.bonusCountPanel);
    // Only a change from idle to tweening counts as a start. A second tween laid over a running
    // one would not show here, which is why the number of tweens is checked as well.
    if (tweening && !panelWasTweening) ++pulsesStarted;
    panelWasTweening = tweening;
    EXPECT_LE(tweens.countOf(*s.bonusCountPanel), 1);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"})) << "every theft shows its decrement";
  EXPECT_EQ(f.gm->bonusMealCount, 0);
  EXPECT_EQ(pulsesStarted, 2) << "the second right theft came within 0.2 s of the first: no second pulse";
  EXPECT_LE(peak, 1.25f + 1e-5f);
  EXPECT_EQ(s.bonusCountPanel->localScale(), panelScale);
  EXPECT_TRUE(f.gm->RightMealList.empty());
  EXPECT_TRUE(f.gm->LeftMealList.empty());

  // Each hand holds the meal that was on top of its side's stack when it struck.
  EXPECT_EQ(rightTop->parent(), right1.placeHolder->parent());
  EXPECT_EQ(rightBottom->parent(), right2.placeHolder->parent());
  EXPECT_EQ(leftTop->parent(), left.placeHolder->parent());
  EXPECT_EQ(rightTop->localPosition(), right1.placeHolder->localPosition());
  EXPECT_TRUE(rightTop->activeSelf()) << "a stolen meal is kept on the fork";
  for (const ForkHand* h : {&right1, &right2, &left}) {
    EXPECT_TRUE(h->script->isTriggered);
    EXPECT_FALSE(h->hand->getComponent<platform::BoxCollider>()->enabled());
  }
  // Right: turned by its own angle, then swung by -135; left: the mirror.
  EXPECT_NEAR(signedAngle(signedZ(*right1.hand) - (2.f * right1AtTheft - 135.f)), 0.f, 0.05f);
  // An idle angle of 3 ends at 6 - 135 = -129. With the wobble between 0 and 5 the result lies in
  // -135 to -125, hence a tolerance of twice the wobble angle.
  EXPECT_NEAR(signedZ(*right1.hand), -135.f, 2.f * ForkHandScript::kWobbleAngle + 0.05f);
  EXPECT_NEAR(signedZ(*left.hand), 135.f, 2.f * ForkHandScript::kWobbleAngle + 0.05f);
}

TEST(ForkHand, AHandTouchedWhileItsStackIsEmptyStealsNothingAndStopsForGood) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  // Before the finish line: the meal of the run touches the hand of its lane; the pans touch both.
  ForkHand right = s.addForkHand(1.5f, 6.f);
  ForkHand left = s.addForkHand(-1.5f, 6.f);
  startRun(f);
  f.runUntilZ(8.f);
  // Which hand is struck depends on the side the meal is carried on, so the roles are read from
  // the run instead of being fixed.
  ForkHand& touched = f.mealLocalX() > 0.f ? right : left;
  ForkHand& other = f.mealLocalX() > 0.f ? left : right;
  EXPECT_TRUE(touched.script->isTriggered);
  EXPECT_FALSE(touched.hand->getComponent<platform::BoxCollider>()->enabled());
  EXPECT_EQ(f.gm->bonusMealCount, 3) << "nothing stolen";
  EXPECT_NE(f.gm->currentMeal.get(), nullptr);
  EXPECT_EQ(f.gm->currentMeal->parent(), f.mealsRoot) << "the meal of the run is not taken";
  EXPECT_FALSE(other.script->isTriggered) << "a pan's touch is not a meal's";
  const float still = signedZ(*touched.hand);
  float otherRange = 0.f;
  const float otherStart = signedZ(*other.hand);
  for (int i = 0; i < 60 * 3; ++i) {
    f.step();
    EXPECT_EQ(signedZ(*touched.hand), still);
    otherRange = std::max(otherRange, std::fabs(signedZ(*other.hand) - otherStart));
  }
  // A wobble across 5 degrees strays at least 2.5 from any starting angle, so the limit of 1 holds
  // whatever the phase at the first reading.
  EXPECT_GT(otherRange, 1.f) << "the other hand goes on idling";
}
