/*
 * Checks that pushed input is queued and becomes visible only when the engine steps a frame. Each
 * test pushes events, steps, and reads the down, held and up states, which compare the new frame
 * with the one before. A press and its release are never played in the same frame, so short taps
 * stay visible to code that polls once per frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

using namespace platform;

namespace {
// The engine must stay declared before the input reference, because members are initialised in
// order and the reference is taken from the engine.
struct Frames {
  Engine engine;
  Input& input = Input::of(engine);
  void step() { engine.step(1.f / 60.f); }
};
}  // namespace

TEST(Input, AKeyWentDownOnlyInItsFrame) {
  Frames f;
  f.input.pushKey("N");
  EXPECT_FALSE(f.input.keyDown("N"));  // pushed events wait for the next frame
  f.step();
  EXPECT_TRUE(f.input.keyDown("N"));
  // Key names match regardless of letter case.
  EXPECT_TRUE(f.input.keyDown("n"));
  EXPECT_FALSE(f.input.keyDown("Escape"));
  f.step();
  EXPECT_FALSE(f.input.keyDown("N"));
  // One pushKey supplies the release as well, played a frame after the press.
  EXPECT_TRUE(f.input.keyUp("N"));
  f.step();
  EXPECT_FALSE(f.input.keyUp("N"));

  // Held keys from the backend: down once, however long held; repeats change nothing.
  f.input.pushKeyDown("Escape");
  f.step();
  EXPECT_TRUE(f.input.keyDown("Escape"));
  f.input.pushKeyDown("Escape");
  f.step();
  EXPECT_FALSE(f.input.keyDown("Escape"));
  EXPECT_TRUE(f.input.keyHeld("Escape"));
  f.input.pushKeyUp("Escape");
  f.step();
  EXPECT_FALSE(f.input.keyHeld("Escape"));
}

TEST(Input, PointerStateComparesThisFrameWithThePrevious) {
  Frames f;
  f.input.pushPointerDown(100, 200);
  f.step();
  EXPECT_TRUE(f.input.pointerHeld());
  EXPECT_TRUE(f.input.pointerDownThisFrame());
  EXPECT_EQ(f.input.pointerPosition(), Vec2(100, 200));
  f.input.pushPointerMove(150, 210);
  f.input.pushPointerMove(160, 220);
  f.step();
  EXPECT_FALSE(f.input.pointerDownThisFrame());
  EXPECT_EQ(f.input.pointerPosition(), Vec2(160, 220));
  f.input.pushPointerDown(500, 500);  // a second finger while held only moves the pointer
  f.step();
  EXPECT_FALSE(f.input.pointerDownThisFrame());
  EXPECT_EQ(f.input.pointerPosition(), Vec2(500, 500));
  // Without coordinates the release keeps the last position, here 500, 500.
  f.input.pushPointerUp();
  f.step();
  EXPECT_TRUE(f.input.pointerUpThisFrame());
  EXPECT_FALSE(f.input.pointerHeld());
  EXPECT_EQ(f.input.pointerPosition(), Vec2(500, 500));
  f.step();
  EXPECT_FALSE(f.input.pointerUpThisFrame());
}

TEST(Input, APressAndReleaseTogetherArePlayedOverTwoFrames) {
  Frames f;
  f.input.pushPointerDown(10, 10);
  f.input.pushPointerUp(20, 20);
  f.input.pushPointerMove(30, 30);  // after the release: waits with it
  f.input.pushKey("N");
  f.step();
  EXPECT_TRUE(f.input.pointerDownThisFrame());
  EXPECT_EQ(f.input.pointerPosition(), Vec2(10, 10));
  EXPECT_FALSE(f.input.keyDown("N"));
  // Only the pointer press was played. The release, the move and the key's press and release wait,
  // so pushKey counts as two events. The release holds back everything queued behind it, which
  // keeps the order of the pushes.
  EXPECT_EQ(f.input.pendingEventCount(), 4u);
  f.step();
  EXPECT_TRUE(f.input.pointerUpThisFrame());
  // Release and move play in one frame, so the later position wins over 20, 20. The key's release
  // waits once more, because its press is in this frame.
  EXPECT_EQ(f.input.pointerPosition(), Vec2(30, 30));
  EXPECT_TRUE(f.input.keyDown("N"));
  f.step();
  EXPECT_TRUE(f.input.keyUp("N"));
  EXPECT_EQ(f.input.pendingEventCount(), 0u);
}

TEST(Input, ScreenSizeDefaultsToTheHeadlessScreen) {
  Frames f;
  EXPECT_EQ(f.input.screenWidth(), 1080);
  EXPECT_EQ(f.input.screenHeight(), 1920);
  // A size of zero is raised to 1.
  f.input.setScreenSize(540, 0);
  EXPECT_EQ(f.input.screenWidth(), 540);
  EXPECT_EQ(f.input.screenHeight(), 1);
}
