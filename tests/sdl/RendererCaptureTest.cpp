// The GL renderer through the engine's capture hook, on the kitchen fixture: what the material
// properties the game writes do to the picture, particles, UI fills, a rebuilt context, steady frames.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderWorld.h"
#include "platform/sdl/Graphics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "support/AllocationCounter.h"
#include "support/SdlTestSupport.h"

using namespace platform;
using sdltest::averageAround;
using sdltest::Kitchen;
using sdltest::Rgb;

namespace {
// The point is projected with the main camera as it stands at the call, so the camera must not
// move between taking img and sampling it. half is handed to averageAround as the reach of the
// sample; a smaller one keeps fine detail from being averaged away.
Rgb at(Kitchen& k, const PixelImage& img, Vec3 world, int half = 3) {
  int x = 0, y = 0;
  sdltest::pixelOf(*Camera::main(), world, img, x, y);
  (void)k;
  return averageAround(img, x, y, half);
}
// fx and fy are fractions of the element's rect, fy counted upwards. Rects measure y from the
// bottom of the screen and pictures count rows from the top, hence the flip: a rect at y 100 and
// 200 high, sampled at fy 0.7 in a picture 1920 high, gives row 1920 - 240 = 1680. The picture
// must have the size the rect was laid out for.
Rgb atRect(const PixelImage& img, const SceneObject& o, float fx, float fy) {
  const Rect r = screenRectOf(o);
  return averageAround(img, static_cast<int>(r.x + r.width * fx),
                       img.height - static_cast<int>(r.y + r.height * fy), 1);
}
// Integer weights of 3, 6 and 1 tenths keep the result within 0 to 255: (255, 140, 26) gives 1631
// / 10 = 163.
int luminance(const Rgb& c) {
  return (3 * c.r + 6 * c.g + c.b) / 10;
}
const Vec3 kMealTop(-1.25f, 1.25f, 0.6f);
const Vec3 kTrack(-1.9f, 0.f, 3.5f);
}  // namespace

TEST(RendererCapture, SceneShowsTrackMealLabelAndSkyInTheirOwnColours) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(10);
  const PixelImage img = k.capture();
  ASSERT_EQ(img.width, 1080);
  ASSERT_EQ(img.height, 1920);
  // Close to the right edge and 100 rows below the top, where the expected colour is the clear
  // colour scaled to bytes: 0.55 * 255 is about 140, 0.78 * 255 about 199, 0.95 * 255 about 242.
  const Rgb sky = averageAround(img, 1068, 100);
  const Rgb track = at(k, img, kTrack);
  const Rgb meal = at(k, img, kMealTop);
  // The clear colour (0.55, 0.78, 0.95) where nothing is drawn.
  EXPECT_LE(sdltest::difference(sky, {140, 199, 242}), 2);
  // Light beige tiles, a reddish-brown half-cooked steak.
  EXPECT_GT(track.r, 150);
  EXPECT_LT(std::abs(track.r - track.g), 40);
  EXPECT_GT(meal.r, meal.g + 40);
  EXPECT_GT(meal.r, meal.b + 40);
  EXPECT_GT(sdltest::difference(track, meal), 60);
  EXPECT_GT(sdltest::difference(sky, track), 40);
  // The doneness label's yellow glyphs inside its rect.
  const SceneObject* label = Engine::current().find("DonenessLabel");
  ASSERT_NE(label, nullptr);
  const Rect r = screenRectOf(*label);
  int yellow = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      // Row y of the rect counts from the bottom, so y = 0 reads the picture's last row. The loops
      // do not clamp, so the label has to lie wholly inside the picture.
      const uint8_t* p = img.at(x, img.height - 1 - y);
      // The band on green keeps white (too high) and red (too low) out of the count, and the limit
      // on blue keeps the sky out.
      if (p[0] > 220 && p[1] > 160 && p[1] < 230 && p[2] < 90) ++yellow;
    }
  EXPECT_GT(yellow, 3000);
}

