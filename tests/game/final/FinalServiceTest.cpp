// The two services at the end of the track: the deposited plates, then both stacks, to the two diners.
#include <gtest/gtest.h>

#include "game/final/FinalAreaScript.h"
#include "game/support/FinalLevel.h"
#include "game/run/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Animator.h"
#include "platform/render/VirtualCamera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using gametest::FinalLevel;
using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr float kStep = 0.2f;  // serve height step: the fixture templates' mealFinalGameDiffY

void expectNear(Vec3 a, Vec3 b, const std::string& what, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

/// World position of slot `n` on a plate (anchor of meal kind 0, raised n steps).
Vec3 slotOn(SceneObject& plate, int n) { return plate.child(0)->position() + Vec3(0.f, kStep * n, 0.f); }

}  // namespace

TEST(FinalService, ServingOrderAfterTheDepositedService) {
  FinalLevel L;
  L.build();
  L.gm->cpiScene = true;
  L.gm->finalMealCount = 3;  // right stack: two meals, left stack: one
  std::vector<SceneObject*> plated;
  for (int i = 0; i < 3; ++i) plated.push_back(L.addDepositedPlate(2.f * static_cast<float>(i)).child(0));

  L.startRun();
  L.runToFinalGame();
  L.stepUntil([&] { return L.area->manRightMealCount + L.area->manLeftMealCount == 3; });
  // The deposited meals alternate right, left, right whatever the counts.
  EXPECT_EQ(L.area->manRightMealCount, 2);
  EXPECT_EQ(L.area->manLeftMealCount, 1);
  EXPECT_EQ(L.gm->collectedMoneyInLevel, 0);  // deposited meals are not paid again
  const std::vector<SceneObject*> right = {L.gm->RightMealList.at(0).get(), L.gm->RightMealList.at(1).get()};
  SceneObject* left = L.gm->LeftMealList.at(0).get();

  L.runToService();
  L.f.stepSeconds(1.f);
  // Right stack bottom first, then the left stack: to the left diner (2 > 1), to the right (tie at 2),
  // then to the left (3 > 2).
  EXPECT_EQ(right[0]->parent(), L.plateLeft);
  EXPECT_EQ(right[1]->parent(), L.plateRight);
  EXPECT_EQ(left->parent(), L.plateLeft);
  EXPECT_EQ(L.area->manRightMealCount, 3);
  EXPECT_EQ(L.area->manLeftMealCount, 3);
  expectNear(right[0]->position(), slotOn(*L.plateLeft, 1), "first stack meal");
  expectNear(right[1]->position(), slotOn(*L.plateRight, 2), "second stack meal");
  expectNear(left->position(), slotOn(*L.plateLeft, 2), "third stack meal");
  // The deposited meals stay on their plates, at the diners' slots 0, 0 and 1.
  expectNear(plated[0]->position(), slotOn(*L.plateRight, 0), "plate 0");
  expectNear(plated[1]->position(), slotOn(*L.plateLeft, 0), "plate 1");
  expectNear(plated[2]->position(), slotOn(*L.plateRight, 1), "plate 2");
  EXPECT_EQ(plated[1]->parent()->name(), "DepositedPlate1");

  // Every meal takes the right plate's anchor size; the deposited ones turn to the anchor's world angles,
  // the stack meals (children of the plate) to its local angles: the same world orientation either way.
  const Vec3 size = L.plateRight->child(0)->localScale();
  for (SceneObject* m : {right[0], right[1], left, plated[0], plated[1], plated[2]})
    expectNear(m->localScale(), size, m->path());
  for (SceneObject* m : {right[0], left, plated[1]})
    expectNear(m->eulerAngles(), L.plateLeft->child(0)->eulerAngles(), m->path() + " angles", 1e-2f);
  expectNear(right[0]->localEulerAngles(), L.plateLeft->child(0)->localEulerAngles(), "local angles", 1e-2f);

  // Each stack meal paid the income value; the lists keep the served meals.
  EXPECT_EQ(L.gm->collectedMoneyInLevel, 3 * L.gm->cookedMealMoneyValue);
  EXPECT_EQ(L.gm->RightMealList.size(), 2u);
  EXPECT_EQ(L.gm->LeftMealList.size(), 1u);
}

