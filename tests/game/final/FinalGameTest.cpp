// The final game through the fixture level: the finish trigger, the stacks of final meals, and swipes
// that toss the top meal of one stack onto the other.
#include <gtest/gtest.h>

#include <cmath>

#include "game/run/GameManager.h"
#include "game/run/MealScript.h"
#include "game/run/PanScript.h"
#include "game/serving/ForkHandScript.h"
#include "game/support/FinalLevel.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using gametest::FinalLevel;
using gametest::kDt;
using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr float kDiffY = 0.2f;    // the fixture meals' mealFinalGameDiffY
constexpr float kPanX = 1.5f;     // local X of the right pan's templates (left: -1.5)
constexpr float kSwipePx = 40.f;  // one frame of this is 0.21 world units: a toss

std::vector<SceneObject*> stack(const std::vector<platform::ObjectRef>& list) {
  std::vector<SceneObject*> out;
  for (const auto& r : list) out.push_back(r.get());
  return out;
}

void expectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

/// A fixture level with `count` final meals (the fixed-count scene variant).
void buildWithCount(FinalLevel& L, int count) {
  L.f.seed = 3;
  L.build();
  L.gm->cpiScene = true;
  L.gm->finalMealCount = count;
}

}  // namespace

TEST(FinalGame, StartsOnlyOnceTheRunIsUnderWay) {
  FinalLevel L;
  L.build();
  L.f.stepSeconds(0.5f);
  L.gm->finalGame().Start();  // as the finish trigger would, before the first press
  L.f.stepSeconds(0.5f);
  EXPECT_FALSE(L.gm->isFinalGameStarted);
  EXPECT_TRUE(L.gm->RightMealList.empty());
  EXPECT_TRUE(L.gm->LeftMealList.empty());
  EXPECT_FLOAT_EQ(L.f.panRight->panHeat, L.f.rightPanHeat);
  EXPECT_FLOAT_EQ(L.leftHeatPanel->anchoredPosition().x, -450.f);
}

TEST(FinalGame, FinishLineHeatsThePansSlidesThePanelsAndShowsTheBonusCount) {
  FinalLevel L;
  L.f.rightPanHeat = 80.f;
  L.build();
  L.startRun();
  L.runToFinalGame();
  EXPECT_FALSE(L.gm->isGameStarted);
  EXPECT_TRUE(L.sliderImage->activeSelf());
  L.f.stepSeconds(0.3f);
  EXPECT_FLOAT_EQ(L.f.panRight->panHeat, 50.f);  // the smaller of the maximum (100) and 50
  EXPECT_FLOAT_EQ(L.f.panLeft->panHeat, 50.f);
  EXPECT_FLOAT_EQ(L.leftHeatPanel->anchoredPosition().x, -100.f);
  EXPECT_FLOAT_EQ(L.rightHeatPanel->anchoredPosition().x, 100.f);
  EXPECT_FLOAT_EQ(L.f.heatPanel->anchoredPosition().x, 100.f);
  // Bonus level 1: bonusMealFirstCount meals, shown on the bonus panel at the status panel's scale.
  const int bonus = L.f.config.bonusMealFirstCount;
  EXPECT_EQ(L.bonusCountText->text, std::to_string(bonus));
  const Vec3 full = L.gm->mealStatusTextScaleTemp;
  expectNear(L.bonusCountText->object().parent()->localScale(), full, "bonus panel");
  EXPECT_EQ(static_cast<int>(L.gm->RightMealList.size() + L.gm->LeftMealList.size()), bonus);
  // The cook keeps moving in the final game.
  const float z = L.f.player->position().z;
  L.f.stepSeconds(0.5f);
  EXPECT_NEAR(L.f.player->position().z - z, L.f.config.movementSpeed * 30 * kDt, 1e-3f);
}

