/*
 * Checks how anchors, pivot, position, size and scale become a rectangle, in canvas units through
 * canvasRectOf and in pixels through screenRectOf. Rectangles are given by their lower-left
 * corner, width and height, with y growing upwards. The canvas scale factor links the two spaces;
 * it is 1 on a 1080x1920 screen, where both give the same numbers. Table rows each get a fresh
 * scene, so no layout carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestScene.h"

using namespace uitest;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(r.x, x, 1e-3f) << what;
  EXPECT_NEAR(r.y, y, 1e-3f) << what;
  EXPECT_NEAR(r.width, w, 1e-3f) << what;
  EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

// The size is added to the span between the anchors, so -40 on a full stretch gives 1080 - 40 =
// 1040 wide. The position moves the pivot away from the anchor point, and the scale then works
// around that pivot.
struct LayoutCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  float scale;
  Rect expected;  // on a 1080x1920 canvas
};

}  // namespace

TEST(RectLayout, AnchorsPivotSizeAndScaleOnTheReferenceCanvas) {
  // In "centred, moved" the pivot lands at (570, 920), and taking off half the size gives the
  // corner (470, 870). In the mirrored row a scale of -1 flips the rectangle to the left of and
  // below its pivot at (100, 100), so the corner becomes (50, 80) while width and height stay
  // positive.
  const LayoutCase cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, 1, {440, 910, 200, 100}},
      {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, -40}, {200, 100}, 1, {470, 870, 200, 100}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 1, {10, 20, 100, 50}},
      {"top-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, 1, {970, 1850, 100, 50}},
      {"pivot at the top of a bottom anchor", {.5f, 0}, {.5f, 0}, {.5f, 1}, {0, 300}, {200, 100}, 1,
       {440, 200, 200, 100}},
      {"stretched with a 20-unit margin", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, 1, {20, 20, 1040, 1880}},
      {"stretched across the bottom, 150 high", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 150}, 1, {0, 0, 1080, 150}},
      {"scaled twice about a corner pivot", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 100}, 2, {540, 960, 200, 200}},
      {"scaled half about the centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, .5f,
       {515, 935, 50, 50}},
      {"mirrored by a negative scale", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {50, 20}, -1, {50, 80, 50, 20}},
  };
  for (const LayoutCase& c : cases) {
    UiScene s;
    SceneObject& canvas = s.canvas("Canvas");
    SceneObject& e = s.element("E", canvas, c.pos, c.size, c.anchorMin, c.anchorMax, c.pivot);
    e.setLocalScale({c.scale, c.scale, 1});
    const Rect r = canvasRectOf(e);
    expectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.what);
    expectRect(screenRectOf(e), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.what);
  }
}

TEST(RectLayout, ChildrenFollowTheirParentsRectAndScale) {
  UiScene s;
  SceneObject& canvas = s.canvas("Canvas");
  // A 200x200 panel at the centre, shown at half size; a 50x50 badge in its top-right corner.
  SceneObject& panel = s.element("Panel", canvas, {0, 0}, {200, 200});
  // The scale shrinks the panel about its centre to 100x100, with its top-right corner at (590,
  // 1010).
  panel.setLocalScale({.5f, .5f, 1});
  // Inherits the half scale, so it measures 25x25, and its own top-right corner meets the panel's:
  // 590 - 25 = 565 and 1010 - 25 = 985.
  SceneObject& badge = s.element("Badge", panel, {0, 0}, {50, 50}, {1, 1}, {1, 1}, {1, 1});
  expectRect(canvasRectOf(panel), 490, 910, 100, 100, "panel");
  expectRect(canvasRectOf(badge), 565, 985, 25, 25, "badge");

  // A plain (not screen-space) object in between passes the panel's rect through.
  SceneObject& group = s.engine.createObject("Group", &panel);
  SceneObject& badge2 = s.element("Badge2", group, {0, 0}, {50, 50}, {1, 1}, {1, 1}, {1, 1});
  expectRect(canvasRectOf(badge2), 565, 985, 25, 25, "badge under a plain object");

  // Moving the panel moves the badge; the rect follows the anchored position at once.
  panel.setAnchoredPosition({100, 0});
  // The full 100 units arrive, 565 + 100 = 665, because the panel's own scale does not shrink its
  // own position.
  expectRect(canvasRectOf(badge), 665, 985, 25, 25, "badge after the panel moved");
}

TEST(RectLayout, TheCanvasScalesToTheScreen) {
  // The match value blends the width ratio to 1080 with the height ratio to 1920: 0 uses width
  // alone, 1 height alone. A 1080x1080 screen has ratios 1 and 0.5625.
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {
      {1080, 1920, .5f, 1.f},   // headless
      {540, 960, .5f, .5f},     // the default window
      {1080, 1080, 0.f, 1.f},   // a square screen matched by width
      {1080, 1080, 1.f, .5625f},
      {1080, 1080, .5f, .75f},  // half way on the log scale: sqrt(1 * 0.5625)
  };
  for (const Case& c : cases) {
    UiScene s;
    s.input.setScreenSize(c.w, c.h);
    SceneObject& canvasObj = s.canvas("Canvas");
    Canvas& canvas = *canvasObj.getComponent<Canvas>();
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    // The canvas grows in units as the scale shrinks: the square screen matched by height is 1080
    // / 0.5625 = 1920 units wide.
    const Vec2 units = canvas.screenSizeInCanvasUnits();
    EXPECT_NEAR(units.x * c.scale, static_cast<float>(c.w), 1e-2f);
    EXPECT_NEAR(units.y * c.scale, static_cast<float>(c.h), 1e-2f);
    // An element in the top-right corner stays in the screen's top-right corner.
    SceneObject& corner = s.element("Corner", canvasObj, {0, 0}, {100, 100}, {1, 1}, {1, 1}, {1, 1});
    // On the 540x960 screen the 100-unit square is 50 pixels wide and reaches from x 490 to 540.
    const Rect r = screenRectOf(corner);
    EXPECT_NEAR(r.x + r.width, static_cast<float>(c.w), 1e-2f);
    EXPECT_NEAR(r.y + r.height, static_cast<float>(c.h), 1e-2f);
    EXPECT_NEAR(r.width, 100 * c.scale, 1e-3f);
    // Screen and canvas points convert both ways.
    const Vec2 p = canvas.screenToCanvas({270, 480});
    EXPECT_NEAR(p.x, 270 / c.scale, 1e-2f);
    const Vec2 back = canvas.canvasToScreen(p);
    EXPECT_NEAR(back.x, 270, 1e-3f);
    // Covers the y axis of both conversions, since the canvas point was checked only in x.
    EXPECT_NEAR(back.y, 480, 1e-3f);
  }
}

TEST(RectLayout, ANestedCanvasIsLaidOutInsideItsOuterCanvas) {
  UiScene s;
  s.input.setScreenSize(540, 960);
  SceneObject& outer = s.canvas("Outer");
  SceneObject& inner = s.element("Inner", outer, {0, 0}, {400, 400});
  inner.addComponent<Canvas>().sortOrder = 5;
  // Anchored to the lower-left corner of the 400x400 inner canvas, which is centred on the outer
  // one and so starts at (340, 760). Laid out against the screen instead, it would start at (0,
  // 0).
  SceneObject& e = s.element("E", inner, {0, 0}, {100, 100}, {0, 0}, {0, 0}, {0, 0});
  expectRect(canvasRectOf(e), 340, 760, 100, 100, "on the outer canvas");
  expectRect(screenRectOf(e), 170, 380, 50, 50, "in pixels, at the outer canvas's scale");
  EXPECT_FALSE(inner.getComponent<Canvas>()->isRootCanvas());
  // A nested canvas reports the scale of its outer canvas, 540 / 1080, not one worked out from its
  // own size.
  EXPECT_FLOAT_EQ(inner.getComponent<Canvas>()->scaleFactor(), .5f);
}