TEST(RendererCapture, MealLookFollowsCookingValuesAndFades) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  SceneObject* steak = k.engine().find("Steak");
  ASSERT_NE(steak, nullptr);
  Material& m = steak->getComponent<MeshRenderer>()->material();
  struct Stage {
    float value1, value2;
  };
  // The second value is raised on top of the first, so burnt is both at 1. The loop leaves the
  // material in that last stage, and the fading below starts from it.
  const Stage stages[] = {{0, 0}, {1, 0}, {1, 1}};  // raw, cooked, burnt
  Rgb look[3];
  for (int i = 0; i < 3; ++i) {
    m.setFloat("Vector1_value1", stages[i].value1);
    m.setFloat("Vector1_value2", stages[i].value2);
    look[i] = at(k, k.capture(), kMealTop);
  }
  EXPECT_GT(look[0].r - look[0].b, 60) << "raw is pink-red";
  EXPECT_GT(luminance(look[0]), luminance(look[1]) + 15) << "cooking darkens";
  EXPECT_GT(luminance(look[1]), luminance(look[2]) + 30) << "burning blackens";
  EXPECT_LT(std::max({look[2].r, look[2].g, look[2].b}), 90);

  // Fully faded, the steak shows what lies behind it, as if it were not there.
  m.setFloat("Vector1_alpha", 0.f);
  const Rgb faded = at(k, k.capture(), kMealTop);
  // The alpha stays at 0 while the object is switched off, so the two pictures differ only in
  // whether the steak is submitted at all.
  steak->setActive(false);
  const Rgb without = at(k, k.capture(), kMealTop);
  EXPECT_LE(sdltest::difference(faded, without), 2);
  // Half faded lies in between.
  steak->setActive(true);
  m.setFloat("Vector1_alpha", 0.5f);
  const Rgb half = at(k, k.capture(), kMealTop);
  EXPECT_GT(sdltest::difference(half, without), 10);
  // Compared with look[2] because the steak still carries the burnt values; the other two looks
  // would differ from it even at full alpha.
  EXPECT_GT(sdltest::difference(half, look[2]), 10);
}

// A mirrored copy (a scale of -1 turns its triangles' winding round) still draws; a camera whose mask
// leaves out the meal's layer draws nothing of it.
TEST(RendererCapture, AMirroredMeshDrawsAndACameraMaskLeavesALayerOut) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  SceneObject* steak = k.engine().find("Steak");
  ASSERT_NE(steak, nullptr);
  const Rgb shown = at(k, k.capture(), kMealTop);
  steak->setActive(false);
  const Rgb without = at(k, k.capture(), kMealTop);
  steak->setActive(true);
  // Without this gap the checks below would prove nothing: a steak that failed to draw gives the
  // colour of without, more than 20 away from shown, and so fails the limit of 12.
  ASSERT_GT(sdltest::difference(shown, without), 20);

  const Vec3 scale = steak->localScale();
  steak->setLocalScale(Vec3(-scale.x, scale.y, scale.z));
  EXPECT_LE(sdltest::difference(at(k, k.capture(), kMealTop), shown), 12) << "the mirrored steak is drawn";
  steak->setLocalScale(scale);

  Camera& camera = *Camera::main();
  const int mask = camera.cullingMask;
  steak->setLayer(20);  // a layer of its own: nothing else of the kitchen goes with it
  // Clears bit 20 alone, so every other layer the camera drew before is still drawn.
  camera.cullingMask = mask & ~(1 << 20);
  EXPECT_LE(sdltest::difference(at(k, k.capture(), kMealTop), without), 2) << "the steak's layer is left out";
  camera.cullingMask = mask;
  // The steak is still on layer 20 here, so this also relies on the camera's original mask having
  // that bit set.
  EXPECT_LE(sdltest::difference(at(k, k.capture(), kMealTop), shown), 2);
}

// Two translucent panes one behind the other: the nearer is blended over the farther, whichever it is.
TEST(RendererCapture, TwoOverlappingTranslucentPanesBlendTheNearerOverTheFarther) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  SceneObject* hot = k.engine().find("Door_hot");
  SceneObject* cold = k.engine().find("Door_cold");
  ASSERT_NE(hot, nullptr);
  ASSERT_NE(cold, nullptr);
  const Vec3 spot = hot->position();
  const Vec3 pane = spot + Vec3(0, 1.2f, 0);
  // Red minus blue ignores a brightness change that shifts both channels equally, leaving the tint
  // of the pane that weighs more.
  auto redness = [](const Rgb& c) { return c.r - c.b; };
  cold->setPosition(spot + Vec3(0, 0, 0.5f));  // the cold pane right behind the hot one
  const Rgb hotNearer = at(k, k.capture(), pane);
  // The panes trade places around the same spot and the sampled point stays put, so only their
  // depth order changes between the two pictures.
  cold->setPosition(spot);
  hot->setPosition(spot + Vec3(0, 0, 0.5f));
  const Rgb coldNearer = at(k, k.capture(), pane);
  EXPECT_GT(sdltest::difference(hotNearer, coldNearer), 10);
  EXPECT_GT(redness(hotNearer), redness(coldNearer) + 10) << "the nearer pane's colour weighs more";
}

