/*
 * Checks the camera's conversions between pixels, viewport fractions and world points, its
 * matrices and the choice of the main camera, against values worked out by hand. In screen and
 * viewport points x and y start at the bottom left and z is the distance in front of the camera.
 * The pixel size comes from the RenderWorld's screen until a camera is given a viewport size of
 * its own.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

using namespace platform;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Camera, OrthographicScreenToWorldOnAKnownScreen) {
  Engine engine;
  RenderWorld::of(engine).setScreenSize(1080, 1920);
  SceneObject& o = engine.createObject("OrtoCam");
  o.setPosition({0, 10, -10});
  Camera& cam = o.addComponent<Camera>();
  cam.orthographic = true;
  // The size is half the height, so half the width is 5 * 1080 / 1920 = 2.8125.
  cam.orthographicSize = 5;  // 10 units tall, 5.625 wide on a 1080x1920 screen

  struct Case {
    Vec3 pixel;
    Vec3 world;
  };
  // Without perspective the depth changes only the world z. Pixel 810 is three quarters across:
  // (0.75 - 0.5) * 5.625 = 1.40625, and a depth of 3 gives z = -10 + 3 = -7.
  const Case cases[] = {
      {{540, 960, 10}, {0, 10, 0}},          // centre, 10 units in front
      {{0, 0, 10}, {-2.8125f, 5, 0}},        // bottom left
      {{1080, 1920, 0}, {2.8125f, 15, -10}}, // top right, in the camera plane
      {{810, 960, 3}, {1.40625f, 10, -7}},
  };
  for (const Case& c : cases) expectNear(cam.screenToWorldPoint(c.pixel), c.world);

  // The camera's own viewport size overrides the screen (captures).
  cam.setViewportPixels(100, 100);
  // A square viewport is as wide as it is tall, so its top right corner lies 5 right of and 5
  // above the camera at (0, 10).
  expectNear(cam.screenToWorldPoint({100, 100, 0}), {5, 15, -10});
}

TEST(Camera, OrthographicConversionFollowsTheCameraRotation) {
  Engine engine;
  SceneObject& o = engine.createObject("Top");
  o.setPosition({0, 20, 0});
  o.setEulerAngles({90, 0, 0});  // looking straight down; screen up is world +Z
  Camera& cam = o.addComponent<Camera>();
  cam.orthographic = true;
  cam.setViewportPixels(200, 100);
  cam.orthographicSize = 5;
  expectNear(cam.screenToWorldPoint({100, 50, 20}), {0, 0, 0});
  // The view is twice as wide as it is tall, so this corner is 10 along +X and 5 along +Z; the
  // depth of 20 runs down from y = 20 to 0.
  expectNear(cam.screenToWorldPoint({200, 100, 20}), {10, 0, 5});
}

TEST(Camera, WorldToViewportAndBack) {
  Engine engine;
  SceneObject& o = engine.createObject("Cam");
  o.setPosition({1, 2, -5});
  o.setEulerAngles({10, 30, 0});
  Camera& cam = o.addComponent<Camera>();
  cam.setViewportPixels(1080, 1920);
  for (bool ortho : {true, false}) {
    cam.orthographic = ortho;
    for (Vec3 v : {Vec3(0.5f, 0.5f, 4), Vec3(0, 1, 10), Vec3(0.25f, 0.8f, 2)}) {
      // The depth has to survive the round trip in world units as well, not as a 0..1 depth value.
      const Vec3 world = cam.viewportToWorldPoint(v);
      expectNear(cam.worldToViewportPoint(world), v);
    }
  }
  // Known perspective point: at 90 degrees and a square view, (1, 0, 1) in front is the right edge.
  SceneObject& p = engine.createObject("Persp");
  Camera& persp = p.addComponent<Camera>();
  persp.fieldOfView = 90;
  persp.setViewportPixels(500, 500);
  expectNear(persp.worldToViewportPoint({1, 0, 1}), {1, 0.5f, 1});
  // At 90 degrees the view reaches as far up and down as the point is deep, so y = -2 at depth 2
  // is the bottom edge, pixel row 0, and x = 0 is the middle column, 250.
  expectNear(persp.worldToScreenPoint({0, -2, 2}), {250, 0, 2});
}

TEST(Camera, ViewAndProjectionAreLeftHandedWithDepthZeroToOne) {
  Engine engine;
  SceneObject& o = engine.createObject("Cam");
  o.setPosition({0, 0, -10});
  Camera& cam = o.addComponent<Camera>();
  cam.nearClip = 1;
  cam.farClip = 101;
  const Vec4 inView = cam.view() * Vec4(0, 0, 0, 1);
  EXPECT_NEAR(inView.z, 10, 1e-4f);  // in front = +Z
  for (bool ortho : {false, true}) {
    cam.orthographic = ortho;
    // These points are already in view space, at the near and far distances. The division by w
    // matters for the perspective case.
    Vec4 nearClip = cam.projection(1.f) * Vec4(0, 0, 1, 1);
    Vec4 farClip = cam.projection(1.f) * Vec4(0, 0, 101, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, 0, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-4f);
  }
}

TEST(Camera, MainCameraIsTheTaggedOneOrTheHighestDepth) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& low = engine.createObject("Low").addComponent<Camera>();
  Camera& high = engine.createObject("High").addComponent<Camera>();
  Camera& tie = engine.createObject("Tie").addComponent<Camera>();
  low.depth = -1;
  high.depth = 2;
  tie.depth = 2;
  EXPECT_EQ(Camera::main(), &high);  // the first enabled wins a tie
  high.setEnabled(false);
  EXPECT_EQ(Camera::main(), &tie);
  // The tag outranks depth: this camera has the lowest, -1, and still wins.
  low.object().setTag("MainCamera");
  EXPECT_EQ(Camera::main(), &low);
  // An inactive object takes its camera out of the choice, tag or not, and depth decides again.
  low.object().setActive(false);
  EXPECT_EQ(Camera::main(), &tie);
  // High is disabled and low inactive, so this removes the last candidate.
  engine.destroyImmediate(tie.object());
  EXPECT_EQ(Camera::main(), nullptr);
}
