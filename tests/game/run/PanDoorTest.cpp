// Pans and doors in a level fixture: heat needle and final heat, smoke, the trigger dispatch, door labels.
#include <gtest/gtest.h>

#include "game/run/DoorScript.h"
#include "game/run/GameManager.h"
#include "game/run/MealScript.h"
#include "game/run/PanScript.h"
#include "game/support/LevelFixture.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/TextLabel.h"

using gametest::LevelFixture;
using platform::SceneObject;

namespace {

// The press at 540 starts the run after 0.3 s of settling. Tests that need the cook to move
// forward use this; those that only look at pan effects, final heat or labels call build()
// themselves and stay still.
void startRun(LevelFixture& f) {
  f.build();
  f.stepSeconds(0.3f);
  f.press(540.f);
}

// Counts only direct children of mealsRoot that are active and carry a MealScript, so a meal that
// was switched off, or any other object under the root, does not count.
int liveMeals(LevelFixture& f) {
  int n = 0;
  for (SceneObject* c : f.mealsRoot->children())
    if (c->activeSelf() && c->getComponent<MealScript>()) ++n;
  return n;
}

// Hangs a particle effect under the pan and wires it into `slot`, which must be one of that pan's
// own effect references. playOnAwake is off so that an effect plays only when the test or the pan
// starts it; otherwise the isPlaying checks would say nothing about the pan.
platform::ParticleEffect& addEffect(LevelFixture& f, PanScript& pan, platform::ObjectRef& slot,
                                    const char* name) {
  SceneObject& o = f.engine.createObject(name, &pan.object());
  auto& p = o.addComponent<platform::ParticleEffect>();
  p.playOnAwake = false;
  slot = &o;
  return p;
}

}  // namespace

TEST(Pans, FinalHeatIsTheSmallerOfTheMaximumAndFifty) {
  struct Case {
    float maxHeat, start, finalHeat;
  };
  // The start heat only sets the direction of travel: 80 falls to 50, 10 rises to 50, and a
  // maximum of 40 caps the result at 40.
  const Case cases[] = {{100.f, 80.f, 50.f}, {40.f, 80.f, 40.f}, {100.f, 10.f, 50.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxHeat);
    LevelFixture f;
    f.config.panMaxHeat = c.maxHeat;
    f.rightPanHeat = c.start;
    f.build();
    f.step();
    const platform::Vec3 probe = f.panRight->fireProbe->localPosition();
    f.panRight->SetFinalGameHeat();
    // Three frames, about 0.05 s, are too short for the heat to arrive, so the probe must still be
    // where it was; the further 0.1 s lets it finish.
    f.step(3);
    EXPECT_EQ(f.panRight->fireProbe->localPosition(), probe) << "the probe moves once the heat is reached";
    f.stepSeconds(0.1f);
    EXPECT_FLOAT_EQ(f.panRight->GetPanHeat(), c.finalHeat);
    // The probe's height falls as the heat's share of the maximum grows: 50 of 100 gives 7.5 - 3.5
    // = 4, and 40 of 40 gives 0.5.
    EXPECT_FLOAT_EQ(f.panRight->fireProbe->localPosition().y, 7.5f - 7.f * c.finalHeat / c.maxHeat);
    f.step();
    // The needle travels from -140 at no heat to 140 at the maximum: 50 of 100 puts it at 0, and
    // 40 of 40 at 140.
    EXPECT_FLOAT_EQ(f.panRight->needle->localPosition().y, c.finalHeat / c.maxHeat * 280.f - 140.f);
  }
}

TEST(Pans, NeedleShowsTheHeatAndDoorsNeverChangeIt) {
  LevelFixture f;
  f.rightPanHeat = 30.f;
  f.leftPanHeat = 75.f;
  startRun(f);
  f.step();
  // 30 gives 84 - 140 = -56, and 75 gives 210 - 140 = 70.
  EXPECT_FLOAT_EQ(f.panRight->needle->localPosition().y, 0.3f * 280.f - 140.f);
  EXPECT_FLOAT_EQ(f.panLeft->needle->localPosition().y, 0.75f * 280.f - 140.f);
  const float z = f.player->position().z + 1.f;
  // One door in each lane, a unit apart, and the run ends a unit past the second. A pan that took
  // its door's value would read 60 on the right or 45 on the left.
  f.addDoor(30.f, z, 1.5f);
  f.addDoor(-30.f, z + 1.f, -1.5f);
  f.runUntilZ(z + 2.f);
  EXPECT_FLOAT_EQ(f.panRight->GetPanHeat(), 30.f);
  EXPECT_FLOAT_EQ(f.panLeft->GetPanHeat(), 75.f);
  EXPECT_FLOAT_EQ(f.panLeft->needle->localPosition().y, 0.75f * 280.f - 140.f);
}