TEST(RendererCapture, BandStripesScrollWithTheTextureOffset) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  Material& band = k.engine().find("DepositBand")->getComponent<MeshRenderer>()->material();
  // Takes a fresh capture and reads 48 points along the band, z from 8 to 19.75 in steps of 0.25.
  // The points are the same on each call, so entries of two results can be compared by index.
  auto column = [&] {
    const PixelImage img = k.capture();
    std::vector<int> lum;
    for (float z = 8.f; z < 20.f; z += 0.25f) lum.push_back(luminance(at(k, img, {4.2f, 0.21f, z}, 0)));
    return lum;
  };
  const std::vector<int> before = column();
  // Half a stripe period (16 stripes over the band) swaps stripes and gaps.
  band.mainTextureOffset.y -= 0.5f;
  const std::vector<int> shifted = column();
  band.mainTextureOffset.y -= 0.5f;
  // The two shifts add up to a whole 1.0, which brings the stripes back to where they began.
  const std::vector<int> fullPeriod = column();
  int moved = 0, same = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    moved += std::abs(before[i] - shifted[i]) > 12;
    same += std::abs(before[i] - fullPeriod[i]) <= 3;
  }
  // Of 48 samples more than 24 must change after half a period, and more than 43 must match after
  // a full one. The slack allows for samples that fall on a stripe's edge.
  EXPECT_GT(moved, static_cast<int>(before.size()) / 2);
  EXPECT_GT(same, static_cast<int>(before.size()) * 9 / 10);
}

TEST(RendererCapture, PanGlowsByItsFireProbeHeight) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  SceneObject* pan = k.engine().find("PanRight");
  // Smoke over the pan would tint the sampled floor, so it is removed before either picture is
  // taken.
  pan->findChild("Smoke")->getComponent<ParticleEffect>()->stop(true);
  SceneObject* probe = pan->findChild("FireProbe");
  const Vec3 floor(1.25f + 0.35f, 0.95f, 0.6f);
  // The glow runs against the height: the lower the probe sits, the hotter the pan looks.
  probe->setLocalPosition({0, 7.5f, 0});  // heat 0
  const Rgb cold = at(k, k.capture(), floor);
  probe->setLocalPosition({0, 0.5f, 0});  // the maximum
  const Rgb hot = at(k, k.capture(), floor);
  EXPECT_LT(std::abs(cold.r - cold.b), 25) << "a cold pan is plain metal";
  EXPECT_GT(hot.r - hot.b, 120) << "a hot pan glows orange";
}

TEST(RendererCapture, SmokeIsDrawnWhileItLives) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  // Gives the emitter time to fill the column above the pan before the first picture.
  k.step(90);
  auto smokeColumn = [&] {
    const PixelImage img = k.capture();
    std::vector<Rgb> c;
    for (float y = 1.3f; y < 2.6f; y += 0.1f) c.push_back(at(k, img, {1.25f, y, 0.6f}, 2));
    return c;
  };
  const std::vector<Rgb> smoky = smokeColumn();
  // No step follows, so the smoke is the only thing that changes between the two columns, and it
  // has to vanish at once rather than fade out.
  k.engine().find("Smoke")->getComponent<ParticleEffect>()->stop(true);
  const std::vector<Rgb> clear = smokeColumn();
  int differs = 0;
  for (std::size_t i = 0; i < smoky.size(); ++i) differs += sdltest::difference(smoky[i], clear[i]) > 8;
  EXPECT_GT(differs, 3);
}

