#include <gtest/gtest.h>

#include <limits>

#include "PhysicsTestScene.h"
#include "platform/core/Reflect.h"
#include "platform/physics/RegisterPhysics.h"

using namespace physics_test;
using Journal = std::vector<std::string>;

TEST(Triggers, BodyThroughARowOfTriggersEntersEachOnceInOrder) {
  Scene s;
  for (int i = 0; i < 5; ++i) s.box("T" + std::to_string(i), {0, 0, 5.f + 5.f * i}, {2, 2, 1}, true, false);
  SceneObject& pan = s.box("Pan", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, true);
  // 0.2 units a frame: every trigger is overlapped for several frames in a row.
  for (int f = 0; f < 150; ++f) {
    pan.translate({0, 0, 0.2f});
    s.step();
  }
  Journal expected;
  for (int i = 0; i < 5; ++i) {
    expected.push_back("Pan <- T" + std::to_string(i));
    expected.push_back("T" + std::to_string(i) + " <- Pan");
  }
  EXPECT_EQ(s.journal, expected);
  EXPECT_EQ(s.physics().touchingPairCount(), 0u);
}

TEST(Triggers, LeavingAndEnteringAgainReportsAgain) {
  Scene s;
  SceneObject& door = s.box("Door", {0, 0, 0}, {1, 1, 1}, true, false);
  SceneObject& meal = s.sphere("Meal", {0, 0, -3}, 0.25f, false, true);
  const float path[] = {0.f, 0.1f, -0.2f, -3.f, 0.f, 0.f, 3.f, 0.3f};  // z per frame
  for (float z : path) {
    meal.setPosition({0, 0, z});
    s.step();
  }
  EXPECT_EQ(Scene::rec(door).count, 3);
  EXPECT_EQ(Scene::rec(meal).count, 3);
  EXPECT_TRUE(s.physics().isTouching(Scene::col(door), Scene::col(meal)));
}

TEST(Triggers, PairsNeedATriggerAndABody) {
  struct Case {
    bool triggerA, movingA, triggerB, movingB, reports;
  };
  const Case cases[] = {
      {true, false, false, true, true},    // static trigger, solid body (a door and a meal)
      {true, false, true, true, true},     // static trigger, trigger body
      {false, false, true, true, true},    // solid static, trigger body
      {true, true, false, true, true},     // trigger body, solid body (a fork hand and a meal)
      {true, true, true, true, true},      // two trigger bodies
      {false, false, false, true, false},  // two solids, one moving
      {false, true, false, true, false},   // two solid bodies
      {true, false, true, false, false},   // two static triggers
      {true, false, false, false, false},  // static trigger, static solid
  };
  for (const Case& c : cases) {
    Scene s;
    SceneObject& a = s.box("A", {0, 0, 0}, {1, 1, 1}, c.triggerA, c.movingA);
    SceneObject& b = s.box("B", {0.3f, 0, 0}, {1, 1, 1}, c.triggerB, c.movingB);
    s.step(3);
    const int expected = c.reports ? 1 : 0;
    EXPECT_EQ(Scene::rec(a).count, expected) << c.triggerA << c.movingA << c.triggerB << c.movingB;
    EXPECT_EQ(Scene::rec(b).count, expected) << c.triggerA << c.movingA << c.triggerB << c.movingB;
  }
}

TEST(Triggers, BothObjectsHearTheOtherCollider) {
  Scene s;
  SceneObject& area = s.box("DepositArea", {0, 0, 0}, {2, 2, 2}, true, false);
  SceneObject& pan = s.box("Pan", {0, 0, 0}, {1, 1, 1}, false, true);
  auto& second = pan.addComponent<EntryRecorder>();  // a second component on the pan hears it too
  Collider* panHeard = nullptr;
  Collider* areaHeard = nullptr;
  Scene::rec(pan).react = [&](Collider& other) { panHeard = &other; };
  Scene::rec(area).react = [&](Collider& other) { areaHeard = &other; };
  s.step();
  EXPECT_EQ(panHeard, &Scene::col(area));
  EXPECT_EQ(areaHeard, &Scene::col(pan));
  EXPECT_EQ(second.count, 1);
  // The moving side hears first.
  EXPECT_EQ(s.journal, (Journal{"Pan <- DepositArea", "DepositArea <- Pan"}));
}

