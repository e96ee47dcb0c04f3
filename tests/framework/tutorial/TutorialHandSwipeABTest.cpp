#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "../support/FrameworkTestSupport.h"
#include "framework/tutorial/TutorialHandSwipeAB.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using platform::Engine;
using platform::SceneObject;
using platform::Vec3;
using Reusable::Tutorial::TutorialHandSwipeAB;

namespace {

struct HandScene : ::testing::Test {
  Engine engine;
  platform::LogCapture log;
  SceneObject* handObj = nullptr;
  TutorialHandSwipeAB* hand = nullptr;
  platform::MeshRenderer* renderer = nullptr;

  void SetUp() override {
    platform::log::setEchoToStderr(false);
    handObj = &engine.createObject("Hand");
    renderer = &handObj->addComponent<platform::MeshRenderer>();
    hand = &handObj->addComponent<TutorialHandSwipeAB>();
  }
  void TearDown() override { platform::log::setEchoToStderr(true); }
  SceneObject& waypoint(const char* name, Vec3 at) {
    SceneObject& w = engine.createObject(name);
    w.setPosition(at);
    // The list refers to the object, not to a copied position, so moving the object later changes
    // the path from the next restart on.
    hand->waypoints.push_back(w);
    return w;
  }
  void step(int frames = 1) { fwtest::stepFrames(engine, frames); }
  float distanceTo(Vec3 p) const { return glm::length(handObj->position() - p); }
};

const Vec3 kOffset{0.f, 0.5f, -0.25f};

}  // namespace

TEST_F(HandScene, OneWaypointSitsOnItAndIsPlacedAgainEveryDelay) {
  waypoint("A", {1.f, 0.f, 2.f});
  hand->followOffset = kOffset;
  step();
  EXPECT_TRUE(hand->shouldMove);
  EXPECT_TRUE(renderer->enabled());
  EXPECT_EQ(hand->currentWaypointIndex, hand->waypointCount);  // at the end of its one-point path
  // (1, 0, 2) plus the offset (0, 0.5, -0.25).
  EXPECT_EQ(handObj->position(), Vec3(1.f, 0.5f, 1.75f));

  handObj->setPosition({9.f, 9.f, 9.f});  // something else moved it; the restart puts it back
  // 148 frames are 2.47 s, still inside the wait; three more make 2.52 s, just past it.
  step(148);
  EXPECT_EQ(handObj->position(), Vec3(9.f));
  step(3);  // 2.5 s of waiting, within a frame of float sums
  EXPECT_EQ(handObj->position(), Vec3(1.f, 0.5f, 1.75f));
  step(30);
  EXPECT_EQ(handObj->position(), Vec3(1.f, 0.5f, 1.75f));  // it never moves
}

TEST_F(HandScene, TwoWaypointsFiveApartOneSecondOfMovementThenWaitThenJumpBack) {
  const Vec3 a{0.f, 0.f, 0.f}, b{5.f, 0.f, 0.f};
  waypoint("A", a);
  waypoint("B", b);
  hand->followOffset = kOffset;
  step();
  EXPECT_LT(distanceTo(a + kOffset), 5.f / 60.f + 1e-4f);  // first frame: placed on A, then one step

  int moving = 1;
  // The limit of 200 ends the loop if the hand never arrives, so the test fails on the range below
  // instead of hanging.
  while (hand->currentWaypointIndex < hand->waypointCount && moving < 200) {
    step();
    ++moving;
  }
  // About one second of movement; it stops once within sqrt(0.02) of B, without overshooting.
  EXPECT_GE(moving, 58);
  // Stopping 0.141 short of B leaves 4.859 units; at 5 / 60 a frame that is 58.3, so arrival falls
  // on about frame 59.
  EXPECT_LE(moving, 61);
  EXPECT_LT(glm::dot(handObj->position() - (b + kOffset), handObj->position() - (b + kOffset)), 0.02f);
  EXPECT_LE(handObj->position().x, b.x + kOffset.x);

  const Vec3 waitingAt = handObj->position();
  step(148);
  EXPECT_EQ(handObj->position(), waitingAt);
  step(3);
  EXPECT_EQ(handObj->position(), a + kOffset);  // a jump, no movement back along the path
  EXPECT_EQ(hand->currentWaypointIndex, 1);
  step(30);
  // 30 frames at 5 / 60 make 2.5 units; the tolerance is one frame of movement.
  EXPECT_NEAR(handObj->position().x, 2.5f, 5.f / 60.f + 1e-4f);  // the next pass is under way
}

