#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {
constexpr uint32_t kAll = Physics::kAllLayers;
}

TEST(Raycast, EdgesOfTheLength) {
  // A plate's forward ray, 4 units long, from the origin along +Z.
  struct Case {
    const char* name;
    bool sphere;
    float nearFaceZ;  // where the ray meets the surface
    float maxDistance;
    bool hits;
  };
  const Case cases[] = {
      {"box face exactly at the end", false, 4.f, 4.f, true},
      {"box face just past the end", false, 4.f, 3.999f, false},
      {"box face well inside", false, 2.5f, 4.f, true},
      {"sphere exactly at the end", true, 4.f, 4.f, true},
      {"sphere just past the end", true, 4.f, 3.999f, false},
      {"zero length, face at the origin", false, 0.f, 0.f, true},
  };
  for (const Case& c : cases) {
    Scene s;
    if (c.sphere)
      s.sphere("Stopper", {0, 0, c.nearFaceZ + 1.f}, 1.f, false, false);
    else
      s.box("Stopper", {0, 0, c.nearFaceZ + 0.5f}, {1, 1, 1}, false, false);
    RaycastHit hit;
    ASSERT_EQ(s.physics().raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, kAll, hit), c.hits) << c.name;
    if (!c.hits) continue;
    EXPECT_FLOAT_EQ(hit.distance, c.nearFaceZ) << c.name;
    EXPECT_FLOAT_EQ(hit.point.z, c.nearFaceZ) << c.name;
    EXPECT_EQ(hit.object->name(), "Stopper") << c.name;
    EXPECT_EQ(hit.collider, hit.object->getComponent<Collider>()) << c.name;
  }
}

// A ray running along a box's face, in the face's plane, touches the box: it hits where it meets the box.
TEST(Raycast, ARayAlongAFaceInItsPlaneHits) {
  Scene s;
  s.box("Counter", {0.5f, 0, 2}, {1, 1, 1}, false, false);  // its face x = 0 holds the ray
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 10.f, kAll, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
  EXPECT_EQ(hit.object->name(), "Counter");
}

TEST(Raycast, NearestOfSeveralAndUnnormalisedDirection) {
  Scene s;
  s.box("Far", {0, 0, 3}, {1, 1, 1}, false, false);
  s.sphere("Near", {0, 0, 1.5f}, 0.5f, true, false);  // triggers are hit too
  s.box("Behind", {0, 0, -2}, {1, 1, 1}, false, false);
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 10}, 4.f, kAll, hit));
  EXPECT_EQ(hit.object->name(), "Near");
  EXPECT_FLOAT_EQ(hit.distance, 1.f);
  // Two faces at the same distance: the older collider wins, whatever the broadphase order.
  Scene t;
  t.box("Older", {0, 0, 2}, {1, 1, 1}, false, false);
  t.box("Newer", {0, 0.2f, 2}, {1, 1, 1}, false, false);
  ASSERT_TRUE(t.physics().raycast({0, 0.1f, 0}, {0, 0, 1}, 4.f, kAll, hit));
  EXPECT_EQ(hit.object->name(), "Older");
}

TEST(Raycast, LayerMaskAndNamedLayers) {
  Scene s;
  const int band = s.engine.layerIndex("BandLayer");
  SceneObject& near = s.box("Plate", {0, 0, 1}, {1, 1, 0.2f}, false, false);
  SceneObject& stopper = s.box("BandStop", {0, 0, 3}, {1, 1, 1}, true, false);
  stopper.setLayer(band);
  const uint32_t bandMask = s.physics().layerMask("BandLayer");
  EXPECT_EQ(bandMask, 1u << band);
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 4.f, bandMask, hit));
  EXPECT_EQ(hit.object, &stopper);
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 4.f, kAll, hit));
  EXPECT_EQ(hit.object, &near);
  EXPECT_FALSE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 4.f, 0u, hit));
  EXPECT_FALSE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 4.f, ~bandMask & ~(1u << near.layer()), hit));
}

TEST(Raycast, OnlyCollidersThatTakePart) {
  Scene s;
  SceneObject& first = s.box("First", {0, 0, 1}, {1, 1, 1}, false, false);
  SceneObject& second = s.box("Second", {0, 0, 2.5f}, {1, 1, 1}, false, false);
  s.box("Last", {0, 0, 4}, {1, 1, 1}, false, false);
  RaycastHit hit;
  Scene::col(first).setEnabled(false);
  second.setActive(false);
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 10.f, kAll, hit));
  EXPECT_EQ(hit.object->name(), "Last");
  s.engine.destroy(first);  // pending destruction reads as gone at once
  Scene::col(first).setEnabled(true);
  second.setActive(true);
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 10.f, kAll, hit));
  EXPECT_EQ(hit.object->name(), "Second");
}