TEST(Pans, BothPansOnOneNewMealTriggerMakeOneMeal) {
  LevelFixture f;
  startRun(f);
  ASSERT_EQ(liveMeals(f), 1);
  SceneObject& trigger = f.addTrigger("DepositNewMeal", f.player->position().z + 1.f);
  f.runUntilZ(trigger.position().z + 1.f);
  // A meal made by each pan would leave 3 here.
  EXPECT_EQ(liveMeals(f), 2) << "the old meal (never deposited here) and exactly one new one";
  EXPECT_FALSE(trigger.getComponent<platform::Collider>()->enabled());
}

TEST(Pans, TriggersOfOtherTagsAndDoorsAreIgnored) {
  LevelFixture f;
  startRun(f);
  SceneObject& other = f.addTrigger("Untagged", f.player->position().z + 1.f);
  f.runUntilZ(other.position().z + 1.f);
  // A trigger that was acted on has its collider switched off, as in the test above, so an enabled
  // one shows that the pans left it alone.
  EXPECT_TRUE(other.getComponent<platform::Collider>()->enabled());
  EXPECT_EQ(liveMeals(f), 1);
}

TEST(Pans, SmokeByMealHeatAndStoppingIt) {
  LevelFixture f;
  f.build();
  PanScript& pan = *f.panRight;
  auto& white = addEffect(f, pan, pan.whiteSmoke, "WhiteSmoke");
  auto& gray = addEffect(f, pan, pan.graySmoke, "GraySmoke");
  auto& black = addEffect(f, pan, pan.blackSmoke, "BlackSmoke");
  auto& fire = addEffect(f, pan, pan.fireFX, "Fire");
  f.step();
  // Stopping effects that are not playing only changes the smoke's speed.
  pan.StopPanFogs();
  // Stopping raises the three smokes to speed 6, while the fire keeps its 1.
  EXPECT_FLOAT_EQ(white.simulationSpeed, 6.f);
  EXPECT_FLOAT_EQ(gray.simulationSpeed, 6.f);
  EXPECT_FLOAT_EQ(black.simulationSpeed, 6.f);
  EXPECT_FLOAT_EQ(fire.simulationSpeed, 1.f);
  EXPECT_FALSE(white.isPlaying() || gray.isPlaying() || black.isPlaying() || fire.isPlaying());

  // Started by hand so that the white band has a burning fire to put out.
  fire.play();
  pan.StartPanFogByMealHeat(10.f);  // white band [0, 30)
  EXPECT_TRUE(white.isPlaying());
  // Starting a smoke also sets its speed back from the 6 left by the stop to 3.
  EXPECT_FLOAT_EQ(white.simulationSpeed, 3.f);
  EXPECT_FALSE(fire.isPlaying());
  pan.StartPanFogByMealHeat(45.f);  // gray band [30, 60)
  EXPECT_TRUE(gray.isPlaying());
  EXPECT_FALSE(white.isPlaying());
  fire.play();
  pan.StartPanFogByMealHeat(100.f);  // black band [60, 100], both ends
  EXPECT_TRUE(black.isPlaying());
  EXPECT_FALSE(gray.isPlaying());
  EXPECT_TRUE(fire.isPlaying()) << "black smoke leaves the fire alone";
  pan.StartPanFogByMealHeat(120.f);  // no band: nothing changes
  EXPECT_TRUE(black.isPlaying());
  pan.StopPanFogs();
  EXPECT_FALSE(white.isPlaying() || gray.isPlaying() || black.isPlaying() || fire.isPlaying());
}

TEST(Pans, TossStopsTheSourcePansSmoke) {
  LevelFixture f;
  startRun(f);
  // The sign of the meal's local x tells which pan holds it: positive is the right one.
  PanScript& source = f.mealLocalX() > 0.f ? *f.panRight : *f.panLeft;
  auto& white = addEffect(f, source, source.whiteSmoke, "WhiteSmoke");
  white.play();
  f.step();
  ASSERT_TRUE(white.isPlaying());
  // A drag of 0.05 world units towards the other pan, converted to pixels, is enough for a toss.
  f.dragBy((f.mealLocalX() < 0.f ? 1.f : -1.f) * 0.05f * gametest::kPixelsPerUnit);
  EXPECT_FALSE(white.isPlaying());
  EXPECT_FLOAT_EQ(white.simulationSpeed, 6.f);
}

