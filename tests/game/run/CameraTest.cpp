// The three camera helpers, stepped in a bare scene at a fixed frame time.
#include <gtest/gtest.h>

#include "game/Registration.h"
#include "game/run/CameraFollow.h"
#include "game/run/CameraShake.h"
#include "game/run/TargetFollow.h"
#include "game/support/LevelFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/VirtualCamera.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

// The engine member is constructed before the constructor body registers the game types, and the
// tests add their components only after that. Every step uses the same kDt, so expected values
// follow from frame counts.
struct Scene {
  Scene() { registerGameTypes(); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(gametest::kDt);
  }
  platform::Engine engine;
};

}  // namespace

TEST(CameraFollow, SidewaysAtOnceUpwardsEasedNeverAlongZ) {
  Scene s;
  SceneObject& target = s.engine.createObject("Stack");
  SceneObject& cam = s.engine.createObject("MoneyCam");
  cam.setPosition(Vec3(1.f, 5.f, -10.f));
  auto& follow = cam.addComponent<CameraFollow>();
  follow.FollowObject = &target;
  // The first frame records dist as camera minus target, here with the target still at the origin,
  // so it has to run before the target moves.
  s.step();
  EXPECT_EQ(follow.dist, Vec3(1.f, 5.f, -10.f));

  target.setPosition(Vec3(4.f, 6.f, 30.f));
  s.step();
  // The goal is target plus dist: x is 4 + 1 = 5, and y is 6 + 5 = 11, a gap of 6 from the
  // camera's 5.
  EXPECT_FLOAT_EQ(cam.position().x, 5.f) << "sideways in the same frame";
  EXPECT_FLOAT_EQ(cam.position().y, 5.f + 6.f * 2.f * gametest::kDt) << "lerpSpeed 2 per second";
  EXPECT_FLOAT_EQ(cam.position().z, -10.f);
  s.step(600);
  EXPECT_NEAR(cam.position().y, 11.f, 1e-3f);

  follow.lerpSpeed = 60.f;  // lerpSpeed x frame time = 1: the height in one frame
  // The new goal is 20 + 5 = 25.
  target.setPosition(Vec3(4.f, 20.f, 30.f));
  s.step();
  EXPECT_FLOAT_EQ(cam.position().y, 25.f);

  follow.isFollowing = false;
  target.setPosition(Vec3(-3.f, 0.f, 0.f));
  s.step(10);
  EXPECT_EQ(cam.position(), Vec3(5.f, 25.f, -10.f));
}

TEST(TargetFollow, OffsetFixedHeightAndEditorSnap) {
  Scene s;
  SceneObject& target = s.engine.createObject("Cook");
  target.setPosition(Vec3(0.f, 1.f, 0.f));
  SceneObject& cam = s.engine.createObject("Cam");
  cam.setPosition(Vec3(0.f, 8.f, -6.f));
  auto& follow = cam.addComponent<Reusable::CameraSc::TargetFollow>();
  follow.followTarget = &target;
  follow.followOffset = Vec3(0.f, 4.f, -6.f);
  follow.keepStartingYPosition = true;
  // This frame stores the camera's own height, 8, which later replaces target height plus offset
  // while keepStartingYPosition is set.
  s.step();
  EXPECT_FLOAT_EQ(follow.startingYPosition, 8.f);
  target.setPosition(Vec3(2.f, 30.f, 50.f));
  s.step();
  EXPECT_EQ(cam.position(), Vec3(2.f, 8.f, 44.f));

  follow.keepStartingYPosition = false;
  s.step();
  // With the fixed height off, y becomes 30 + 4.
  EXPECT_EQ(cam.position(), Vec3(2.f, 34.f, 44.f));

  // Editing the fields in the editor snaps to target + offset at once.
  follow.followOffset = Vec3(1.f, 1.f, 1.f);
  // No frame is stepped here, so the edit alone must move the camera.
  s.engine.editComponent(follow);
  EXPECT_EQ(cam.position(), Vec3(3.f, 31.f, 51.f));
}

// A new shake overwrites the gains at once but does not cancel the stop already scheduled by an
// earlier one.
TEST(CameraShake, TwoShakesScheduleTwoStops) {
  Scene s;
  SceneObject& cam = s.engine.createObject("VCam");
  auto& vcam = cam.addComponent<platform::VirtualCamera>();
  auto& shake = cam.addComponent<CameraShake>();
  s.step();
  shake.Shake(2.f, 3.f, 0.5f);
  EXPECT_FLOAT_EQ(vcam.amplitudeGain, 2.f);
  EXPECT_FLOAT_EQ(vcam.frequencyGain, 3.f);
  s.step(12);  // 0.2 s
  shake.Shake(4.f, 5.f, 1.f);
  EXPECT_FLOAT_EQ(vcam.amplitudeGain, 4.f);
  s.step(19);  // 0.517 s after the first shake: its stop ends the second one early
  EXPECT_FLOAT_EQ(vcam.amplitudeGain, 0.f);
  EXPECT_FLOAT_EQ(vcam.frequencyGain, 0.f);
  // This shake starts at about 0.517 s and would last past 5 s; 45 more frames reach about 1.267
  // s, so only the second shake's stop, due at 0.2 + 1 s, can have zeroed it.
  shake.Shake(1.f, 1.f, 5.f);
  s.step(45);  // the second shake's own stop (1.2 s) also comes
  EXPECT_FLOAT_EQ(vcam.amplitudeGain, 0.f);
}
