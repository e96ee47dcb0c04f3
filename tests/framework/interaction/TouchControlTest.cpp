/*
 * Drives the base touch control and the runner drag inside a loaded level scene and checks when a
 * touch counts and how far a drag has moved. Pointer events are pushed into the input and take
 * effect at the next engine step; the touch handlers are then called directly, or by a touch
 * surface in the UI tests. Touches are refused for the first quarter second, so tests of normal
 * dragging step past that delay first. While held, the drag updates its difference each frame, and
 * the release keeps it as the offset from which the next drag goes on.
 */
#include <gtest/gtest.h>

#include "../support/LevelScene.h"
#include "framework/interaction/TouchControl.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TouchSurface.h"
#include "support/AllocationCounter.h"

using platform::Engine;
using Reusable::Interaction::TouchControl;
using Reusable::Interaction::TouchControlRunnerDrag;

namespace {

// What a derived touch handler sees: its set-up step, and the base touch steps it calls.
class ProbeTouch : public TouchControl {
  SKILLET_COMPONENT(ProbeTouch)
 public:
  // Counts the calls to Setup, so a test can tell that start-up ran it exactly once.
  int setups = 0;
  void Setup() override { ++setups; }
  void Down() { TouchDown(); }
  void Up() { TouchUp(); }
};
const platform::TypeInfo& ProbeTouch::staticType() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const platform::TypeInfo info =
      platform::TypeBuilder<ProbeTouch>("ProbeTouch").base(TouchControl::staticType()).build();
  return info;
}

// Frames of 1/60 s: the delayed enabling starts in frame 1 and a 0.25 s wait begun in frame 1 is over in
// frame 16.
constexpr int kFramesBeforeEnabled = 15;

// Gives each test its own engine and level scene. The parts in `s` point to objects that live in
// the engine, so they must not be used after a test unloads them.
struct TouchScene : ::testing::Test {
  Engine engine;
  platform::LogCapture log;
  fwtest::LevelSceneParts s;
  void SetUp() override {
    platform::log::setEchoToStderr(false);
    s = fwtest::loadLevelScene(engine);
  }
  // Runs even when an ASSERT has ended the test body early, so the echo setting never leaks into
  // the next test.
  void TearDown() override { platform::log::setEchoToStderr(true); }
  // Moves the pointer to a horizontal viewport position (0..1) and steps a frame so the input stage applies
  // it.
  void pointerTo(float viewportX, bool down = false) {
    // Input takes pixels, so the fraction is scaled by the screen width. The height stays fixed
    // because these drags are measured horizontally.
    const float x = viewportX * static_cast<float>(platform::Input::get().screenWidth());
    if (down)
      platform::Input::get().pushPointerDown(x, 900.f);
    else
      platform::Input::get().pushPointerMove(x, 900.f);
    engine.step(fwtest::kDt);
  }
  // One whole drag through the drag component: press at `from`, move to `to`, release.
  void drag(float from, float to) {
    // The press must be applied before TouchDown, which takes its starting offset from the current
    // pointer position. In the other order the drag would be measured from wherever the pointer
    // was before.
    pointerTo(from, true);
    s.drag->TouchDown();
    // This step runs while the drag is still held, so the difference follows the move before
    // TouchUp stores it.
    pointerTo(to);
    s.drag->TouchUp();
    // Lifts the pointer in the input as well; otherwise the next drag would push a press onto a
    // pointer that is still down.
    platform::Input::get().pushPointerUp();
    engine.step(fwtest::kDt);
  }
};

}  // namespace

TEST_F(TouchScene, TouchControlIgnoresTouchesForAQuarterSecondThenStartsTheLevelOnce) {
  ProbeTouch& t = fwtest::addOn<ProbeTouch>(engine, "TouchControl");
  ASSERT_EQ(TouchControl::Instance(), &t);
  // Stops one frame short of the end of the delay, so the touch below is the last that must be
  // refused.
  fwtest::stepFrames(engine, kFramesBeforeEnabled);
  EXPECT_EQ(t.setups, 1);
  t.Down();
  EXPECT_FALSE(t.isTouched);
  EXPECT_EQ(t.touchCount, 0);
  EXPECT_FALSE(s.manager->levelStarted);
  fwtest::stepFrames(engine, 1);
  ASSERT_TRUE(t.isInteractionEnabled());
  t.Down();
  EXPECT_TRUE(t.isTouched);
  EXPECT_EQ(t.touchCount, 1);
  EXPECT_TRUE(s.manager->levelStarted);
  t.Up();
  EXPECT_FALSE(t.isTouched);
  // Cleared by hand so that a second level-started would show: the manager would set the flag
  // again.
  s.manager->levelStarted = false;
  t.Down();
  EXPECT_FALSE(s.manager->levelStarted) << "only the first accepted touch raises level-started";
}