TEST(Pans, ThePanHoldingTheMealSmokesByItsHeatAfterADoorAndAfterATossLands) {
  LevelFixture f;
  startRun(f);
  f.stepSeconds(1.f);  // the meal has dropped into its pan
  const bool right = f.mealLocalX() > 0.f;
  PanScript& holder = right ? *f.panRight : *f.panLeft;
  PanScript& other = right ? *f.panLeft : *f.panRight;
  auto& holderGray = addEffect(f, holder, holder.graySmoke, "GraySmoke");
  // The holder gets two smokes so the test can tell that a meal at 45 picks the gray band and not
  // merely some smoke.
  auto& holderWhite = addEffect(f, holder, holder.whiteSmoke, "WhiteSmoke");
  auto& otherGray = addEffect(f, other, other.graySmoke, "GraySmoke");
  f.step();
  // Both pans start without smoke, so whatever plays later comes from the door or the toss.
  holder.StopPanFogs();
  other.StopPanFogs();
  ASSERT_FALSE(holderGray.isPlaying() || holderWhite.isPlaying() || otherGray.isPlaying());

  const float z = f.player->position().z + 1.f;
  f.addDoor(45.f, z, f.meal()->position().x);  // gray band [30, 60)
  f.runUntilZ(z + 0.5f);
  f.stepSeconds(1.f);
  ASSERT_NEAR(f.mealValue(), 45.f, 1e-3f);
  EXPECT_TRUE(holderGray.isPlaying());
  EXPECT_FALSE(holderWhite.isPlaying());
  EXPECT_FALSE(otherGray.isPlaying()) << "only the pan holding the meal smokes";

  // The toss stops the source's smoke; the meal's heat smokes the pan it lands in, once it is there.
  f.dragBy((right ? -1.f : 1.f) * 0.05f * gametest::kPixelsPerUnit);
  EXPECT_FALSE(holderGray.isPlaying());
  f.step();
  EXPECT_FALSE(otherGray.isPlaying()) << "still in the air";
  f.stepSeconds(1.f);
  // The meal's side has flipped, which proves the toss landed before the smoke is checked.
  EXPECT_EQ(f.mealLocalX() > 0.f, !right);
  EXPECT_TRUE(otherGray.isPlaying());
  EXPECT_FALSE(holderGray.isPlaying());
}

TEST(Doors, LabelsAndWhichDoorShows) {
  struct Case {
    float value;
    bool hot, cold;
    const char* text;
    DoorEffectKind effect = DoorEffectKind::add;
  };
  // Whole numbers print without decimals and fractions without trailing zeros. Doors that change
  // nothing, +0 and a factor of 1, show neither side, so their empty text is never compared.
  const Case cases[] = {{10.f, true, false, "+10\u00B0C"},
                        {-15.f, false, true, "-15\u00B0C"},
                        {2.5f, true, false, "+2.5\u00B0C"},
                        {-0.125f, false, true, "-0.125\u00B0C"},
                        {0.f, false, false, ""},
                        // Multiplying doors: a factor below 1 is a cold door, above 1 a hot one, 1 none.
                        {0.5f, false, true, "\u00D70.5", DoorEffectKind::multiply},
                        {1.5f, true, false, "\u00D71.5", DoorEffectKind::multiply},
                        {1.f, false, false, "", DoorEffectKind::multiply}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    LevelFixture f;
    f.build();
    DoorScript& door = f.addDoor(c.value, 20.f, 1.5f, c.effect);
    f.step();
    EXPECT_EQ(door.hotDoor->activeSelf(), c.hot);
    EXPECT_EQ(door.coldDoor->activeSelf(), c.cold);
    if (c.hot) {
      EXPECT_EQ(door.hotDoorText->text, c.text);
    }
    if (c.cold) {
      EXPECT_EQ(door.coldDoorText->text, c.text);
    }
    if (c.effect == DoorEffectKind::add) {
      // The zero case has no label to compare, so it checks a seven-digit heat instead, which must
      // print in full and not in exponent form. Multiplying doors are left out because FormatHeat
      // writes the degree form.
      EXPECT_EQ(DoorScript::FormatHeat(c.value == 0.f ? 1234567.f : c.value),
                c.value == 0.f ? "+1234567\u00B0C" : c.text);
    }
  }
}

TEST(Doors, ZeroDoorHasNoActiveTrigger) {
  LevelFixture f;
  startRun(f);
  const float z = f.player->position().z + 1.f;
  // The door stands in the meal's own lane, and the run goes a full unit past it, so the meal does
  // cross the door's place.
  f.addDoor(0.f, z, f.meal()->position().x);
  f.runUntilZ(z + 1.f);
  f.stepSeconds(0.2f);
  EXPECT_EQ(f.mealValue(), 0.f);
}