TEST(Triggers, DisabledComponentsAndCollidersOnTheSameObject) {
  Scene s;
  SceneObject& door = s.box("Door", {0, 0, 0}, {1, 1, 1}, true, false);
  auto& halo = door.addComponent<SphereCollider>();  // same object: never pairs with the box
  halo.setRadius(0.6f);
  halo.isTrigger = true;
  SceneObject& meal = s.box("Meal", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, true);
  Scene::rec(meal).setEnabled(false);
  s.step();
  EXPECT_EQ(Scene::rec(meal).count, 0);  // a disabled component hears nothing
  EXPECT_EQ(Scene::rec(door).count, 2);  // the meal's box touched the door's box and the door's sphere
}

TEST(Triggers, WideTriggerDisabledByTheFirstPanActsOnce) {
  // Both pans reach a trigger in the same frame; the first report disables it, so the second pan never
  // hears of it, while the trigger's own object still hears the report that disabled it.
  Scene s;
  SceneObject& area = s.box("NewMeal", {0, 0, 0}, {4, 1, 1}, true, false);
  SceneObject& left = s.box("PanLeft", {-1, 0, -2}, {0.5f, 0.5f, 0.5f}, false, true);
  SceneObject& right = s.box("PanRight", {1, 0, -2}, {0.5f, 0.5f, 0.5f}, false, true);
  auto dispatch = [](Collider& other) { other.setEnabled(false); };
  Scene::rec(left).react = dispatch;
  Scene::rec(right).react = dispatch;
  s.step();
  left.translate({0, 0, 2});
  right.translate({0, 0, 2});
  s.step(3);
  EXPECT_EQ(s.journal, (Journal{"PanLeft <- NewMeal", "NewMeal <- PanLeft"}));
  EXPECT_FALSE(Scene::col(area).enabled());
  EXPECT_EQ(s.physics().touchingPairCount(), 0u);
}

TEST(Triggers, ColliderDisabledInTheFrameOfContact) {
  Scene s;
  SceneObject& area = s.box("Area", {0, 0, 0}, {1, 1, 1}, true, false);
  SceneObject& pan = s.box("Pan", {0, 0, -3}, {0.5f, 0.5f, 0.5f}, false, true);
  s.step();
  // The same frame moves the pan in and disables the trigger: no entry.
  pan.setPosition({0, 0, 0});
  Scene::col(area).setEnabled(false);
  s.step(2);
  EXPECT_EQ(Scene::rec(pan).count, 0);
  // Enabled again while the pan is inside: that is an entry.
  Scene::col(area).setEnabled(true);
  s.step();
  EXPECT_EQ(Scene::rec(pan).count, 1);
  // Off and on again between two contact passes: the pair left and entered again.
  Scene::col(area).setEnabled(false);
  Scene::col(area).setEnabled(true);
  s.step();
  EXPECT_EQ(Scene::rec(pan).count, 2);
  // The same for the moving side.
  Scene::col(pan).setEnabled(false);
  s.step();
  Scene::col(pan).setEnabled(true);
  s.step();
  EXPECT_EQ(Scene::rec(pan).count, 3);
}

TEST(Triggers, ObjectDeactivatedInsideAndReactivatedEntersAgain) {
  struct Case {
    const char* name;
    bool deactivateTrigger;  // else the body's parent
  };
  for (const Case c : {Case{"trigger object", true}, Case{"body's parent", false}}) {
    Scene s;
    SceneObject& door = s.box("Door", {0, 0, 0}, {1, 1, 1}, true, false);
    SceneObject& cook = s.engine.createObject("Cook");
    SceneObject& meal = s.box("Meal", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, true, &cook);
    s.step();
    SceneObject& off = c.deactivateTrigger ? door : cook;
    off.setActive(false);
    EXPECT_EQ(s.physics().touchingPairCount(), 0u) << c.name;
    s.step(3);
    EXPECT_EQ(Scene::rec(meal).count, 1) << c.name;  // an inactive object hears and causes nothing
    off.setActive(true);
    s.step(3);
    EXPECT_EQ(Scene::rec(meal).count, 2) << c.name;
    EXPECT_EQ(Scene::rec(door).count, 2) << c.name;
  }
}