TEST_F(TouchScene, TouchControlTouchUpDuringTheDelayLeavesTheHeldFlag) {
  ProbeTouch& t = fwtest::addOn<ProbeTouch>(engine, "TouchControl");
  t.isTouched = true;  // as a derived class may have set it
  fwtest::stepFrames(engine, 3);
  // The base control ignores a release during the delay just as it ignores a press, so the flag
  // stays set. The runner drag differs: its release clears the held flag even then.
  t.Up();
  EXPECT_TRUE(t.isTouched);
}

TEST_F(TouchScene, DragDuringTheDelayMarksTheScreenHeldButStartsNothing) {
  fwtest::stepFrames(engine, 2);
  pointerTo(0.75f, true);
  s.drag->TouchDown();
  EXPECT_TRUE(s.drag->isHeld());
  EXPECT_EQ(s.drag->touchCount, 0);
  EXPECT_FLOAT_EQ(s.drag->startingOffset, 0.f);
  EXPECT_FALSE(s.manager->levelStarted);
  EXPECT_FLOAT_EQ(s.drag->difference, 0.f) << "nothing is followed before interaction is enabled";
  // Still held when touches start to count: the drag follows from the last starting offset (0).
  fwtest::stepFrames(engine, kFramesBeforeEnabled);
  ASSERT_TRUE(s.drag->interactionEnabled);
  // The offset is measured from the screen centre: 0.75 - 0.5 = 0.25, less a starting offset of 0.
  // The press came too early to record its own position, so the drag jumps to the full offset, and
  // it does not start the level either.
  EXPECT_NEAR(s.drag->difference, 0.25f, 1e-5f);
  EXPECT_FALSE(s.manager->levelStarted);
}

TEST_F(TouchScene, DragTouchUpDuringTheDelayClearsTheHeldFlagAndKeepsNoOffset) {
  fwtest::stepFrames(engine, 2);
  s.drag->TouchDown();
  // Planted by hand, since nothing is followed during the delay. If the early release stored it,
  // lastOffset would become 0.3 and the next drag would start from there.
  s.drag->difference = 0.3f;
  s.drag->TouchUp();
  EXPECT_FALSE(s.drag->isHeld());
  EXPECT_FLOAT_EQ(s.drag->lastOffset, 0.f);
}

TEST_F(TouchScene, DragsAccumulateAcrossTouches) {
  fwtest::stepFrames(engine, kFramesBeforeEnabled + 1);
  drag(0.5f, 0.7f);  // +0.2
  EXPECT_NEAR(s.drag->difference, 0.2f, 1e-5f);
  EXPECT_NEAR(s.drag->lastOffset, 0.2f, 1e-5f);
  EXPECT_TRUE(s.manager->levelStarted) << "the first accepted drag starts the level";
  drag(0.6f, 0.5f);  // -0.1
  // The second drag adds its own movement to the kept offset: 0.2 + (0.5 - 0.6) = 0.1. Where the
  // finger lands does not matter, only how far it moves.
  EXPECT_NEAR(s.drag->difference, 0.1f, 1e-5f);
  EXPECT_NEAR(s.drag->lastOffset, 0.1f, 1e-5f);
  EXPECT_NEAR(s.drag->clampedDifference, 0.2f, 1e-5f) << "sensitivity 2";
  // Not a tally of touches: two accepted drags leave it at 1.
  EXPECT_EQ(s.drag->touchCount, 1);
}

// Each drag takes the scaled value to twice the limit, so a clamp missing on either side would
// show as 1.0 or -1.0.
TEST_F(TouchScene, ScaledDragIsClampedBothWays) {
  fwtest::stepFrames(engine, kFramesBeforeEnabled + 1);
  drag(0.5f, 1.f);  // +0.5, x2 = 1.0 -> 0.5
  EXPECT_NEAR(s.drag->clampedDifference, 0.5f, 1e-5f);
  drag(1.f, 0.f);  // -1.0 in total -0.5, x2 = -1.0 -> -0.5
  EXPECT_NEAR(s.drag->difference, -0.5f, 1e-5f);
  EXPECT_NEAR(s.drag->clampedDifference, -0.5f, 1e-5f);
}