TEST(Raycast, SeesTheCurrentPoseWithoutAFrame) {
  Scene s;
  SceneObject& row = s.box("ScoreRow", {0, 0, 2}, {1, 1, 1}, false, false);
  s.step();
  RaycastHit hit;
  row.setPosition({0, 10, 2});  // moved by a tween this frame
  EXPECT_FALSE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 4.f, kAll, hit));
  EXPECT_TRUE(s.physics().raycast({0, 10, 0}, {0, 0, 1}, 4.f, kAll, hit));
  Scene::col(row).setCenter({0, 0, -1.f});  // volume edits show at once too
  ASSERT_TRUE(s.physics().raycast({0, 10, 0}, {0, 0, 1}, 4.f, kAll, hit));
  EXPECT_FLOAT_EQ(hit.distance, 0.5f);
}

// A collider is read again only when something moved it; a move of any parent or an edit of its own
// volume is such a change, even after many frames at rest.
TEST(Raycast, ColliderAtRestFollowsAMovedParentAndAnEditedVolume) {
  Scene s;
  SceneObject& board = s.engine.createObject("Board");
  SceneObject& stand = s.engine.createObject("Stand", &board);
  SceneObject& row = s.box("Row", {0, 0, 5}, {1, 1, 1}, false, false, &stand);
  for (int i = 0; i < 3; ++i) s.step();
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 10.f, kAll, hit));
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  board.setPosition({0, 0, 2});  // two levels up
  s.step();
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 10.f, kAll, hit));
  EXPECT_FLOAT_EQ(hit.distance, 6.5f);
  static_cast<BoxCollider&>(Scene::col(row)).setSize({1, 1, 3});
  s.step();
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 10.f, kAll, hit));
  EXPECT_FLOAT_EQ(hit.distance, 5.5f);
  stand.setLocalScale({1, 1, 2});
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 20.f, kAll, hit));
  EXPECT_FLOAT_EQ(hit.distance, 2.f + 10.f - 3.f);
}

TEST(Raycast, ScaledAndRotatedVolumes) {
  Scene s;
  SceneObject& board = s.engine.createObject("Board");
  board.setLocalScale({1, 1, -2});  // a mirrored parent: sizes use the absolute scale
  SceneObject& row = s.box("Row", {0, 0, 5}, {1, 1, 1}, false, false, &board);
  row.setLocalScale({1, 1, 1.5f});
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 10.f, kAll, hit));
  EXPECT_FLOAT_EQ(hit.distance, 5.f - 1.5f);  // depth 1 x 1.5 x 2 = 3

  Scene t;
  SceneObject& ball = t.sphere("Ball", {4, 0, 0}, 0.5f, false, false);
  ball.setLocalScale({1, 3, 1});  // radius x largest scale
  ASSERT_TRUE(t.physics().raycast({0, 0, 0}, {1, 0, 0}, 10.f, kAll, hit));
  EXPECT_FLOAT_EQ(hit.distance, 2.5f);

  Scene u;
  SceneObject& diamond = u.box("Diamond", {0, 0, 4}, {1, 1, 1}, false, false);
  diamond.setEulerAngles({0, 45, 0});  // a corner points at the ray
  ASSERT_TRUE(u.physics().raycast({0, 0, 0}, {0, 0, 1}, 10.f, kAll, hit));
  EXPECT_NEAR(hit.distance, 4.f - std::sqrt(0.5f), 1e-5f);
  // Centre offset turns with the object.
  diamond.setEulerAngles({0, 90, 0});
  Scene::col(diamond).setCenter({2, 0, 0});  // local +X is world -Z after a quarter turn about Y
  ASSERT_TRUE(u.physics().raycast({0, 0, 0}, {0, 0, 1}, 10.f, kAll, hit));
  EXPECT_NEAR(hit.distance, 4.f - 2.f - 0.5f, 1e-5f);
}

TEST(Raycast, StartingInsideAndBadArguments) {
  Scene s;
  s.box("Shell", {0, 0, 0}, {2, 2, 2}, false, false);
  s.sphere("Ball", {0, 0, 0}, 0.5f, false, false);
  s.box("Wall", {0, 0, 3}, {2, 2, 1}, false, false);
  RaycastHit hit;
  // From inside the shell and the ball: both are passed over.
  ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, 4.f, kAll, hit));
  EXPECT_EQ(hit.object->name(), "Wall");
  const float nan = std::nanf("");
  const float inf = INFINITY;
  EXPECT_FALSE(s.physics().raycast({0, 0, 0}, {0, 0, 0}, 4.f, kAll, hit));
  EXPECT_FALSE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, -1.f, kAll, hit));
  EXPECT_FALSE(s.physics().raycast({0, 0, 0}, {0, 0, 1}, nan, kAll, hit));
  EXPECT_FALSE(s.physics().raycast({nan, 0, 0}, {0, 0, 1}, 4.f, kAll, hit));
  EXPECT_FALSE(s.physics().raycast({0, 0, 0}, {0, inf, 1}, 4.f, kAll, hit));
  // An endless ray is cut to the longest ray and still hits.
  ASSERT_TRUE(s.physics().raycast({0, 0, -50}, {0, 0, 1}, inf, kAll, hit));
  EXPECT_EQ(hit.object->name(), "Shell");
}