TEST(RendererCapture, ImageFillsHorizontallyAndRadially) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  SceneObject* fillObj = k.engine().find("Fill");
  Image* fill = fillObj->getComponent<Image>();
  SceneObject* radialObj = k.engine().find("Radial");
  Image* radial = radialObj->getComponent<Image>();
  fill->setFillAmount(0.6f);
  radial->setFillAmount(0.25f);  // the quarter clockwise from the top: the upper right
  PixelImage img = k.capture();
  const Rgb orange{255, 140, 26};
  // With 0.6 filled from the left, the point at 0.3 of the width is inside the fill and the one at
  // 0.8 is outside it.
  EXPECT_LE(sdltest::difference(atRect(img, *fillObj, 0.3f, 0.5f), orange), 30);
  EXPECT_GT(sdltest::difference(atRect(img, *fillObj, 0.8f, 0.5f), orange), 60);
  const Rgb green{51, 204, 77};
  EXPECT_LE(sdltest::difference(atRect(img, *radialObj, 0.7f, 0.7f), green), 30);
  // The upper left and the lower right border the filled quarter on either side, so a fill that
  // starts at the wrong edge or turns the wrong way is caught.
  EXPECT_GT(sdltest::difference(atRect(img, *radialObj, 0.3f, 0.7f), green), 60);
  EXPECT_GT(sdltest::difference(atRect(img, *radialObj, 0.7f, 0.3f), green), 60);
  // At full amount, points that were empty before must take the fill colour, which shows that the
  // amount alone had left them out.
  fill->setFillAmount(1.f);
  radial->setFillAmount(1.f);
  img = k.capture();
  EXPECT_LE(sdltest::difference(atRect(img, *fillObj, 0.8f, 0.5f), orange), 30);
  EXPECT_LE(sdltest::difference(atRect(img, *radialObj, 0.3f, 0.3f), green), 30);
}

TEST(RendererCapture, RebuiltContextGivesTheSamePicture) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(20);
  // Nothing is stepped between the two captures, so the scene is identical and a difference can
  // only come from what the new context was given again.
  const PixelImage before = k.capture();
  std::string error;
  ASSERT_TRUE(sdl::Graphics::of(k.engine()).recreateContext(error)) << error;
  const PixelImage after = k.capture();
  ASSERT_EQ(after.pixels.size(), before.pixels.size());
  int worst = 0;
  for (std::size_t i = 0; i < before.pixels.size(); ++i)
    worst = std::max(worst, std::abs(static_cast<int>(before.pixels[i]) - static_cast<int>(after.pixels[i])));
  // The worst single byte decides, so even one wrong pixel fails; 2 levels are left for rounding.
  EXPECT_LE(worst, 2);
}

TEST(RendererCapture, CaptureLaysTheUiOutForItsOwnSizeAndRestoresTheScreen) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  Input& in = Input::of(k.engine());
  // Input and RenderWorld each hold a screen size, so both are set, to a size unlike that of the
  // capture; otherwise a size left unrestored would go unnoticed.
  in.setScreenSize(540, 960);
  RenderWorld::of(k.engine()).setScreenSize(540, 960);
  const PixelImage wide = captureCamera(*Camera::main(), 1920, 1080);
  EXPECT_EQ(in.screenWidth(), 540);
  EXPECT_EQ(RenderWorld::of(k.engine()).screenHeight(), 960);
  ASSERT_EQ(wide.width, 1920);
  // The top bar hugs the top edge of the landscape picture too: its dark band is just under the top.
  const Rgb bar = averageAround(wide, 960, 60);
  // Taken from the same row as the bar but near the right edge, so the two samples differ in what
  // is drawn there and not in height.
  const Rgb sky = averageAround(wide, 1900, 60);
  EXPECT_GT(sdltest::difference(bar, sky), 20);
}

TEST(RendererCapture, SteadyFramesAllocateNothing) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  auto& g = sdl::Graphics::of(k.engine());
  // The first frames may still allocate while buffers grow to the size they need, so they run
  // before the count is read.
  for (int i = 0; i < 3; ++i) {
    k.step(1);
    g.render();
  }
  const uint64_t before = testsupport::allocationCount();
  // Only render() runs while counting: stepping the engine or taking a capture, which hands back a
  // picture, could add allocations that are not the renderer's.
  for (int i = 0; i < 5; ++i) g.render();
  EXPECT_EQ(testsupport::allocationCount() - before, 0u);
}
