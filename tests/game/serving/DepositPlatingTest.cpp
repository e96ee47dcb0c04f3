// Plating at deposit areas played through a fixture level: the timeline of the pause, the meal's flight
// onto the plate (also from the middle of a toss), the plate list, the plate on the band and its parking,
// and the band textures.
#include <gtest/gtest.h>

#include <cmath>

#include "game/run/GameManager.h"
#include "game/run/PanScript.h"
#include "game/serving/DepositAreaScript.h"
#include "game/serving/LevelDepositBandScript.h"
#include "game/support/LevelFixture.h"
#include "game/support/ServingScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"

using gametest::DepositArea;
using gametest::LevelFixture;
using gametest::ServingScene;
using platform::SceneObject;
using platform::Vec3;

namespace {

// Frames of 1/60 s counted from the deposit touch, the touch's own frame being frame 1 (the trigger contact
// comes before the tweens of that frame, which already advance by its time).
constexpr int kLiftFrames = 15;   // 0.25 s
constexpr int kLandFrame = 30;    // 0.5 s
constexpr int kResumeFrame = 87;  // 1.45 s
// The deposit area's z, not the cook's at the touch: the pans reach the trigger when the cook's
// root is at 11.4.
constexpr float kDepositZ = 12.f;

// Does not build the level. Callers build it and place their deposit areas first, then start the
// run.
void startRun(LevelFixture& f) {
  f.stepSeconds(0.3f);
  f.press(540.f);
}

/// Steps until the run pauses at a deposit (frame 1 of the plating); returns the number of frames stepped.
int runToDeposit(LevelFixture& f) {
  // The limit of 600 frames, ten seconds, turns a missed deposit into a failure instead of an
  // endless loop. The run must be under way on entry, since a paused one would count as a deposit
  // after the first step.
  for (int i = 1; i <= 600; ++i) {
    f.step();
    if (!f.gm->isGameStarted) return i;
  }
  ADD_FAILURE() << "the run never reached the deposit area";
  // ADD_FAILURE does not end the test, so the negative result lets the caller's ASSERT_GT stop it.
  return -1;
}

// The tolerance holds for each axis separately, not for the distance between the points.
void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

TEST(DepositPlating, TimelinePausesTheRunForExactly1_45SecondsAndTouchesDoNothing) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  DepositArea d = s.addDepositArea(kDepositZ);
  startRun(f);
  ASSERT_GT(runToDeposit(f), 0);

  SceneObject* meal = f.gm->currentMeal.get();
  ASSERT_NE(meal, nullptr);
  SceneObject& marker = *d.markers[static_cast<std::size_t>(f.gm->currentMealIndex)];
  EXPECT_FALSE(f.gm->isTouchable);
  EXPECT_FALSE(d.trigger->getComponent<platform::BoxCollider>()->enabled())
      << "each deposit area serves once";
  const float pausedZ = f.player->position().z;

  for (int frame = 2; frame <= kResumeFrame; ++frame) {
    if (frame == 5) {
      f.release();  // the finger the run started with
    } else if (frame == 10) {
      // A player pressing and swiping during plating: no restart, no toss.
      f.press(540.f);
      f.dragBy(gametest::kPixelsPerUnit, 3);
      f.release();
      frame += 4;  // press, three moves and the release: five frames
      EXPECT_FALSE(f.gm->isGameStarted);
    } else {
      f.step();
    }
    if (frame == kLiftFrames) {
      expectNear(meal->position(), marker.position() + Vec3(0.f, 2.f, 0.f), 1e-4f,
                 "2 units above the pose at 0.25 s");
    }
    if (frame == kLandFrame - 1) {
      EXPECT_NE(meal->parent(), d.plate);
    }
    if (frame == kLandFrame) {
      EXPECT_EQ(meal->parent(), d.plate) << "lands on the plate at 0.5 s";
      EXPECT_EQ(d.plate->child(0), meal);
      EXPECT_EQ(f.gm->currentMeal.get(), nullptr);
      expectNear(meal->position(), marker.position(), 1e-4f, "on the pose marker");
    }
    if (frame < kResumeFrame) {
      ASSERT_FALSE(f.gm->isGameStarted) << "resumed early, at frame " << frame;
      EXPECT_EQ(f.player->position().z, pausedZ) << "the cook stands still while plating";
    }
  }
  EXPECT_TRUE(f.gm->isGameStarted) << "the run resumes at 1.45 s";
  EXPECT_TRUE(d.script->canPlateGo);
  ASSERT_EQ(f.gm->depositedPlateList.size(), 1u);
  EXPECT_EQ(f.gm->depositedPlateList[0].get(), d.plate);
  expectNear(d.plate->localPosition(), d.bandMarker->localPosition(), 1e-4f, "plate on its band marker");
  expectNear(meal->eulerAngles(), marker.eulerAngles(), 0.05f, "the meal takes the marker's angles");
  EXPECT_FALSE(f.gm->isTouchable) << "a press can no longer restart the run for the rest of the level";
  EXPECT_EQ(f.statusPanel->localScale(), Vec3(0.f)) << "status panel shrunk away";
  EXPECT_FLOAT_EQ(f.needle->localPosition().y, -140.f) << "no meal: the needle sits at the bottom";
  f.step();
  EXPECT_GT(f.player->position().z, pausedZ);
}

