// Text labels of scene objects drawn in the scene (placed, aligned, scaled, tinted and hidden by what
// lies in front of them like any surface), the padlock picture and the grey variants of pictures, on the
// kitchen fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelPicture.h"
#include "platform/sdl/Graphics.h"
#include "platform/sdl/Pictures.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextLabel.h"
#include "support/SdlTestSupport.h"

using namespace platform;
using sdltest::averageAround;
using sdltest::Kitchen;
using sdltest::Rgb;

namespace {

// A black unlit board 6 x 1.6 units facing the kitchen camera, with a magenta label in front of it.
struct Sign {
  // Plain borrowed pointers: the struct frees nothing, so a Sign must not be used after the engine
  // that created its objects is gone.
  SceneObject* board = nullptr;
  SceneObject* text = nullptr;
  TextLabel* label = nullptr;

  explicit Sign(Engine& engine) {
    board = &engine.createObject("Sign");
    board->setLocalPosition({0.f, 3.f, 2.f});
    auto& r = board->addComponent<MeshRenderer>();
    r.mesh = "box";
    r.meshParams = {6.f, 1.6f, 0.1f};
    // Unlit, so the scene's lights do not shift the black that the blending check counts on.
    Material black("SignBoard", "unlit");
    black.setColor(Color(0.f, 0.f, 0.f, 1.f));
    r.setMaterial(black);
    // The board is the parent, so the label's position is relative to it. The 0.1-thick board has
    // its front face at local z -0.05, and -0.1 puts the text 0.05 in front of that.
    text = &engine.createObject("SignText", board);
    text->setLocalPosition({0.f, 0.f, -0.1f});
    label = &text->addComponent<TextLabel>();
    label->text = "HOT 42";
    label->fontSize = 100.f;  // a 0.5-unit em
    label->color = Color(1.f, 0.f, 1.f, 1.f);
  }
};

struct Ink {
  // The starting bounds lose to the first matching pixel. With no match they stay inverted and
  // width() is hugely negative, so check count before trusting width(), centre() or the bounds.
  int count = 0, minX = 1 << 30, maxX = -1;
  int width() const { return maxX - minX + 1; }
  float centre() const { return 0.5f * static_cast<float>(minX + maxX); }
};

// Pixels within 120 rows of `y` whose colour is near `c` (0..255).
Ink inkNear(const PixelImage& img, int y, Rgb c) {
  Ink ink;
  // The band is clamped to the image, but its full width is scanned, so anything else of that
  // colour in these rows is counted too.
  for (int yy = std::max(0, y - 120); yy < std::min(img.height, y + 120); ++yy)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.at(x, yy);
      // The tolerance keeps full and half-blended magenta apart: 255 accepts 216 to 255, while 128
      // accepts 89 to 167.
      if (std::abs(p[0] - c.r) < 40 && std::abs(p[1] - c.g) < 40 && std::abs(p[2] - c.b) < 40) {
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
      }
    }
  return ink;
}

// Zero for a pure grey; the orange tint {255, 140, 26} gives 229.
int spread(const Rgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
// Integer brightness with green weighted most: {255, 140, 26} gives (765 + 840 + 26) / 10 = 163.
int luminance(const Rgb& c) { return (3 * c.r + 6 * c.g + c.b) / 10; }

}  // namespace

