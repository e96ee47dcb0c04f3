// Meal cooking played through a level fixture: doors change the value (clamped), the look on the meal's
// own materials for a plain meal, a pizza and an egg, and final-game cooking by the pan's heat.
#include <gtest/gtest.h>

#include "game/run/DoorScript.h"
#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/run/MealScript.h"
#include "game/run/PanScript.h"
#include "game/support/LevelFixture.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using gametest::LevelFixture;
using platform::SceneObject;
using platform::Tweens;

namespace {

/// A started run with the meal of kind `kind` in play.
void startRun(LevelFixture& f, int kind = 0) {
  f.prefs().setInt(GameKeys::kCurrentMealIndex, kind);
  f.prefs().setInt(GameKeys::kProgressionImageIndex, kind);
  f.build();
  f.stepSeconds(0.3f);
  f.press(540.f);
}

/// Puts a door of `value` just ahead of the meal in its lane and runs through it.
void passDoor(LevelFixture& f, float value, DoorEffectKind effect = DoorEffectKind::add) {
  const float z = f.player->position().z + 1.f;
  f.addDoor(value, z, f.meal()->position().x, effect);
  f.runUntilZ(z + 0.5f);
  f.stepSeconds(0.2f);
}

float look(SceneObject& o, const char* property) {
  return LevelFixture::rendererOf(o)->material().getFloat(property, -1.f);
}

}  // namespace

TEST(MealCooking, DoorValuesAreClampedToTheScale) {
  struct Case {
    float start, door, expected;
    DoorEffectKind effect = DoorEffectKind::add;
  };
  const Case cases[] = {{90.f, 30.f, 100.f},
                        {10.f, -30.f, 0.f},
                        {40.f, 15.f, 55.f},
                        {55.f, -15.f, 40.f},
                        {80.f, 0.5f, 40.f, DoorEffectKind::multiply},  // a door that halves the value
                        {40.f, 3.f, 100.f, DoorEffectKind::multiply}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.door);
    LevelFixture f;
    startRun(f);
    f.mealScript()->mealValue = c.start;
    passDoor(f, c.door, c.effect);
    EXPECT_FLOAT_EQ(f.mealValue(), c.expected);
  }
}

TEST(MealCooking, ValueJumpsAtTheFirstStepOfItsChange) {
  LevelFixture f;
  startRun(f);
  const float z = f.player->position().z + 1.f;
  f.addDoor(40.f, z, f.meal()->position().x);
  int frames = 0;
  while (f.mealValue() == 0.f && frames++ < 120) f.step();
  EXPECT_FLOAT_EQ(f.mealValue(), 40.f) << "no in-between values";
}

TEST(MealCooking, HotDoorPulsesTheMealThePanelAndAHapticColdDoorNoHaptic) {
  for (float door : {20.f, -20.f}) {
    SCOPED_TRACE(door);
    LevelFixture f;
    startRun(f);
    f.mealScript()->mealValue = 50.f;
    f.stepSeconds(0.2f);
    auto& haptics = platform::Services::of(f.engine).recordedHaptics();
    haptics.clear();
    const platform::Vec3 mealScale = f.meal()->localScale();
    const platform::Vec3 panelScale = f.heatPanel->localScale();
    const float z = f.player->position().z + 1.f;
    f.addDoor(door, z, f.meal()->position().x);
    int frames = 0;
    while (f.mealValue() == 50.f && frames++ < 120) f.step();
    ASSERT_TRUE(Tweens::of(f.engine).isTweening(*f.meal()));
    ASSERT_TRUE(Tweens::of(f.engine).isTweening(*f.heatPanel));
    f.step(4);  // 0.067 s into the pulses: both grown
    EXPECT_GT(f.meal()->localScale().x, mealScale.x * 1.1f);
    EXPECT_GT(f.heatPanel->localScale().x, panelScale.x * 1.05f);
    f.stepSeconds(0.3f);
    EXPECT_EQ(f.meal()->localScale(), mealScale);
    EXPECT_EQ(f.heatPanel->localScale(), panelScale);
    EXPECT_EQ(haptics.played().size(), door > 0.f ? 1u : 0u);
    if (door > 0.f) {
      EXPECT_EQ(haptics.played()[0], platform::HapticType::Light);
    }
  }
}