TEST(DepositPlating, ATossInFlightIsCutAndTheMealFliesFromWhereItIs) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  DepositArea d = s.addDepositArea(kDepositZ);
  startRun(f);
  // The pans meet the trigger when the cook's root reaches z = 11.4; toss a few frames before that.
  while (f.player->position().z < 11.4f - 0.45f) f.step();
  const float side = f.mealLocalX() < 0.f ? 1.f : -1.f;
  f.dragBy(side * gametest::kPixelsPerUnit * 0.5f);
  SceneObject* meal = f.gm->currentMeal.get();
  ASSERT_TRUE(platform::Tweens::of(f.engine).isTweening(*meal)) << "a toss is in flight";
  Vec3 cut = meal->position();
  for (int i = 0; i < 60 && f.gm->isGameStarted; ++i) {
    cut = meal->position();
    f.step();
  }
  ASSERT_FALSE(f.gm->isGameStarted);

  const float panY = f.panRight->object().position().y;
  EXPECT_GT(cut.y - panY, 0.5f) << "the toss was cut in the air";
  const Vec3 above =
      d.markers[static_cast<std::size_t>(f.gm->currentMealIndex)]->position() + Vec3(0.f, 2.f, 0.f);
  expectNear(meal->position(), cut + (above - cut) / 15.f, 1e-3f, "the lift starts from the cut point");
  f.step(kLandFrame - 1);
  EXPECT_EQ(meal->parent(), d.plate);
}

TEST(DepositPlating, PlatesAreListedInDepositOrderWhenTheyReachTheBand) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  DepositArea first = s.addDepositArea(kDepositZ);
  // Lies between the two areas because the first plating takes the meal away and the second area
  // needs a new one.
  f.addTrigger("DepositNewMeal", 20.f);
  DepositArea second = s.addDepositArea(30.f);
  startRun(f);
  ASSERT_GT(runToDeposit(f), 0);
  // With the touch's frame this ends at frame 86, one before the plate reaches the band. The
  // single step below completes frame 87, where the plate must be listed.
  f.step(kResumeFrame - 2);
  EXPECT_TRUE(f.gm->depositedPlateList.empty()) << "not before the plate is on the band";
  f.step();
  ASSERT_EQ(f.gm->depositedPlateList.size(), 1u);
  // Works a second time because the run has resumed by now; called during the pause, it would
  // return after one frame.
  ASSERT_GT(runToDeposit(f), 0);
  f.step(kResumeFrame - 1);
  ASSERT_EQ(f.gm->depositedPlateList.size(), 2u);
  EXPECT_EQ(f.gm->depositedPlateList[0].get(), first.plate);
  EXPECT_EQ(f.gm->depositedPlateList[1].get(), second.plate);
  EXPECT_EQ(first.plate->childCount(), 1u);
  EXPECT_EQ(second.plate->childCount(), 1u);
}

TEST(DepositPlating, PlateRidesTheBandUntilItsRayMeetsTheBandLayer) {
  struct Case {
    const char* name;
    float stopperAhead;    // world units from the plate's band position to the stopper's origin
    float expectedFirstZ;  // plate z, relative to its band position, one frame after it reaches the band
  };
  const float step = 5.f * gametest::kDt;  // plateInBandSpeed 5
  const Case cases[] = {
      {"far stopper: ride, then park 5 short of it", 30.f, step},
      {"stopper 3 ahead: jumps back by 2", 3.f, -2.f},
      {"no stopper: rides on", -1.f, step},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelFixture f;
    f.build();
    ServingScene s(f);
    DepositArea d = s.addDepositArea(kDepositZ);
    const float bandZ = kDepositZ;
    if (c.stopperAhead > 0.f) s.addBandStopper(gametest::kBandX, bandZ + c.stopperAhead);
    // Something on another layer right ahead does not halt a plate.
    SceneObject& other = f.engine.createObject("Obstacle");
    other.setPosition(Vec3(gametest::kBandX, 0.3f, bandZ + 1.f));
    other.addComponent<platform::BoxCollider>().size = Vec3(1.f, 1.f, 0.2f);
    startRun(f);
    ASSERT_GT(runToDeposit(f), 0);
    f.step(kResumeFrame - 1);
    ASSERT_TRUE(d.script->canPlateGo);
    EXPECT_NEAR(d.plate->position().z, bandZ, 1e-4f);
    f.step();
    EXPECT_NEAR(d.plate->position().z - bandZ, c.expectedFirstZ, 1e-4f);
    f.stepSeconds(8.f);
    if (c.stopperAhead > 0.f) {
      EXPECT_FALSE(d.script->canPlateGo);
      EXPECT_NEAR(d.plate->position().z, bandZ + c.stopperAhead - 5.f, 1e-4f)
          << "parks 5 short of the origin";
      const float parked = d.plate->position().z;
      f.step(30);
      EXPECT_EQ(d.plate->position().z, parked) << "parked for good";
    } else {
      EXPECT_TRUE(d.script->canPlateGo);
      EXPECT_NEAR(d.plate->position().z - bandZ, step * (1 + 480), 1e-2f) << "rides at plateInBandSpeed";
    }
    EXPECT_NEAR(d.plate->position().x, gametest::kBandX, 1e-4f);
  }
}

