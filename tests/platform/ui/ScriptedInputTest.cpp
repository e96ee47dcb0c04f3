#include <gtest/gtest.h>

#include <string>

#include "UiTestScene.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"

using namespace uitest;

namespace {
InputScript parse(const char* text) {
  InputScript script;
  std::string error;
  EXPECT_TRUE(parseInputScript(text, "taps.txt", script, error)) << error;
  return script;
}
}  // namespace

TEST(ScriptedInput, AClickByNameReachesTheButtonsBoundOperation) {
  UiScene s;
  s.input.setScreenSize(540, 960);  // the click lands on the button's centre whatever the screen
  SceneObject& canvas = s.canvas("Canvas");
  SceneObject& next = s.element("Next Button", canvas, {200, -700}, {300, 120});
  s.button(next);
  // A decoy with the same name that is not on a canvas is passed over.
  s.engine.createObject("Next Button");
  ScriptedInput& player = ScriptedInput::play(s.engine, parse("0.5 click Next Button\n"));

  s.step(29);  // up to t = 0.483
  EXPECT_EQ(UiScene::clicksOf(next), 0);
  s.step();  // t = 0.5: the press
  EXPECT_TRUE(s.input.pointerDownThisFrame());
  EXPECT_EQ(s.input.pointerPosition(), screenRectOf(next).centre());
  EXPECT_TRUE(next.getComponent<Button>()->isPressed());
  EXPECT_TRUE(player.finished());
  s.step();  // the release, and with it the click
  EXPECT_TRUE(s.input.pointerUpThisFrame());
  EXPECT_EQ(UiScene::clicksOf(next), 1);
  s.step(10);
  EXPECT_EQ(UiScene::clicksOf(next), 1);
}

TEST(ScriptedInput, DownMoveUpDriveTheTouchSurfaceLikeAFinger) {
  UiScene s;
  SceneObject& canvas = s.canvas("Canvas");
  SceneObject& img = s.element("TouchImage", canvas, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  img.addComponent<TouchSurface>();
  auto& rec = img.addComponent<PointerRecorder>();
  ScriptedInput::play(s.engine, parse("0 down 540 300\n0.1 move 700 300\n0.2 up\n1.0 key N\n"));
  s.step();
  EXPECT_EQ(rec.downs, 1);
  EXPECT_EQ(rec.last.position, Vec2(540, 300));
  s.step(6);  // t = 0.117
  EXPECT_EQ(s.input.pointerPosition(), Vec2(700, 300));
  EXPECT_TRUE(s.input.pointerHeld());
  s.step(6);  // t = 0.217
  EXPECT_EQ(rec.ups, 1);
  EXPECT_EQ(rec.last.position, Vec2(700, 300));
  s.step(47);  // t = 1.0: frame times summed in float land a hair off 1 s, and the key still plays now
  EXPECT_TRUE(s.input.keyDown("N"));
}

TEST(ScriptedInput, AClickOnAMissingObjectIsLoggedWithItsLine) {
  UiScene s;
  s.canvas("Canvas");
  SceneObject& hidden = s.element("Hidden", *s.engine.find("Canvas"), {0, 0}, {100, 100});
  hidden.setActive(false);
  LogCapture log;
  log::setEchoToStderr(false);
  ScriptedInput::play(s.engine, parse("# two clicks\n0 click Nowhere\n0 click Hidden\n"));
  s.step(3);
  log::setEchoToStderr(true);
  EXPECT_TRUE(log.contains("taps.txt:2: click Nowhere skipped: no object has that name", LogLevel::Error));
  EXPECT_TRUE(log.contains(
      "taps.txt:3: click Hidden skipped: no active screen-space object on a canvas has that name", LogLevel::Error));
  EXPECT_FALSE(s.input.pointerHeld());
}