TEST_F(HandScene, WaypointsAreReadAtEveryRestart) {
  waypoint("A", {0.f, 0.f, 0.f});
  SceneObject& b = waypoint("B", {1.f, 0.f, 0.f});
  // 15 frames allow 1.25 units of travel, enough for the single unit to B, so the changes below
  // fall into the wait.
  step(15);
  ASSERT_EQ(hand->currentWaypointIndex, 2);
  SceneObject& c = engine.createObject("C");
  c.setPosition({0.f, 3.f, 0.f});
  hand->waypoints.push_back(c);
  b.setPosition({0.f, 1.f, 0.f});
  step(160);  // restart with three waypoints
  EXPECT_EQ(hand->waypointCount, 3);
  // The new path is 1 + 2 = 3 units, about 36 frames, so after 60 the hand rests near C and the
  // next restart is still ahead.
  step(60);
  EXPECT_EQ(hand->currentWaypointIndex, 3);
  EXPECT_NEAR(handObj->position().y, 3.f, 0.15f);
  EXPECT_NEAR(handObj->position().x, 0.f, 1e-4f);
}

TEST_F(HandScene, NoWaypointsWarnsOncePerStartAndStaysHidden) {
  step(5);
  EXPECT_EQ(log.count(platform::LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("Please provide waypoints to TutorialHand!", platform::LogLevel::Warning));
  EXPECT_FALSE(hand->shouldMove);
  EXPECT_FALSE(renderer->enabled());
  // The first start came by itself on the first frame; this explicit one is a second start and
  // warns again.
  hand->StartTutorial();
  EXPECT_EQ(log.count(platform::LogLevel::Warning), 2);
  EXPECT_FALSE(renderer->enabled());
}

// The bundled hand is a UI image, not a mesh: whatever draws the hand is hidden without waypoints and
// shown once it runs; a part the scene had switched off stays off.
TEST_F(HandScene, WhateverDrawsTheHandIsHiddenWithoutWaypointsAndShownWhileItRuns) {
  SceneObject& uiHand = engine.createObject("UiHand");
  platform::Image& picture = uiHand.addComponent<platform::Image>();
  SceneObject& caption = engine.createObject("Caption");
  caption.setParent(&uiHand);
  platform::TextLabel& label = caption.addComponent<platform::TextLabel>();
  platform::Image& spare = caption.addComponent<platform::Image>();
  spare.setEnabled(false);
  TutorialHandSwipeAB& ui = uiHand.addComponent<TutorialHandSwipeAB>();
  step(3);
  EXPECT_FALSE(picture.enabled());
  EXPECT_FALSE(label.enabled());

  SceneObject& a = engine.createObject("A");
  ui.waypoints.push_back(a);
  ui.StartTutorial();
  EXPECT_TRUE(ui.shouldMove);
  EXPECT_TRUE(picture.enabled());
  EXPECT_TRUE(label.enabled());
  EXPECT_FALSE(spare.enabled());
}

TEST_F(HandScene, WaypointsGoneBeforeARestartEndTheTutorialQuietly) {
  SceneObject& a = waypoint("A", {0.f, 0.f, 0.f});
  step(2);
  engine.destroy(a);
  // Emptied as well, so the restart finds no entries rather than one for a destroyed object.
  hand->waypoints.clear();
  // 200 frames are 3.3 s, long enough to pass the wait and reach the restart that fails.
  step(200);
  EXPECT_EQ(log.count(platform::LogLevel::Warning), 1);  // once, not every frame
  EXPECT_FALSE(hand->shouldMove);
  EXPECT_FALSE(renderer->enabled());
}

TEST_F(HandScene, DisableTutorialSwitchesTheHandOff) {
  waypoint("A", {0.f, 0.f, 0.f});
  waypoint("B", {5.f, 0.f, 0.f});
  step(10);
  hand->DisableTutorial();
  EXPECT_FALSE(hand->shouldMove);
  // The whole object is switched off, not just its renderer, and this shows without another step.
  EXPECT_FALSE(handObj->activeSelf());
}