// A layout with no deposit area keeps the run's touch open up to the finish: a press in the final game
// must toss stacks only, never start the run again (the cook would run on through the diners).
TEST(FinalGame, APressDuringTheFinalGameDoesNotRestartTheRun) {
  FinalLevel L;
  L.build();
  L.startRun();
  L.runToFinalGame();
  L.f.release();
  L.f.stepSeconds(0.2f);
  L.f.press(540.f);
  L.f.step(2);
  L.f.release();
  EXPECT_FALSE(L.gm->isGameStarted);
  EXPECT_TRUE(L.gm->isFinalGameStarted);
  EXPECT_FALSE(L.gm->isTouchable);
}

TEST(FinalGame, CountsZeroToThreeStackRightThenLeft) {
  struct Case {
    int count;
    int right, left;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 2, 1}}) {
    SCOPED_TRACE(c.count);
    FinalLevel L;
    buildWithCount(L, c.count);
    L.startRun();
    L.runToFinalGame();
    // Every meal of the batch exists within about 0.1 s, whatever the count.
    L.f.stepSeconds(0.1f);
    ASSERT_EQ(static_cast<int>(L.gm->RightMealList.size()), c.right);
    ASSERT_EQ(static_cast<int>(L.gm->LeftMealList.size()), c.left);
    EXPECT_EQ(L.bonusCountText->text, "");  // the fixed-count variant shows no bonus counter
    L.f.stepSeconds(0.7f);                  // all landed
    for (int side = 0; side < 2; ++side) {
      const auto meals = stack(side == 0 ? L.gm->RightMealList : L.gm->LeftMealList);
      const float x = side == 0 ? kPanX : -kPanX;
      for (std::size_t k = 0; k < meals.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(meals[k], nullptr);
        EXPECT_TRUE(meals[k]->activeSelf());
        EXPECT_EQ(meals[k]->parent(), L.f.mealsRoot);
        expectNear(meals[k]->localPosition(), Vec3(x, kDiffY * static_cast<float>(k), 0.f), "slot");
        expectNear(meals[k]->localScale(), Vec3(0.8f), "scale");  // the template's scale
      }
    }
    // Swipes with empty stacks do nothing.
    if (c.count == 0) {
      L.f.dragBy(kSwipePx);
      L.f.dragBy(-kSwipePx);
      L.f.dragBy(-kSwipePx);
      EXPECT_TRUE(L.gm->oneTimeMoveControl);
    }
  }
}

TEST(FinalGame, SwipesTossTheTopMealOntoTheOtherStack) {
  FinalLevel L;
  buildWithCount(L, 3);
  L.startRun();
  L.runToFinalGame();
  L.f.stepSeconds(0.7f);
  const auto right = stack(L.gm->RightMealList);
  const auto left = stack(L.gm->LeftMealList);
  ASSERT_EQ(right.size(), 2u);
  ASSERT_EQ(left.size(), 1u);

  // A swipe to the right with the left stack holding one meal: that meal goes onto the right stack.
  L.f.dragBy(kSwipePx);
  EXPECT_FALSE(L.gm->oneTimeMoveControl);
  EXPECT_TRUE(L.gm->LeftMealList.empty());  // in flight: in neither stack
  EXPECT_EQ(L.gm->RightMealList.size(), 2u);
  L.f.step(6);  // two legs of 0.04 s
  EXPECT_TRUE(L.gm->oneTimeMoveControl);
  ASSERT_EQ(L.gm->RightMealList.size(), 3u);
  EXPECT_EQ(L.gm->RightMealList.back().get(), left[0]);
  expectNear(left[0]->localPosition(), Vec3(kPanX, 2 * kDiffY, 0.f), "landed on top of two");

  // Another swipe to the right finds the left stack empty.
  L.f.dragBy(kSwipePx);
  EXPECT_TRUE(L.gm->oneTimeMoveControl);
  // A swipe to the left takes the top of the right stack.
  L.f.dragBy(-kSwipePx);
  L.f.step(6);
  ASSERT_EQ(L.gm->LeftMealList.size(), 1u);
  EXPECT_EQ(L.gm->LeftMealList[0].get(), left[0]);
  expectNear(left[0]->localPosition(), Vec3(-kPanX, 0.f, 0.f), "landed on the empty left pan");

  // A slow drag (1 px a frame = 0.005 world units) never tosses.
  for (int i = 0; i < 30; ++i) L.f.dragBy(1.f);
  EXPECT_EQ(L.gm->LeftMealList.size(), 1u);
  EXPECT_TRUE(L.gm->oneTimeMoveControl);
}