TEST(FinalService, TheServiceHidesTheSwipeHintAndTheBonusPanel) {
  FinalLevel L;
  L.build();
  L.startRun();  // the finger stays down all along: no press of the final game hides the hint
  L.runToFinalGame();
  L.f.stepSeconds(0.3f);
  SceneObject* bonusPanel = L.bonusCountText->object().parent();
  ASSERT_TRUE(L.sliderImage->activeSelf());
  ASSERT_GT(bonusPanel->localScale().x, 0.f);
  // The deposited service (before the final service area) already takes both away ...
  ASSERT_TRUE(L.stepUntil([&] { return !L.sliderImage->activeSelf(); }));
  EXPECT_TRUE(L.gm->isFinalGameStarted) << "hidden at the deposited service, before the final service";
  expectNear(bonusPanel->localScale(), Vec3(0.f), "bonus panel");
  // ... and the final service keeps them away.
  L.runToService();
  L.f.stepSeconds(0.5f);
  EXPECT_FALSE(L.sliderImage->activeSelf());
  expectNear(bonusPanel->localScale(), Vec3(0.f), "bonus panel");
}

TEST(FinalService, NoDepositedPlatesMovesNothing) {
  FinalLevel L;
  L.build();
  L.gm->cpiScene = true;
  L.gm->finalMealCount = 0;
  L.startRun();
  L.runToFinalGame();
  L.stepUntil([&] { return L.f.player->position().z > L.depositedServiceZ + 1.f; });
  EXPECT_EQ(L.area->manRightMealCount, 0);
  EXPECT_EQ(L.area->manLeftMealCount, 0);
}

TEST(FinalService, TimelineToTheFrame) {
  // r + l stack meals: flights start at 0.15 + 0.1 k s, the clap at 0.15 + 0.1 (r + l) s, the money
  // stack 1.25 s after the clap. At 60 frames a second: 9 + 6 k, 9 + 6 (r + l), and 75 frames later.
  for (int count : {0, 1, 3, 4}) {
    SCOPED_TRACE(count);
    FinalLevel L;
    L.build();
    L.gm->cpiScene = true;
    L.gm->finalMealCount = count;
    L.startRun();
    L.runToFinalGame();
    L.runToService();
    const int64_t start = L.f.engine.time().frameCount;
    EXPECT_FALSE(L.gm->isFinalGameStarted);
    EXPECT_FALSE(L.gm->isTouched);
    std::vector<SceneObject*> meals;
    for (const auto& m : L.gm->RightMealList) meals.push_back(m.get());
    for (const auto& m : L.gm->LeftMealList) meals.push_back(m.get());
    std::vector<int64_t> served(meals.size(), -1);
    int64_t clap = -1, money = -1;
    const float z = L.f.player->position().z;
    for (int i = 0; i < 200 && money < 0; ++i) {
      L.f.step();
      const int64_t frame = L.f.engine.time().frameCount - start;
      for (std::size_t k = 0; k < meals.size(); ++k)
        if (served[k] < 0 && (meals[k]->parent() == L.plateRight || meals[k]->parent() == L.plateLeft))
          served[k] = frame;
      if (clap < 0 && L.dinerRight->currentState() == "Clap") {
        clap = frame;
        EXPECT_EQ(L.dinerLeft->currentState(), "Clap");
      }
      if (money < 0 && L.moneyCam->priority == 15) money = frame;
    }
    for (std::size_t k = 0; k < meals.size(); ++k) EXPECT_EQ(served[k], 9 + 6 * static_cast<int64_t>(k)) << k;
    EXPECT_EQ(clap, 9 + 6 * count);
    EXPECT_EQ(money, clap + 75);
    EXPECT_FLOAT_EQ(L.f.player->position().z, z);  // the cook stands still from the service on
    EXPECT_EQ(L.gm->collectedMoneyInLevel, count * L.gm->cookedMealMoneyValue);
  }
}

TEST(FinalService, StackMealsArePaidThroughTheMoneyFlight) {
  FinalLevel L;
  L.build();
  L.gm->cpiScene = true;
  L.gm->finalMealCount = 2;
  L.startRun();
  L.runToFinalGame();
  L.runToService();
  L.f.stepSeconds(6.f);  // every icon has reached the money bar
  EXPECT_EQ(L.f.prefs().getInt("money"), 2 * L.gm->cookedMealMoneyValue);
}