TEST(MealCooking, DoorRunsItsRoutineOnceButEveryPassChangesTheValue) {
  LevelFixture f;
  startRun(f);
  const float z = f.player->position().z + 1.f;
  DoorScript& door = f.addDoor(10.f, z, f.meal()->position().x);
  f.runUntilZ(z + 0.5f);
  f.stepSeconds(0.2f);
  EXPECT_FLOAT_EQ(f.mealValue(), 10.f);
  EXPECT_TRUE(door.isTriggered);
  EXPECT_FALSE(door.hotDoorCenter->activeSelf());
  EXPECT_FALSE(door.hotDoorText->object().parent()->activeSelf());
  EXPECT_TRUE(door.hotDoor->activeSelf()) << "the door itself stays";
  // The cook comes back through the same door.
  f.player->setPosition(platform::Vec3(0.f, 0.f, z - 1.f));
  f.runUntilZ(z + 0.5f);
  f.stepSeconds(0.2f);
  EXPECT_FLOAT_EQ(f.mealValue(), 20.f);
}

TEST(MealCooking, LooksOnTheMealsOwnMaterials) {
  // A meal at 60 through a cold door of -20: the 60 - 20 example, for each build of meal.
  {
    LevelFixture f;
    startRun(f, 0);  // steak: the meal's own renderer
    f.mealScript()->mealValue = 60.f;
    passDoor(f, -20.f);
    EXPECT_FLOAT_EQ(look(*f.meal(), "Vector1_value1"), 0.8f);
    EXPECT_FLOAT_EQ(look(*f.meal(), "Vector1_value2"), 0.f);
    auto& shared = platform::MaterialLibrary::of(f.engine).shared(gametest::kMealLookMaterial);
    EXPECT_FLOAT_EQ(shared.getFloat("Vector1_value1"), 0.f) << "the shared material is never touched";
  }
  {
    LevelFixture f;
    startRun(f, 2);  // pizza: every child part
    f.mealScript()->mealValue = 60.f;
    passDoor(f, -20.f);
    ASSERT_EQ(f.meal()->childCount(), 3u);
    for (SceneObject* part : f.meal()->children()) {
      EXPECT_FLOAT_EQ(look(*part, "Vector1_value1"), 0.8f);
      EXPECT_FLOAT_EQ(look(*part, "Vector1_value2"), 0.f);
      EXPECT_FLOAT_EQ(look(*part, "Vector1_alpha"), 0.05f) << "only an egg fades";
    }
  }
  {
    LevelFixture f;
    startRun(f, 3);  // egg: every child part, child 0 fades in, the second stage is left alone
    SceneObject& white = *f.meal()->child(0);
    SceneObject& yolk = *f.meal()->child(1);
    LevelFixture::rendererOf(white)->material().setFloat("Vector1_value2", 0.4f);
    LevelFixture::rendererOf(yolk)->material().setFloat("Vector1_value2", 0.3f);
    f.mealScript()->mealValue = 60.f;
    passDoor(f, -20.f);
    EXPECT_FLOAT_EQ(look(white, "Vector1_value1"), 0.8f);
    EXPECT_FLOAT_EQ(look(white, "Vector1_alpha"), 0.85f);
    EXPECT_FLOAT_EQ(look(white, "Vector1_value2"), 0.4f);
    EXPECT_FLOAT_EQ(look(yolk, "Vector1_value1"), 0.8f);
    EXPECT_FLOAT_EQ(look(yolk, "Vector1_value2"), 0.3f);
    EXPECT_FLOAT_EQ(look(yolk, "Vector1_alpha"), 0.05f);
  }
}