TEST(FinalGame, TheFirstTossHidesTheSwipeHintForAFingerHeldSinceTheRun) {
  FinalLevel L;
  buildWithCount(L, 3);
  L.startRun();  // the finger goes down here and stays down
  L.runToFinalGame();
  L.f.stepSeconds(0.7f);
  ASSERT_TRUE(L.sliderImage->activeSelf()) << "the finish line shows the hint";
  L.f.dragBy(-kSwipePx);
  EXPECT_FALSE(L.gm->oneTimeMoveControl) << "a toss is in flight";
  EXPECT_FALSE(L.sliderImage->activeSelf());
}

TEST(FinalGame, ReferencePointStaysFrozenWhileATossFlies) {
  FinalLevel L;
  buildWithCount(L, 2);
  L.startRun();
  L.runToFinalGame();
  L.f.stepSeconds(0.7f);
  SceneObject* leftMeal = L.gm->LeftMealList.at(0).get();
  L.f.dragBy(kSwipePx);  // left meal flies to the right stack
  ASSERT_FALSE(L.gm->oneTimeMoveControl);
  // During the flight the finger creeps left by 2 px a frame, too slow to toss on its own...
  int frames = 0;
  while (!L.gm->oneTimeMoveControl && frames < 20) {
    L.f.dragBy(-2.f);
    ++frames;
  }
  ASSERT_TRUE(L.gm->oneTimeMoveControl);
  ASSERT_EQ(L.gm->RightMealList.back().get(), leftMeal);
  // ...but the whole creep since the toss began counts at once on the next frame: a toss back.
  ASSERT_GT(2.f * static_cast<float>(frames) / gametest::kPixelsPerUnit, 0.02f);
  L.f.dragBy(-0.5f);
  EXPECT_FALSE(L.gm->oneTimeMoveControl);
  L.f.step(6);
  ASSERT_EQ(L.gm->LeftMealList.size(), 1u);
  EXPECT_EQ(L.gm->LeftMealList[0].get(), leftMeal);
}

TEST(FinalGame, TossLandsOnAStackShortenedByAForkHand) {
  FinalLevel L;
  buildWithCount(L, 3);  // right: meals 0 and 2, left: meal 1
  // A fork hand on the right of the track, between the finish and the services.
  SceneObject& hand = L.f.engine.createObject("ForkHand");
  hand.setPosition(Vec3(1.5f, 0.3f, 10.f));
  auto& box = hand.addComponent<platform::BoxCollider>();
  box.size = Vec3(1.f, 2.f, 0.3f);
  box.isTrigger = true;
  auto& fork = hand.addComponent<ForkHandScript>();
  fork.forkPlaceHolder = &L.f.engine.createObject("ForkTip", &hand);
  fork.forkPlaceHolder->setLocalPosition(Vec3(0.f, 2.f, 0.f));
  fork.circle = &L.f.engine.createObject("Circle", &hand);

  L.startRun();
  L.runToFinalGame();
  L.f.stepSeconds(0.5f);
  SceneObject* top = L.gm->RightMealList.at(1).get();
  SceneObject* leftMeal = L.gm->LeftMealList.at(0).get();
  ASSERT_TRUE(L.stepUntil([&] { return L.gm->RightMealList.size() == 1; }, 3.f)) << "the hand steals";
  EXPECT_NE(L.gm->RightMealList[0].get(), top);

  // Toss the left meal onto the right stack, which now holds one meal: it lands in slot 1.
  L.f.dragBy(kSwipePx);
  L.f.step(6);
  ASSERT_EQ(L.gm->RightMealList.size(), 2u);
  EXPECT_EQ(L.gm->RightMealList[1].get(), leftMeal);
  expectNear(leftMeal->localPosition(), Vec3(kPanX, kDiffY, 0.f), "slot 1 of the shortened stack");
  EXPECT_NE(top->parent(), L.f.mealsRoot);  // the stolen meal rides on the fork
}
