/*
 * Checks which virtual camera steers the main camera and how its pose gets there: by cut, by
 * blend, following a target or shaken by noise. Both virtual cameras start at priority 10, so a
 * test raises one to put it in charge, steps the engine and then reads the main camera's pose.
 * Noise reaches the main camera alone, so the virtual camera's own object serves as the still
 * reference.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"

using namespace platform;

namespace {
constexpr float kDt = 1.f / 60.f;

// The initialisers of run and money call vcam(), which uses the engine, so the engine must be
// declared first. Their order matters too: money is enabled after run and therefore wins the tie
// at priority 10.
struct Rig : ::testing::Test {
  Engine engine;
  Camera& cam = engine.createObject("Main Camera").addComponent<Camera>();
  VirtualCamera& run = vcam("RunCam", {0, 8, -10}, 10);
  VirtualCamera& money = vcam("MoneyCam", {5, 3, 20}, 10);
  VirtualCamera& vcam(const char* name, Vec3 pos, int priority) {
    SceneObject& o = engine.createObject(name);
    o.setPosition(pos);
    o.setEulerAngles({20, 0, 0});
    auto& v = o.addComponent<VirtualCamera>();
    v.priority = priority;
    return v;
  }
  Vec3 camPos() const { return cam.object().position(); }
};

float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
}  // namespace

TEST_F(Rig, HighestPriorityDrivesTheMainCameraAndTiesGoToTheLatestEnabled) {
  engine.step(kDt);
  EXPECT_EQ(CameraBrain::of(engine).liveCamera(), &money);  // equal priority: enabled last
  EXPECT_LT(distance(camPos(), {5, 3, 20}), 1e-5f);

  run.priority = 11;
  engine.step(kDt);
  EXPECT_LT(distance(camPos(), {0, 8, -10}), 1e-5f);
  // For unit quaternions a dot product of 1 means the same rotation. Both virtual cameras are
  // pitched by 20 degrees, so an unturned main camera would give cos(10°) = 0.985 and fail.
  EXPECT_NEAR(glm::dot(cam.object().rotation(), run.object().rotation()), 1.f, 1e-5f);

  money.priority = 15;  // the money camera takes over the view
  engine.step(kDt);
  EXPECT_LT(distance(camPos(), {5, 3, 20}), 1e-5f);

  // Money still has the higher priority, 15 against 11, but a disabled camera does not take part.
  money.setEnabled(false);
  engine.step(kDt);
  EXPECT_EQ(CameraBrain::of(engine).liveCamera(), &run);

  // Re-enabling makes it the latest among equals.
  money.priority = 11;
  money.setEnabled(true);
  engine.step(kDt);
  EXPECT_EQ(CameraBrain::of(engine).liveCamera(), &money);
}

TEST_F(Rig, FollowKeepsTheCameraAtTheTargetPlusOffsetInTheSameFrame) {
  SceneObject& stack = engine.createObject("MoneyPiece");
  stack.setPosition({1, 2, 3});
  money.follow = stack;
  money.followOffset = {0, 4, -12};
  money.priority = 20;
  engine.step(kDt);
  // The offset is added along the world axes although the camera is pitched: (1, 2, 3) + (0, 4,
  // -12) = (1, 6, -9).
  EXPECT_LT(distance(camPos(), {1, 6, -9}), 1e-5f);
  stack.setPosition({1, 9, 3});
  // One step has to carry the move from the target to the virtual camera and on to the main
  // camera; a wrong update order would show as a frame of lag.
  engine.step(kDt);
  EXPECT_LT(distance(money.object().position(), {1, 13, -9}), 1e-5f);
  EXPECT_LT(distance(camPos(), {1, 13, -9}), 1e-5f);
  engine.destroyImmediate(stack);
  engine.step(kDt);  // a destroyed target leaves the camera where it was
  EXPECT_LT(distance(camPos(), {1, 13, -9}), 1e-5f);
}

TEST_F(Rig, NoiseGainsShakeTheViewAndZeroGainsKeepItStill) {
  money.priority = 20;
  struct Case {
    float amplitude, frequency;
    bool moves;     // the view changes from frame to frame
    bool offset;    // the view leaves the virtual camera's pose
  };
  // Amplitude 0 mutes the noise at any frequency. Frequency 0 with an amplitude freezes it at one
  // spot, so the view sits off the pose without moving.
  for (Case c : {Case{0, 0, false, false}, Case{0, 5, false, false}, Case{2, 3, true, true}, Case{2, 0, false, true}}) {
    money.amplitudeGain = c.amplitude;
    money.frequencyGain = c.frequency;
    float largestOffset = 0, largestStep = 0;
    Vec3 previous = camPos();
    for (int i = 0; i < 120; ++i) {
      engine.step(kDt);
      // The first frame is left out because `previous` still holds the last case's view, and the
      // jump from there is not shake.
      if (i > 0) largestStep = std::max(largestStep, distance(camPos(), previous));
      previous = camPos();
      // With amplitude 2 each axis may stray 0.2, so the distance stays within 0.2 * sqrt(3) =
      // 0.346.
      largestOffset = std::max(largestOffset, distance(camPos(), money.object().position()));
    }
    SCOPED_TRACE(testing::Message() << "amplitude " << c.amplitude << " frequency " << c.frequency);
    EXPECT_EQ(largestStep > 1e-4f, c.moves);
    EXPECT_EQ(largestOffset > 1e-4f, c.offset);
    // Bounded by the profile: 0.1 units per axis at gain 1.
    EXPECT_LE(largestOffset, c.amplitude * 0.1f * 1.7321f + 1e-5f);
    // The virtual camera's own object never shakes.
    EXPECT_LT(distance(money.object().position(), {5, 3, 20}), 1e-6f);
  }
  // The shake must not build up in the main camera: at zero gain the next step puts it back on the
  // exact pose.
  money.amplitudeGain = 0;
  engine.step(kDt);
  EXPECT_LT(distance(camPos(), {5, 3, 20}), 1e-6f);
  EXPECT_NEAR(glm::dot(cam.object().rotation(), money.object().rotation()), 1.f, 1e-6f);
}

TEST_F(Rig, BlendEasesFromTheOldViewToTheNewOne) {
  CameraBrain::of(engine).setBlendTime(1.f);
  run.priority = 11;
  engine.step(kDt);  // the first live camera cuts in
  EXPECT_LT(distance(camPos(), {0, 8, -10}), 1e-5f);
  money.priority = 12;
  // Thirty frames are half of the one-second blend, where the easing passes the midpoint of the
  // two views.
  for (int i = 0; i < 30; ++i) engine.step(kDt);
  const Vec3 mid = (Vec3(0, 8, -10) + Vec3(5, 3, 20)) * 0.5f;
  EXPECT_LT(distance(camPos(), mid), 0.05f);
  // That makes 61 frames, one more than a second, so rounding in the frame time cannot leave the
  // blend unfinished.
  for (int i = 0; i < 31; ++i) engine.step(kDt);
  EXPECT_LT(distance(camPos(), {5, 3, 20}), 1e-5f);
}

TEST_F(Rig, WithoutAMainCameraNothingMoves) {
  // With its only camera disabled the engine has no main camera, so the object stays at the origin
  // although two virtual cameras are enabled.
  cam.setEnabled(false);
  engine.step(kDt);
  EXPECT_LT(distance(cam.object().position(), {0, 0, 0}), 1e-6f);
}