TEST(WorldText, LabelOfASceneObjectIsDrawnInItsPlaneByAlignmentScaleColourAndDepth) {
  Kitchen k;
  // Must come before any use of k.engine(), which dereferences the session that this starts. The
  // skip returns from the enclosing function, so the macro belongs directly in the test body.
  SKIP_WITHOUT_GL(k);
  Sign sign(k.engine());
  int ox = 0, oy = 0;
  const PixelImage probe = k.capture();
  // The probe supplies just the image size here. The point is taken before the cases move the
  // label, and stays their reference for position and row band.
  sdltest::pixelOf(*Camera::main(), sign.text->position(), probe, ox, oy);
  const Rgb magenta{255, 0, 255};

  // The baseline at centre alignment, scale 1 and full alpha; the cases below compare their counts
  // and widths with it.
  const Ink centred = inkNear(k.capture(), oy, magenta);
  ASSERT_GT(centred.count, 800) << "the label draws its colour around its object";
  EXPECT_NEAR(centred.centre(), static_cast<float>(ox), 0.06f * static_cast<float>(centred.width()));
  // "HOT 42" at a 0.5-unit em is about 2 units wide, well inside the 6-unit board.
  int bx0 = 0, bx1 = 0, unused = 0;
  // The corners are half the board's 6 units to either side, on its front face. Measuring the
  // board in pixels keeps the width limits independent of the camera's distance.
  sdltest::pixelOf(*Camera::main(), sign.board->transformPoint({-3.f, 0.f, -0.05f}), probe, bx0, unused);
  sdltest::pixelOf(*Camera::main(), sign.board->transformPoint({3.f, 0.f, -0.05f}), probe, bx1, unused);
  const float boardWidth = static_cast<float>(bx1 - bx0);
  // 2 of 6 units is about 0.33 of the board, which sits between the limits of 0.2 and 0.55.
  EXPECT_GT(static_cast<float>(centred.width()), 0.2f * boardWidth);
  EXPECT_LT(static_cast<float>(centred.width()), 0.55f * boardWidth);

  struct Case {
    const char* what;
    TextAlignment alignment;
    float scale;
    float alpha;
    float z;  ///< the label's local z on the board (the board's front face is at -0.05)
  };
  const Case cases[] = {
      {"left: starts at its object", TextAlignment::Left, 1.f, 1.f, -0.1f},
      {"right: ends at its object", TextAlignment::Right, 1.f, 1.f, -0.1f},
      {"scaled twice: twice as wide", TextAlignment::Center, 2.f, 1.f, -0.1f},
      {"half alpha: blended over the board", TextAlignment::Center, 1.f, 0.5f, -0.1f},
      {"behind the board's face: hidden", TextAlignment::Center, 1.f, 1.f, 0.02f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Alignment, alpha, scale and position are all set again for every case, so nothing carries
    // over from the one before.
    sign.label->alignment = c.alignment;
    sign.label->color.a = c.alpha;
    sign.text->setLocalScale({c.scale, c.scale, c.scale});
    sign.text->setLocalPosition({0.f, 0.f, c.z});
    const PixelImage img = k.capture();
    const Ink full = inkNear(img, oy, magenta);
    // Each case departs from the baseline in one property, so the first branch that matches is the
    // one meant for it; a case changing two would be checked for one alone.
    if (c.z > 0.f) {
      EXPECT_EQ(full.count, 0);
    } else if (c.alpha < 1.f) {
      // Half of 255 over black is about 128, too far from full magenta to match, so the ink has to
      // move from the first count to the second.
      EXPECT_LT(full.count, centred.count / 20);
      EXPECT_GT(inkNear(img, oy, {128, 0, 128}).count, centred.count / 2);
    } else if (c.scale > 1.f) {
      EXPECT_NEAR(static_cast<float>(full.width()), 2.f * static_cast<float>(centred.width()),
                  0.15f * static_cast<float>(centred.width()));
    } else if (c.alignment == TextAlignment::Left) {
      // The count is needed as well: with no ink minX is 1 << 30 and the position check would pass
      // by itself. On the right, an empty maxX of -1 would do the same.
      EXPECT_GT(full.count, centred.count / 2);
      EXPECT_GE(full.minX, ox - 6);
    } else {
      EXPECT_GT(full.count, centred.count / 2);
      EXPECT_LE(full.maxX, ox + 6);
    }
  }

  // Once its glyphs are in the atlas, a frame with world text allocates nothing.
  sign.text->setLocalPosition({0.f, 0.f, -0.1f});
  auto& g = sdl::Graphics::of(k.engine());
  // Warm-up frames, kept out of the count so that first-use allocations do not fail the check. The
  // last case left the label hidden, hence the move back in front above.
  for (int i = 0; i < 3; ++i) g.render();
  const uint64_t before = testsupport::allocationCount();
  for (int i = 0; i < 5; ++i) g.render();
  EXPECT_EQ(testsupport::allocationCount() - before, 0u);
}

TEST(Pictures, GrayVariantsAndThePadlock) {
  // The name rule: the base look, marked grey; the suffix alone is no variant.
  EXPECT_EQ(sdl::lookOfPicture("coin_gray").shape, sdl::PictureShape::Coin);
  EXPECT_TRUE(sdl::lookOfPicture("Coin_Grey").gray);
  EXPECT_FALSE(sdl::lookOfPicture("coin").gray);
  EXPECT_EQ(sdl::lookOfPicture("lock").shape, sdl::PictureShape::Lock);
  EXPECT_FALSE(sdl::lookOfPicture("_gray").gray);

  Kitchen k;
  SKIP_WITHOUT_GL(k);
  SceneObject* canvas = k.engine().find("LevelCanvas");
  ASSERT_NE(canvas, nullptr);
  // Anchored at the canvas centre, so `at` is an offset from there. The tint is strongly coloured
  // so that losing it in a grey variant is measurable.
  auto picture = [&](const std::string& name, Vec2 at) -> SceneObject& {
    SceneObject& o = k.engine().createObject(name, canvas);
    o.setScreenSpace(true);
    o.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    o.setSize({240.f, 240.f});
    o.setAnchoredPosition(at);
    auto& img = o.addComponent<Image>();
    img.picture.name = name;
    img.color = Color(1.f, 0.55f, 0.1f, 1.f);
    img.catchesTouches = false;
    return o;
  };
  auto sample = [](const PixelImage& img, const SceneObject& o, float fx, float fy) {
    const Rect r = screenRectOf(o);
    // fx and fy run from 0 to 1 from the rect's lower left, while image rows count from the top.
    // In a 1920-row image, a rect at y 100 with height 240 and fy 0.25 gives 160, hence row 1760.
    // Nothing is rescaled, so screen and capture must have the same size.
    return averageAround(img, static_cast<int>(r.x + r.width * fx), img.height - static_cast<int>(r.y + r.height * fy), 2);
  };
  struct Case {
    const char* name;
    float fx, fy;  ///< a point of the rect the picture covers
  };
  const Case cases[] = {{"button", 0.5f, 0.5f}, {"coin", 0.5f, 0.9f}, {"star", 0.5f, 0.55f},
                        {"lock", 0.3f, 0.25f},  {"steak_icon", 0.1f, 0.5f}};
  float y = -500.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& base = picture(c.name, {-200.f, y});
    SceneObject& gray = picture(std::string(c.name) + "_gray", {200.f, y});
    // Rows are 260 apart for pictures 240 high, so neighbours do not overlap.
    y += 260.f;
    const PixelImage img = k.capture();
    const Rgb coloured = sample(img, base, c.fx, c.fy), grey = sample(img, gray, c.fx, c.fy);
    EXPECT_GT(spread(coloured), 100) << "the base picture keeps its colour";
    // A small allowance for rounding between channels.
    EXPECT_LE(spread(grey), 6) << "its grey variant has none";
    EXPECT_LT(luminance(grey), luminance(coloured)) << "and is dimmed";
  }

  // The padlock is drawn, not a missing glyph's box: colour on the body and the top of the shackle, the
  // scene through the shackle's opening.
  SceneObject& lock = picture("lock", {0.f, 700.f});
  // No frame is stepped between the two captures, so they should differ by the padlock alone. Its
  // rect reaches into the last row's pictures at the corners, but the points sampled below lie
  // clear of them.
  const PixelImage with = k.capture();
  lock.setActive(false);
  const PixelImage without = k.capture();
  // The tint Color(1, 0.55, 0.1) in 0..255 terms.
  const Rgb orange{255, 140, 26};
  EXPECT_LE(sdltest::difference(sample(with, lock, 0.75f, 0.25f), orange), 30);
  // 0.04 + 0.92 * t maps t from 0..1 onto the rect less a 4% margin on either side: 0.87 lands at
  // about 0.84 of the height, and 0.70, used for the opening, at about 0.68.
  EXPECT_LE(sdltest::difference(sample(with, lock, 0.5f, 0.04f + 0.92f * 0.87f), orange), 40);
  const float hole = 0.04f + 0.92f * 0.70f;
  EXPECT_LE(sdltest::difference(sample(with, lock, 0.5f, hole), sample(without, lock, 0.5f, hole)), 4);
}