TEST(Triggers, DestroyedObjectsTakeNoPart) {
  Scene s;
  SceneObject& door = s.box("Door", {0, 0, 0}, {1, 1, 1}, true, false);
  SceneObject& meal = s.box("Meal", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, true);
  s.step();
  ASSERT_EQ(s.physics().touchingPairCount(), 1u);
  // Destroyed mid-contact: gone at the end of the frame, the pair with it.
  s.engine.destroy(door);
  s.step();
  EXPECT_EQ(s.physics().touchingPairCount(), 0u);
  // A trigger scheduled for destruction before it is touched is never reported.
  SceneObject& doomed = s.box("Doomed", {0, 0, 0}, {1, 1, 1}, true, false);
  s.engine.destroy(doomed);
  s.step();
  EXPECT_EQ(Scene::rec(meal).count, 1);
  // A new trigger at the same place is a new entry.
  s.box("Door2", {0, 0, 0}, {1, 1, 1}, true, false);
  s.step();
  EXPECT_EQ(s.journal.back(), "Door2 <- Meal");
  EXPECT_EQ(Scene::rec(meal).count, 2);
}

TEST(Triggers, ReactionDestroyingTheOtherObjectAtOnceStopsItsReports) {
  Scene s;
  s.box("Hand", {0, 0, 0}, {2, 2, 2}, true, false);
  SceneObject& meal = s.box("Meal", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, true);
  SceneObject& meal2 = s.box("Meal2", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, false, true);
  auto& second = meal.addComponent<EntryRecorder>();
  Scene::rec(meal).react = [&](Collider& other) { s.engine.destroyImmediate(other.object()); };
  s.step(2);
  // Only the first component of the first meal heard the hand; the hand's pair with the second meal,
  // due in the same frame, was dropped with it.
  EXPECT_EQ(s.journal, (Journal{"Meal <- Hand"}));
  EXPECT_EQ(second.count, 0);
  EXPECT_EQ(Scene::rec(meal2).count, 0);
  EXPECT_EQ(s.physics().touchingPairCount(), 0u);
}