TEST_F(TouchScene, DragWithoutTouchConfigurationWarnsOnceAndStillTracks) {
  // Emptied before the first frame, so the drag never sees a configuration in this test.
  s.config->runnerTouchCfg = {};
  fwtest::stepFrames(engine, kFramesBeforeEnabled + 1);
  drag(0.5f, 0.6f);
  drag(0.5f, 0.6f);
  EXPECT_NEAR(s.drag->difference, 0.2f, 1e-5f);
  int warnings = 0;
  for (const platform::LogLine& l : log.lines())
    if (l.text.find("no LevelConfigBehaviour with a runnerTouchCfg") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

namespace {
// The level's touch image: a full-screen touch surface whose press and release call the drag component.
platform::TouchSurface& touchImageFor(Engine& engine, TouchControlRunnerDrag& drag) {
  platform::SceneObject& canvas = engine.createObject("LevelCanvas");
  canvas.setScreenSpace(true);
  canvas.addComponent<platform::Canvas>();
  platform::SceneObject& image = engine.createObject("TouchImage", &canvas);
  image.setScreenSpace(true);
  // Anchors on opposite corners with no extra size stretch the image over the whole canvas, so a
  // press anywhere on the screen lands on it.
  image.setAnchors({0, 0}, {1, 1});
  image.setSize({0, 0});
  auto& surface = image.addComponent<platform::TouchSurface>();
  // The handlers are bound by type and method name as text. Renaming either in the class still
  // compiles but breaks the binding at run time.
  surface.onPress.bindings.push_back(
      {platform::ObjectRef(drag.object()), "TouchControlRunnerDrag", "TouchDown"});
  surface.onRelease.bindings.push_back(
      {platform::ObjectRef(drag.object()), "TouchControlRunnerDrag", "TouchUp"});
  return surface;
}
}  // namespace

TEST_F(TouchScene, FingerOnTheTouchImageDragsThroughTheUi) {
  touchImageFor(engine, *s.drag);
  platform::Input& input = platform::Input::get();
  const float w = static_cast<float>(input.screenWidth());
  fwtest::stepFrames(engine, kFramesBeforeEnabled + 1);
  // A finger from the centre to 0.8 of the width, in small moves, then lifted; then back by 0.1.
  input.pushPointerDown(0.5f * w, 800.f);
  engine.step(fwtest::kDt);
  EXPECT_TRUE(s.drag->isHeld());
  EXPECT_TRUE(s.manager->levelStarted);
  for (int i = 1; i <= 6; ++i) {
    input.pushPointerMove((0.5f + 0.05f * static_cast<float>(i)) * w, 800.f);
    engine.step(fwtest::kDt);
  }
  input.pushPointerUp();
  engine.step(fwtest::kDt);
  EXPECT_FALSE(s.drag->isHeld());
  EXPECT_NEAR(s.drag->lastOffset, 0.3f, 1e-5f);
  // Lands far from where the first finger lifted, at 0.3 instead of 0.8 of the width. Only the
  // move of -0.1 counts: 0.3 - 0.1 = 0.2, and doubled 0.4, still inside the limit of 0.5.
  input.pushPointerDown(0.3f * w, 300.f);
  engine.step(fwtest::kDt);
  input.pushPointerMove(0.2f * w, 300.f);
  engine.step(fwtest::kDt);
  input.pushPointerUp();
  engine.step(fwtest::kDt);
  EXPECT_NEAR(s.drag->difference, 0.2f, 1e-5f);
  EXPECT_NEAR(s.drag->lastOffset, 0.2f, 1e-5f);
  EXPECT_NEAR(s.drag->clampedDifference, 0.4f, 1e-5f);
}

TEST_F(TouchScene, SteadyDragFramesAllocateNothing) {
  touchImageFor(engine, *s.drag);
  platform::Input& input = platform::Input::get();
  fwtest::stepFrames(engine, kFramesBeforeEnabled + 1);
  input.pushPointerDown(540.f, 800.f);
  // Lets the press and the first held frames pass before the count is taken, so only steady
  // dragging is measured.
  fwtest::stepFrames(engine, 2);
  const uint64_t before = testsupport::allocationCount();
  for (int i = 0; i < 60; ++i) {
    input.pushPointerMove(540.f + 5.f * static_cast<float>(i), 800.f);
    engine.step(fwtest::kDt);
  }
  EXPECT_EQ(testsupport::allocationCount(), before);
  // Shows that the drag really followed the finger; without this, a drag that did nothing would
  // pass the allocation check too.
  EXPECT_GT(s.drag->difference, 0.f);
}