TEST(Pictures, AModelPictureDrawsItsMeshesIntoTheImageTintedGreyedAndFilled) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  Engine& e = k.engine();
  // A red box on the UI layer, which the kitchen camera is told not to draw, is the picture "redbox".
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  constexpr int kPictureLayer = 5;
  // All bits set except bit 5, so the camera keeps drawing every other layer.
  cam->cullingMask = -1 & ~(1 << kPictureLayer);
  SceneObject& model = e.createObject("RedBoxPicture");
  model.setLayer(kPictureLayer);
  model.setPosition({0.f, 2.f, 4.f});  // in front of the camera: it shows only if the layer is drawn
  auto& mp = model.addComponent<ModelPicture>();
  mp.pictureName = "RedBox";
  auto& body = model.addComponent<MeshRenderer>();
  body.mesh = "box";
  body.meshParams = {2.f, 1.f, 1.f};
  Material red("PictureRed", "unlit");
  red.setColor(Color(1.f, 0.f, 0.f, 1.f));
  body.setMaterial(red);
  EXPECT_EQ(findModelPicture(e, "redbox_gray"), &mp) << "found by name, case and grey suffix aside";
  EXPECT_EQ(findModelPicture(e, "bluebox"), nullptr);

  SceneObject* canvas = e.find("LevelCanvas");
  ASSERT_NE(canvas, nullptr);
  // Several images share a name here, so tests keep the returned reference instead of looking the
  // object up by name. The colour stays at its default unless a test sets it.
  auto image = [&](const std::string& picture, Vec2 at) -> Image& {
    SceneObject& o = e.createObject(picture, canvas);
    o.setScreenSpace(true);
    o.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    o.setSize({300.f, 300.f});
    o.setAnchoredPosition(at);
    auto& img = o.addComponent<Image>();
    img.picture.name = picture;
    img.catchesTouches = false;
    return img;
  };
  auto sample = [](const PixelImage& img, const Image& i, float fx, float fy) {
    const Rect r = screenRectOf(i.object());
    return averageAround(img, static_cast<int>(r.x + r.width * fx), img.height - static_cast<int>(r.y + r.height * fy), 2);
  };
  // Captured before the images exist, so it holds the backdrop expected wherever an image leaves
  // its rect uncovered.
  const PixelImage before = k.capture();
  Image& plain = image("redbox", {-250.f, 500.f});
  Image& tinted = image("redbox", {250.f, 500.f});
  // Halves the red to about 128; the box has no green or blue for the other channels to scale.
  tinted.color = Color(0.5f, 1.f, 1.f, 1.f);
  Image& grey = image("redbox_gray", {-250.f, 100.f});
  Image& half = image("redbox", {250.f, 100.f});
  half.fillMethod = FillMethod::Vertical;
  half.setFillAmount(0.5f);
  const PixelImage img = k.capture();

  const Rgb centre = sample(img, plain, 0.5f, 0.5f);
  EXPECT_LE(sdltest::difference(centre, Rgb{255, 0, 0}), 12) << "the box fills the image's middle";
  // Fitted to the width, the box spans at most 0.25 to 0.75 of the height, so 0.95 is well above
  // it.
  EXPECT_LE(sdltest::difference(sample(img, plain, 0.5f, 0.95f), sample(before, plain, 0.5f, 0.95f)), 4)
      << "a 2:1 box fitted into a square leaves the top free";
  EXPECT_LE(sdltest::difference(sample(img, tinted, 0.5f, 0.5f), Rgb{128, 0, 0}), 12) << "tinted by the colour";
  EXPECT_LE(spread(sample(img, grey, 0.5f, 0.5f)), 6) << "the grey variant";
  // 0.4 and 0.6 both fall within the box's own height, on either side of the 0.5 fill edge, so the
  // difference between them comes from the fill and not from the fitting.
  EXPECT_LE(sdltest::difference(sample(img, half, 0.5f, 0.4f), Rgb{255, 0, 0}), 12) << "filled from the bottom";
  EXPECT_LE(sdltest::difference(sample(img, half, 0.5f, 0.6f), sample(before, half, 0.5f, 0.6f)), 4)
      << "nothing above the fill";
  // The world camera does not draw the picture's layer.
  int x = 0, y = 0;
  sdltest::pixelOf(*cam, model.position(), img, x, y);
  EXPECT_LE(sdltest::difference(averageAround(img, x, y, 2), averageAround(before, x, y, 2)), 4);
}