TEST(MealCooking, LookStagesByValue) {
  struct Case {
    int kind;
    float start, door;
    float value1, value2, alpha0;  // alpha of child 0 (eggs), -1 when not checked
  };
  const Case cases[] = {
      {0, 0.f, 50.f, 1.f, 0.f, -1.f},    // 50 is still the first stage
      {0, 50.f, 25.f, 1.f, 0.5f, -1.f},  // 75: second stage half way
      {0, 50.f, 60.f, 1.f, 1.f, -1.f},   // clamped to 100
      {3, 0.f, 60.f, 1.f, 0.2f, 1.f},    // an egg past 50 is fully opaque
      {3, 0.f, 20.f, 0.4f, 0.f, 0.45f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.start + c.door));
    LevelFixture f;
    startRun(f, c.kind);
    f.mealScript()->mealValue = c.start;
    passDoor(f, c.door);
    SceneObject& part = c.kind == 3 ? *f.meal()->child(0) : *f.meal();
    EXPECT_FLOAT_EQ(look(part, "Vector1_value1"), c.value1);
    EXPECT_FLOAT_EQ(look(part, "Vector1_value2"), c.value2);
    if (c.alpha0 >= 0.f) {
      EXPECT_FLOAT_EQ(look(part, "Vector1_alpha"), c.alpha0);
    }
  }
}

TEST(MealCooking, FinalGameCookingRateByPanHeat) {
  // k = (mealCookingFirstSpeed / 10) * movementSpeed * multiplier = (10 / 10) * 6 * 1 = 6 per second;
  // a meal cooks at k * H / d with d = 30 below 25, 20 below 75, 10 below 100, nothing from 100 on.
  struct Case {
    float heat;
    float perSecond;
  };
  const Case cases[] = {{0.f, 0.f},
                        {20.f, 6.f * 20.f / 30.f},
                        {25.f, 6.f * 25.f / 20.f},
                        {50.f, 6.f * 50.f / 20.f},
                        {75.f, 6.f * 75.f / 10.f},
                        {90.f, 6.f * 90.f / 10.f},
                        {100.f, 0.f},
                        {130.f, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heat);
    LevelFixture f;
    f.rightPanHeat = c.heat;
    f.leftPanHeat = c.heat;
    startRun(f);
    f.release();
    f.gm->isGameStarted = false;
    f.gm->isFinalGameStarted = true;
    const float before = f.mealValue();
    f.stepSeconds(0.5f);
    EXPECT_NEAR(f.mealValue() - before, c.perSecond * 0.5f, 1e-3f);
  }
}

TEST(MealCooking, FinalGameCookingStopsAtThePanHeat) {
  LevelFixture f;
  f.rightPanHeat = 50.f;
  f.leftPanHeat = 50.f;
  startRun(f);
  f.release();
  f.mealScript()->mealValue = 20.f;
  f.gm->isGameStarted = false;
  f.gm->isFinalGameStarted = true;
  f.stepSeconds(1.f);
  EXPECT_NEAR(f.mealValue(), 20.f + 15.f, 1e-3f) << "k * 2.5 per second";
  f.stepSeconds(2.f);
  EXPECT_GE(f.mealValue(), 50.f);
  EXPECT_LT(f.mealValue(), 50.f + 15.f / 60.f + 1e-3f) << "stops at the first frame that reaches the heat";
  const float reached = f.mealValue();
  f.stepSeconds(1.f);
  EXPECT_EQ(f.mealValue(), reached);
  // The progressive look only moves forward and tops out at 1.
  EXPECT_FLOAT_EQ(look(*f.meal(), "Vector1_value1"), 1.f);
  EXPECT_NEAR(look(*f.meal(), "Vector1_value2"), (reached - 50.f) / 50.f, 1e-4f);
}

TEST(MealCooking, AboveThePanHeatAndDepositedMealsDoNotCook) {
  LevelFixture f;
  f.rightPanHeat = 50.f;
  f.leftPanHeat = 50.f;
  startRun(f);
  f.release();
  f.mealScript()->mealValue = 60.f;
  f.gm->isGameStarted = false;
  f.gm->isFinalGameStarted = true;
  f.stepSeconds(1.f);
  EXPECT_EQ(f.mealValue(), 60.f);
  f.mealScript()->mealValue = 10.f;
  f.mealScript()->isDeposited = true;
  f.stepSeconds(1.f);
  EXPECT_EQ(f.mealValue(), 10.f);
}

TEST(MealCooking, DuringTheRunTheValueChangesOnlyAtDoors) {
  LevelFixture f;
  f.rightPanHeat = 90.f;
  f.leftPanHeat = 90.f;
  startRun(f);
  f.stepSeconds(3.f);
  EXPECT_EQ(f.mealValue(), 0.f);
}