TEST(DepositPlating, BandConnectionScrollsTenUnitsDownOver4_75SecondsAfterTheLanding) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  DepositArea d = s.addDepositArea(kDepositZ);
  startRun(f);
  ASSERT_GT(runToDeposit(f), 0);
  f.step(kLandFrame - 1);
  platform::Material& own = d.connectionRenderer->material();
  const float start = gametest::kConnectionOffsetY;
  EXPECT_FLOAT_EQ(own.mainTextureOffset.y, start);
  f.step(45);  // 0.75 s of hand-over delay
  EXPECT_FLOAT_EQ(own.mainTextureOffset.y, start) << "still during the delay";
  f.step(120);
  EXPECT_NEAR(own.mainTextureOffset.y, start - 5.f, 1e-3f) << "halfway after 2.75 s";
  f.step(119);
  EXPECT_GT(own.mainTextureOffset.y, start - 10.f);
  f.step();
  EXPECT_FLOAT_EQ(own.mainTextureOffset.y, start - 10.f) << "10 units below, 4.75 s after the landing";
  EXPECT_FLOAT_EQ(own.mainTextureOffset.x, gametest::kConnectionOffsetX) << "first component never changes";
  f.step(30);
  EXPECT_FLOAT_EQ(own.mainTextureOffset.y, start - 10.f);
  EXPECT_FLOAT_EQ(d.connectionRenderer->sharedMaterial().mainTextureOffset.y, start)
      << "shared material untouched";
}

TEST(DepositPlating, LevelBandScrollsItsOwnMaterial) {
  LevelFixture f;
  f.build();
  platform::Material shared("FixtureBand");
  shared.mainTextureOffset = platform::Vec2(0.25f, 1.f);
  // The renderer refers to its material by name, so the material is registered before the renderer
  // needs it.
  platform::MaterialLibrary::of(f.engine).add(shared);
  SceneObject& band = f.engine.createObject("Band");
  auto& r = band.addComponent<platform::MeshRenderer>();
  r.materialName = "FixtureBand";
  band.addComponent<LevelDepositBandScript>();
  f.step(60);
  // After 60 frames, one second, the offset has gone from 1 to -1.5. It is not wrapped back into
  // the range 0 to 1.
  EXPECT_NEAR(r.material().mainTextureOffset.y, 1.f - 2.5f, 1e-4f) << "2.5 texture units a second";
  EXPECT_FLOAT_EQ(r.material().mainTextureOffset.x, 0.25f);
  EXPECT_FLOAT_EQ(r.sharedMaterial().mainTextureOffset.y, 1.f);
}

TEST(DepositPlating, DepositWithNoMealInThePansPlatesNothingAndTheRunGoesOn) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  DepositArea first = s.addDepositArea(kDepositZ);
  DepositArea second = s.addDepositArea(25.f);  // no new meal between the two areas: a layout error
  startRun(f);
  ASSERT_GT(runToDeposit(f), 0);
  // Finishes the first plating, which leaves the pans empty and the run going again.
  f.step(kResumeFrame - 1);
  // Carries the cook past the second area at 25, so its trigger has been met before the checks.
  f.runUntilZ(26.f);
  EXPECT_TRUE(f.gm->isGameStarted);
  EXPECT_EQ(second.plate->childCount(), 0u);
  // The one entry is the first area's plate; an empty plate must not be listed.
  EXPECT_EQ(f.gm->depositedPlateList.size(), 1u);
  (void)first;
}

// A second deposit area reached while the first is still plating (areas laid out too close, or touched
// in one frame) is refused: the first plating goes on to its end untouched.
TEST(DepositPlating, ASecondDepositReachedWhilePlatingLeavesTheFirstIntact) {
  LevelFixture f;
  f.build();
  ServingScene s(f);
  DepositArea first = s.addDepositArea(kDepositZ);
  DepositArea second = s.addDepositArea(40.f);
  startRun(f);
  ASSERT_GT(runToDeposit(f), 0);
  SceneObject* meal = f.gm->currentMeal.get();
  ASSERT_NE(meal, nullptr);
  f.step(5);
  f.gm->deposit().MealToDepositArea(*second.area);
  f.step(kResumeFrame - 6);
  EXPECT_TRUE(f.gm->isGameStarted);
  EXPECT_EQ(meal->parent(), first.plate);
  EXPECT_EQ(second.plate->childCount(), 0u);
  ASSERT_EQ(f.gm->depositedPlateList.size(), 1u);
  EXPECT_EQ(f.gm->depositedPlateList[0].get(), first.plate);
  EXPECT_TRUE(first.script->canPlateGo);
  EXPECT_FALSE(second.script->canPlateGo);
}