TEST(Triggers, BodyMarksOnlyItsOwnObjectAndCountsWhileEnabled) {
  Scene s;
  s.box("Area", {0, 0, 0}, {2, 2, 2}, true, false);
  SceneObject& pan = s.box("Pan", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, true);
  // A child without its own Body is static: it does not enter the static trigger.
  s.box("Handle", {0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, false, false, &pan);
  Body& body = *pan.getComponent<Body>();
  body.setEnabled(false);
  s.step(2);
  EXPECT_TRUE(s.journal.empty());
  EXPECT_FALSE(Scene::col(pan).isMoving());
  body.setEnabled(true);
  s.step(2);
  EXPECT_EQ(s.journal, (Journal{"Pan <- Area", "Area <- Pan"}));
}

TEST(Triggers, TemplateCopiesGetTheirOwnCollisionObjects) {
  Scene s;
  SceneObject& gate = s.box("Gate", {0, 0, 0}, {4, 1, 1}, true, false);
  SceneObject& tmpl = s.box("MealTemplate", {0, 0, -5}, {0.5f, 0.5f, 0.5f}, false, true);
  tmpl.setActive(false);
  SceneObject& a = s.engine.instantiate(tmpl, nullptr);
  SceneObject& b = s.engine.instantiate(tmpl, nullptr);
  a.setActive(true);
  b.setActive(true);
  a.setPosition({-1, 0, 0});
  b.setPosition({1, 0, 0});
  s.step();
  EXPECT_EQ(Scene::rec(gate).count, 2);
  EXPECT_EQ(Scene::rec(tmpl).count, 0);
}

TEST(Triggers, ScaledTriggerFollowsItsObjectsScale) {
  Scene s;
  SceneObject& parent = s.engine.createObject("Layout");
  parent.setLocalScale({3, 1, 1});
  SceneObject& area = s.box("Area", {0, 0, 0}, {1, 1, 1}, true, false, &parent);
  area.setLocalScale({1, 1, 2});
  // 1.3 units to the side and 0.9 ahead: outside the unscaled unit box, inside the scaled one (3 x 1 x 2).
  SceneObject& pan = s.sphere("Pan", {1.3f, 0, 0.9f}, 0.05f, false, true);
  s.step();
  EXPECT_EQ(Scene::rec(pan).count, 1);
  pan.setPosition({1.6f, 0, 0});
  s.step();
  EXPECT_EQ(s.physics().touchingPairCount(), 0u);
  // Turned a quarter about Y under a mirrored parent: the 3-unit side now runs along Z.
  parent.setLocalScale({-3, 1, 1});
  parent.setEulerAngles({0, 90, 0});
  pan.setPosition({0, 0, 1.3f});
  s.step();
  EXPECT_EQ(Scene::rec(pan).count, 2);
  pan.setPosition({1.3f, 0, 0});
  s.step();
  EXPECT_EQ(s.physics().touchingPairCount(), 0u);
}

// A scale that is not a number for a frame (a broken tween, a division by zero upstream): the collider
// keeps its last good pose, the contact is not lost, and it goes on once the scale is good again.
TEST(Triggers, ANaNScaleForAFrameKeepsTheLastGoodPose) {
  Scene s;
  SceneObject& area = s.box("Area", {0, 0, 0}, {1, 1, 1}, true, false);
  SceneObject& pan = s.sphere("Pan", {0, 0, 0.3f}, 0.05f, false, true);
  s.step();
  ASSERT_EQ(Scene::rec(pan).count, 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  area.setLocalScale({nan, 1, 1});
  s.step();
  EXPECT_EQ(s.physics().touchingPairCount(), 1u);
  area.setLocalScale({1, 1, 1});
  s.step();
  EXPECT_EQ(s.physics().touchingPairCount(), 1u);
  EXPECT_EQ(Scene::rec(pan).count, 1) << "never left, so never entered again";
  pan.setPosition({0, 0, 3});
  s.step();
  EXPECT_EQ(s.physics().touchingPairCount(), 0u) << "contacts follow the poses again";
}

TEST(Triggers, RegisteredWithTheirFieldTables) {
  platform::registerPhysicsComponents();
  platform::registerPhysicsComponents();
  const TypeInfo* box = TypeRegistry::global().find("BoxCollider");
  const TypeInfo* sphere = TypeRegistry::global().find("SphereCollider");
  ASSERT_TRUE(box && sphere && TypeRegistry::global().find("Body"));
  for (const char* f : {"center", "size", "isTrigger"}) EXPECT_NE(box->findField(f), nullptr) << f;
  for (const char* f : {"center", "radius", "isTrigger"}) EXPECT_NE(sphere->findField(f), nullptr) << f;
  EXPECT_EQ(TypeRegistry::global().find("Collider"), nullptr);
  // Content adds them through the table; a trigger made that way works like any other.
  Scene s;
  SceneObject& o = s.engine.createObject("FromContent");
  auto* c = static_cast<BoxCollider*>(box->addTo(o));
  *static_cast<bool*>(box->findField("isTrigger")->address(*c)) = true;
  SceneObject& pan = s.box("Pan", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, true);
  s.step();
  EXPECT_EQ(Scene::rec(pan).count, 1);
}

// Only what moved is read again each frame: a static trigger moved through its parent after long at rest
// still meets the pan, and an object moved and then destroyed before the contact pass leaves nothing
// behind on the moved list.
TEST(Triggers, WhatMovedIsReadAgainAndAMovedObjectDestroyedBeforeThePassIsForgotten) {
  Scene s;
  SceneObject& band = s.engine.createObject("Band");
  SceneObject& plate = s.box("Plate", {0, 0, 10}, {1, 1, 1}, true, false, &band);
  s.box("Pan", {0, 0, 0}, {1, 1, 1}, false, true);
  s.step(5);
  EXPECT_EQ(Scene::rec(plate).count, 0);
  SceneObject& doomed = s.box("Doomed", {5, 0, 0}, {1, 1, 1}, true, false);
  s.step();
  doomed.setPosition({6, 0, 0});
  EXPECT_TRUE(doomed.poseMoved());
  s.engine.destroyImmediate(doomed);
  band.setPosition({0, 0, -10});  // the plate rides its band onto the pan
  EXPECT_TRUE(plate.poseMoved());
  s.step();
  EXPECT_EQ(Scene::rec(plate).count, 1);
  EXPECT_FALSE(plate.poseMoved());
  EXPECT_TRUE(s.engine.movedPoses().empty());
}

// A collider made a trigger (or solid) at run time is filed again: a pan resting in a tall stack of solid
// meals still meets the trigger it is turned into, and stops meeting it once it is solid again.
TEST(Triggers, SetTriggerAtRunTimeFilesTheColliderAgain) {
  Scene s;
  SceneObject& gate = s.box("Gate", {0, 0, 0}, {4, 10, 1}, false, false);
  SceneObject& pan = s.box("Pan", {0, 0, 0}, {1, 0.2f, 1}, false, true);
  for (int i = 0; i < 20; ++i)
    s.box("Meal" + std::to_string(i), {0, 0.2f * static_cast<float>(i + 1), 0}, {1, 0.2f, 1}, false, true,
          &pan);
  s.step(2);
  EXPECT_TRUE(s.journal.empty());  // solid against solid: nothing
  Scene::col(gate).setTrigger(true);
  s.step();
  EXPECT_EQ(Scene::rec(gate).count, 21);  // the pan and every meal of its stack, once each
  EXPECT_EQ(Scene::rec(pan).count, 1);
  Scene::col(gate).setTrigger(false);
  s.step();
  EXPECT_EQ(s.physics().touchingPairCount(), 0u);
  // A ray finds the collider in either world.
  platform::RaycastHit hit;
  EXPECT_TRUE(s.physics().raycast({0, 1, -5}, {0, 0, 1}, 10.f, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.object, &gate);
}

// The exact test of two volumes decides, whatever their rotation: a corner, an edge or a face reaching into
// the other volume touches, a miss by a hundredth does not (the boxes of the broadphase overlap in every
// case).
TEST(Triggers, ExactVolumesDecideAtAnyRotation) {
  const Quat aboutY = glm::angleAxis(glm::radians(45.f), Vec3(0, 1, 0));
  const Quat aboutX = glm::angleAxis(glm::radians(45.f), Vec3(1, 0, 0));
  const Quat none(1, 0, 0, 0);
  const float corner = std::sqrt(0.5f);  // a unit cube turned 45 degrees reaches this far along the turn
  struct Case {
    const char* what;
    Quat triggerRotation;
    bool sphere;
    Vec3 at;
    Quat rotation;
    bool touches;
  };
  const Case cases[] = {
      {"sphere at the turned cube's corner", aboutY, true, {corner + 0.09f, 0, 0}, none, true},
      {"sphere just past the corner", aboutY, true, {corner + 0.11f, 0, 0}, none, false},
      {"corner into a face", aboutY, false, {0.5f + corner - 0.01f, 0, 0}, none, true},
      {"corner short of a face", aboutY, false, {0.5f + corner + 0.01f, 0, 0}, none, false},
      {"crossed edges meeting", aboutY, false, {0, 0, 2 * corner - 0.01f}, aboutX, true},
      {"crossed edges apart (only the edges' axis parts them)",
       aboutY,
       false,
       {0, 0, 2 * corner + 0.01f},
       aboutX,
       false},
      {"sphere inside a box", none, true, {0.1f, 0.1f, 0.1f}, none, true},
      {"box inside a box", aboutY, false, {0, 0, 0}, aboutX, true},
  };
  for (const Case& c : cases) {
    Scene s;
    SceneObject& trigger = s.box("Trigger", {0, 0, 0}, {1, 1, 1}, true, false);
    trigger.setRotation(c.triggerRotation);
    SceneObject& mover =
        c.sphere ? s.sphere("Mover", c.at, 0.1f, false, true) : s.box("Mover", c.at, {1, 1, 1}, false, true);
    mover.setRotation(c.rotation);
    s.step();
    EXPECT_EQ(Scene::rec(trigger).count, c.touches ? 1 : 0) << c.what;
  }
}

// Only what changed is tested again: a trigger that moves onto a body at rest enters it, a pair at rest
// stays touching (no new entry), and the trigger moving off and back is a new entry.
TEST(Triggers, ATriggerMovingOntoABodyAtRest) {
  Scene s;
  SceneObject& hand = s.box("Hand", {5, 0, 0}, {1, 1, 1}, true, false);
  SceneObject& meal = s.box("Meal", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, true);
  s.step(3);
  EXPECT_EQ(Scene::rec(meal).count, 0);
  hand.setPosition({0.6f, 0, 0});  // the hand's face reaches into the resting meal
  s.step();
  EXPECT_EQ(s.journal, (Journal{"Meal <- Hand", "Hand <- Meal"}));
  s.step(5);
  EXPECT_EQ(Scene::rec(meal).count, 1);
  EXPECT_TRUE(s.physics().isTouching(Scene::col(hand), Scene::col(meal)));
  hand.setPosition({5, 0, 0});
  s.step();
  EXPECT_FALSE(s.physics().isTouching(Scene::col(hand), Scene::col(meal)));
  hand.setPosition({0.6f, 0, 0});
  s.step();
  EXPECT_EQ(Scene::rec(meal).count, 2);
  // The meal's Body going: a pair of two colliders standing still reports nothing and drops.
  meal.getComponent<Body>()->setEnabled(false);
  s.step();
  EXPECT_FALSE(s.physics().isTouching(Scene::col(hand), Scene::col(meal)));
}

// A trigger that stands still but is turned or moved every frame far from every mover (a hand wobbling down
// the track) is not read again until a mover comes near; it still meets the mover in the very frame the
// volumes touch, never through a pose it has left, and rays see where it is now.
TEST(Triggers, AMovedTriggerFarFromEveryMoverIsReadWhenOneComesNear) {
  const Quat upright(1, 0, 0, 0);
  const Quat across = quatAngleAxis(90.f, {0, 0, 1});
  {
    // Turned every other frame: x 9.5..10.5 upright, 8..12 across. The pan's face reaches 8 at frame 30
    // (upright then) and passes it at 31 (across).
    Scene s;
    SceneObject& arm = s.engine.createObject("Arm");
    arm.setPosition({5, 0, 0});
    SceneObject& hand = s.box("Hand", {10, 0, 0}, {1, 4, 1}, true, false, &arm);
    SceneObject& pan = s.box("Pan", {0, 0, 0}, {1, 1, 1}, false, true);
    s.step();
    int entered = 0;
    for (int k = 1; k <= 40 && entered == 0; ++k) {
      pan.setPosition({0.25f * static_cast<float>(k), 0, 0});
      hand.setLocalRotation(k % 2 ? across : upright);
      s.step();
      if (Scene::rec(hand).count > 0) entered = k;
    }
    EXPECT_EQ(entered, 31);
    EXPECT_EQ(s.journal, (Journal{"Pan <- Hand", "Hand <- Pan"}));
  }
  {
    // Moved away while far from the meal; the meal then put where the hand was: nothing touches.
    Scene s;
    SceneObject& hand = s.box("Hand", {0, 0, 0}, {1, 1, 1}, true, false);
    SceneObject& meal = s.box("Meal", {100, 0, 0}, {1, 1, 1}, false, true);
    s.step();
    hand.setPosition({50, 0, 0});
    s.step();
    meal.setPosition({0.3f, 0, 0});
    s.step();
    EXPECT_EQ(Scene::rec(meal).count, 0);
    RaycastHit hit;
    EXPECT_FALSE(s.physics().raycast({0, 5, 0}, {0, -1, 0}, 10.f, ~0u, hit) && hit.object == &hand);
    ASSERT_TRUE(s.physics().raycast({50, 5, 0}, {0, -1, 0}, 10.f, ~0u, hit));
    EXPECT_EQ(hit.object, &hand);
    // Carried by its parent onto the meal, after frames of moving on its own: met at once.
    SceneObject& arm = s.engine.createObject("Arm");
    hand.setParent(&arm, true);
    for (int k = 0; k < 3; ++k) {
      hand.setLocalRotation(k % 2 ? across : upright);
      s.step();
    }
    EXPECT_EQ(Scene::rec(meal).count, 0);
    arm.setPosition({-49.5f, 0, 0});
    s.step();
    EXPECT_EQ(Scene::rec(meal).count, 1);
  }
}
