// What a frame asks of the GPU, on the kitchen fixture: objects out of view cost no draw, repeats of one
// shape share a draw yet keep their own look, nothing is uploaded after the first draw (new glyphs
// included), and a full glyph atlas starts afresh before anything is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sdl/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextLabel.h"
#include "support/SdlTestSupport.h"

using namespace platform;
using sdltest::Kitchen;

namespace {

sdl::GlesRenderer& rendererOf(Kitchen& k) {
  return sdl::Graphics::of(k.engine()).renderer();
}

// A small unlit cube of a shape no fixture object has, `distance` units along the camera's forward and
// `side` units to its right.
MeshRenderer& cube(Engine& engine, float distance, float side, const Color& colour) {
  const SceneObject& cam = Camera::main()->object();
  SceneObject& o = engine.createObject("TestCube");
  o.setLocalPosition(cam.position() + cam.forward() * distance + cam.right() * side);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = "box";
  r.meshParams = {0.61f, 0.61f, 0.61f};
  Material m("TestCube", "unlit");
  m.setColor(colour);
  r.setMaterial(m);
  return r;
}

sdl::RenderStats frame(Kitchen& k) {
  (void)k.capture();
  return rendererOf(k).stats();
}

}  // namespace

TEST(RenderStats, OutOfViewCostsNothingAndRepeatsShareOneDraw) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  const sdl::RenderStats base = frame(k);
  ASSERT_GT(base.meshDraws, 0);
  // Each case adds cubes of one new shape: (distance, side) per cube.
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> places;
    int draws, instances;
  };
  const Case cases[] = {
      {"behind the camera", {{-6.f, 0.f}, {-12.f, 1.f}}, 0, 0},
      {"far off to the side", {{6.f, 40.f}, {6.f, -40.f}}, 0, 0},
      {"beyond the far plane", {{5000.f, 0.f}}, 0, 0},
      {"three in view", {{6.f, -1.f}, {6.f, 0.f}, {6.f, 1.f}}, 1, 3},
      {"two in view, one behind", {{6.f, -1.f}, {7.f, 1.f}, {-6.f, 0.f}}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SceneObject*> made;
    for (const auto& [d, s] : c.places) made.push_back(&cube(k.engine(), d, s, Color(1, 0, 0, 1)).object());
    const sdl::RenderStats s = frame(k);
    EXPECT_EQ(s.meshDraws - base.meshDraws, c.draws);
    EXPECT_EQ(s.instances - base.instances, c.instances);
    EXPECT_EQ(s.meshTriangles - base.meshTriangles, 12 * c.instances);  // a box is 12 triangles
    for (SceneObject* o : made) k.engine().destroyImmediate(*o);
  }
}

TEST(RenderStats, InstancesOfOneDrawKeepTheirOwnColourAndPlace) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  MeshRenderer* cubes[3];
  for (int i = 0; i < 3; ++i) cubes[i] = &cube(k.engine(), 4.f, static_cast<float>(i - 1) * 0.9f, colours[i]);
  const sdl::RenderStats before = frame(k);
  const PixelImage img = k.capture();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    int x = 0, y = 0;
    sdltest::pixelOf(*Camera::main(), cubes[i]->object().position(), img, x, y);
    const sdltest::Rgb c = sdltest::averageAround(img, x, y, 2);
    EXPECT_LE(
        sdltest::difference(c, {static_cast<int>(colours[i].r * 255), static_cast<int>(colours[i].g * 255),
                                static_cast<int>(colours[i].b * 255)}),
        3);
  }
  // The three share one draw: hiding one takes an instance away, not a draw.
  cubes[1]->object().setActive(false);
  const sdl::RenderStats after = frame(k);
  EXPECT_EQ(after.meshDraws, before.meshDraws);
  EXPECT_EQ(after.instances, before.instances - 1);
}

TEST(RenderStats, NewGlyphsAreSentBeforeTheFirstDraw) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  SceneObject* labelObject = k.engine().find("DonenessLabel");
  ASSERT_NE(labelObject, nullptr);
  TextLabel* label = labelObject->getComponent<TextLabel>();
  ASSERT_NE(label, nullptr);
  (void)frame(k);
  // Texts and sizes the atlas has not seen: each frame rasterises glyphs, sent with the frame's buffers.
  const char* texts[] = {"QUIZ 7", "JOLT #9", "xyzzy!"};
  float size = 61.f;
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    label->text = t;
    label->fontSize = size += 9.f;
    const sdl::RenderStats s = frame(k);
    EXPECT_GE(s.textureUploads, 1);
    EXPECT_EQ(s.midframeUploads, 0);
    EXPECT_GT(s.draws, 0);
  }
  // A steady frame sends the frame's buffers and no texture.
  const sdl::RenderStats steady = frame(k);
  EXPECT_EQ(steady.textureUploads, 0);
  EXPECT_EQ(steady.midframeUploads, 0);
}

TEST(RenderStats, AFullGlyphAtlasStartsAfreshBeforeAnythingIsDrawn) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  // A label in the scene, laid out before the UI: its glyphs are in the atlas before it fills up.
  const SceneObject& cam = Camera::main()->object();
  SceneObject& sign = k.engine().createObject("Sign");
  sign.setLocalPosition(cam.position() + cam.forward() * 5.f + cam.up() * 1.5f);
  sign.setLocalRotation(cam.rotation());
  auto& signLabel = sign.addComponent<TextLabel>();
  signLabel.text = "HOT 42";
  signLabel.fontSize = 100.f;
  signLabel.color = Color(1.f, 0.f, 1.f, 1.f);
  (void)frame(k);
  sdl::TextAtlas& atlas = rendererOf(k).atlas();
  // Fill the atlas with glyphs of one size until it starts afresh once, counting how many it holds; then
  // fill it again, so the frame's labels (bigger glyphs) overflow it while being laid out.
  const int small = sdl::TextAtlas::roundedSize(48.f);
  const int resets = atlas.resetCount();
  uint32_t cp = 0x4E00;  // CJK glyphs fall back to the replacement box: any code point rasterises one
  int held = 0;
  while (atlas.resetCount() == resets && held < 20000) {
    ASSERT_NE(atlas.glyph(small, cp++), nullptr);
    ++held;
  }
  ASSERT_GT(atlas.resetCount(), resets);
  ASSERT_GT(held, 2);
  // The glyph that made the reset went into the fresh atlas: with held - 2 more it is as full as it gets.
  for (int i = 0; i < held - 2; ++i) atlas.glyph(small, cp++);
  const int resetsBefore = atlas.resetCount();
  SceneObject* labelObject = k.engine().find("DonenessLabel");
  ASSERT_NE(labelObject, nullptr);
  labelObject->getComponent<TextLabel>()->fontSize = 333.f;  // new big glyphs: more than the room left
  const PixelImage img = k.capture();
  const sdl::RenderStats s = rendererOf(k).stats();
  EXPECT_EQ(atlas.resetCount(), resetsBefore + 1);
  EXPECT_EQ(s.atlasResets, 1);
  EXPECT_EQ(s.midframeUploads, 0);
  // The label still reads: its yellow glyphs are in its rect (glyphs laid out before the reset were laid
  // out again).
  const Rect r = screenRectOf(*labelObject);
  int yellow = 0;
  for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(img.height, static_cast<int>(r.y + r.height));
       ++y)
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(img.width, static_cast<int>(r.x + r.width));
         ++x) {
      const uint8_t* p = img.at(x, img.height - 1 - y);
      if (p[0] > 220 && p[1] > 160 && p[1] < 230 && p[2] < 90) ++yellow;
    }
  EXPECT_GT(yellow, 3000);
  // And the frame after it, from the fresh atlas, looks the same: nothing was drawn from gone glyphs.
  const PixelImage next = k.capture();
  ASSERT_EQ(next.pixels.size(), img.pixels.size());
  int changed = 0;
  for (std::size_t i = 0; i < img.pixels.size(); i += 4)
    if (std::abs(img.pixels[i] - next.pixels[i]) + std::abs(img.pixels[i + 1] - next.pixels[i + 1]) +
            std::abs(img.pixels[i + 2] - next.pixels[i + 2]) >
        24)
      ++changed;
  EXPECT_LT(changed, 50);
}

TEST(RenderStats, AFullScreenDimIsBlendedIntoWhatLiesUnderItInsteadOfDrawnOverIt) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  SceneObject* label = k.engine().find("DonenessLabel");
  ASSERT_NE(label, nullptr);
  SceneObject* canvas = label->parent();
  ASSERT_NE(canvas, nullptr);
  // Over the scene and the canvas's other elements: a dim the size of the screen, and for reference the
  // same dim a pixel short of the screen on every side (drawn as a rect, as any element).
  SceneObject& dimObject = k.engine().createObject("Dim", canvas);
  dimObject.setScreenSpace(true);
  dimObject.setAnchors({0.f, 0.f}, {1.f, 1.f});
  dimObject.setPivot({0.5f, 0.5f});
  Image& dim = dimObject.addComponent<Image>();
  auto& renderer = rendererOf(k);
  struct Case {
    const char* what;
    Color colour;
  };
  const Case cases[] = {{"a translucent dim", Color(0.1f, 0.1f, 0.3f, 0.6f)},
                        {"an opaque panel", Color(0.2f, 0.5f, 0.3f, 1.f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dim.color = c.colour;
    dimObject.setSize({-2.f, -2.f});
    const PixelImage drawn = k.capture();
    ASSERT_TRUE(renderer.renderOffscreen(k.engine(), 1080, 1920, true));
    const sdl::RenderStats drawnStats = renderer.stats();
    dimObject.setSize({0.f, 0.f});
    const PixelImage folded = k.capture();
    ASSERT_TRUE(renderer.renderOffscreen(k.engine(), 1080, 1920, true));
    const sdl::RenderStats foldedStats = renderer.stats();
    int changed = 0;
    for (int y = 4; y < drawn.height - 4; ++y)
      for (int x = 4; x < drawn.width - 4; ++x) {
        const uint8_t* a = drawn.at(x, y);
        const uint8_t* b = folded.at(x, y);
        if (std::abs(a[0] - b[0]) > 2 || std::abs(a[1] - b[1]) > 2 || std::abs(a[2] - b[2]) > 2) ++changed;
      }
    EXPECT_LT(changed, 20);
    // A screen of fragments less under a dim; an opaque panel leaves the scene undrawn (a pixel short,
    // it hides the scene from the depth test: its fragments are not written either).
    if (c.colour.a >= 1.f) {
      EXPECT_LE(foldedStats.allScreens, drawnStats.allScreens);
      EXPECT_LT(drawnStats.opaqueScreens, 0.01f);
      EXPECT_EQ(foldedStats.meshDraws, 0);
    } else {
      EXPECT_LT(foldedStats.allScreens, drawnStats.allScreens - 0.9f);
      EXPECT_EQ(foldedStats.meshDraws, drawnStats.meshDraws);
    }
  }
}

namespace {
// Pixels of two pictures that differ by more than `levels` in a channel, a few pixels from the edges left
// out.
int differing(const PixelImage& a, const PixelImage& b, int levels) {
  int changed = 0;
  for (int y = 4; y < a.height - 4; ++y)
    for (int x = 4; x < a.width - 4; ++x) {
      const uint8_t* p = a.at(x, y);
      const uint8_t* q = b.at(x, y);
      if (std::abs(p[0] - q[0]) > levels || std::abs(p[1] - q[1]) > levels || std::abs(p[2] - q[2]) > levels)
        ++changed;
    }
  return changed;
}

SceneObject& uiRect(Engine& engine, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
                    const Color& colour) {
  SceneObject& o = engine.createObject("TestRect", parent);
  o.setScreenSpace(true);
  o.setAnchors(anchorMin, anchorMax);
  o.setPivot({0.5f, 0.5f});
  o.setSize(size);
  o.addComponent<Image>().color = colour;
  return o;
}
}  // namespace

// What a later opaque element hides, and a translucent bar along the top, are not drawn as layers: the
// picture stays that of drawing each element in turn over the scene, with fewer fragments.
TEST(RenderStats, UiHiddenByAnOpaqueElementAndATopBarAreNotDrawnAsLayers) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  SceneObject* label = k.engine().find("DonenessLabel");
  ASSERT_NE(label, nullptr);
  SceneObject* canvas = label->parent();
  ASSERT_NE(canvas, nullptr);
  auto& renderer = rendererOf(k);
  const auto measured = [&](PixelImage& picture) {
    picture = k.capture();
    EXPECT_TRUE(renderer.renderOffscreen(k.engine(), 1080, 1920, true));
    return renderer.stats();
  };
  PixelImage reference, drawn;
  {
    SCOPED_TRACE("an opaque card over a translucent one");
    SceneObject& under =
        uiRect(k.engine(), canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {560.f, 560.f}, Color(0.1f, 0.6f, 0.2f, 0.5f));
    SceneObject& card = uiRect(k.engine(), canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {480.f, 480.f},
                               Color(0.9f, 0.8f, 0.2f, 0.998f));
    const sdl::RenderStats layered = measured(reference);  // just short of opaque: drawn in layers

    card.getComponent<Image>()->color.a = 1.f;
    const sdl::RenderStats culled = measured(drawn);
    EXPECT_LT(differing(reference, drawn, 2), 20);
    // The card's area (about a ninth of the screen): the translucent rect under it, and the scene.
    EXPECT_LT(culled.allScreens, layered.allScreens - 0.2f);
    EXPECT_LT(culled.opaqueScreens, layered.opaqueScreens - 0.05f);
    k.engine().destroyImmediate(card);
    k.engine().destroyImmediate(under);
  }
  {
    SCOPED_TRACE("a translucent bar along the top, laid out before the rest of the UI");
    SceneObject& layer = k.engine().createObject("TopBarCanvas");
    layer.setScreenSpace(true);
    layer.addComponent<Canvas>().sortOrder = -100;
    // For reference the same bar a pixel short of the screen on each side (drawn as a rect, as any
    // element).
    SceneObject& bar =
        uiRect(k.engine(), &layer, {0.f, 1.f}, {1.f, 1.f}, {-2.f, 600.f}, Color(0.16f, 0.13f, 0.25f, 0.55f));
    const sdl::RenderStats layered = measured(reference);
    bar.setSize({0.f, 600.f});
    const sdl::RenderStats folded = measured(drawn);
    EXPECT_LT(differing(reference, drawn, 2), 20);
    EXPECT_LT(folded.allScreens, layered.allScreens - 0.1f);  // 300 of the 1920 rows
    k.engine().destroyImmediate(layer);
  }
  {
    SCOPED_TRACE("outlined text");
    SceneObject& textObject = k.engine().createObject("Outlined", canvas);
    textObject.setScreenSpace(true);
    textObject.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    textObject.setSize({900.f, 300.f});
    auto& text = textObject.addComponent<TextLabel>();
    text.text = "MWM";
    text.fontSize = 160.f;
    text.color = Color(1.f, 1.f, 1.f, 1.f);
    text.outlineColor = Color(0.2f, 0.1f, 0.3f, 1.f);
    text.setEnabled(false);
    const float none = measured(drawn).allScreens;
    text.setEnabled(true);
    const float plain = measured(drawn).allScreens;  // with its drop shadow
    text.outlineWidth = 6.f;
    const float outlined = measured(drawn).allScreens;
    // Eight copies under each glyph would write about nine times its pixels; one quad writes each pixel
    // of the glyph and its outline once.
    EXPECT_GT(outlined, plain);
    EXPECT_LT(outlined - none, 2.f * (plain - none));
    k.engine().destroyImmediate(textObject);
  }
}

TEST(RenderStats, ASteadyFrameMakesAFewGlCallsPerDrawAndSetsNothingUpAgain) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  auto& renderer = rendererOf(k);
  ASSERT_TRUE(renderer.renderOffscreen(k.engine(), 1080, 1920, false));
  ASSERT_TRUE(renderer.renderOffscreen(k.engine(), 1080, 1920, false));
  const sdl::RenderStats steady = renderer.stats();
  ASSERT_GT(steady.draws, 0);
  // A draw binds its vertex array and draws; the frame's uploads, clears and state come on top.
  EXPECT_LE(steady.glCalls, 2 * steady.draws + steady.programBinds + 40);
  // More of a shape already in view: the same calls. A new shape: its vertex array once, then one draw
  // of it (and at most a program and a winding) a frame.
  cube(k.engine(), 6.f, -1.f, Color(1, 0, 0, 1));
  ASSERT_TRUE(renderer.renderOffscreen(k.engine(), 1080, 1920, false));
  ASSERT_TRUE(renderer.renderOffscreen(k.engine(), 1080, 1920, false));
  const sdl::RenderStats oneCube = renderer.stats();
  EXPECT_EQ(oneCube.meshDraws, steady.meshDraws + 1);
  EXPECT_LE(oneCube.glCalls, steady.glCalls + 4);
  // Its range outgrown (a vertex array for a larger one in that frame), then as steady as before.
  cube(k.engine(), 6.f, 0.f, Color(0, 1, 0, 1));
  cube(k.engine(), 6.f, 1.f, Color(0, 0, 1, 1));
  ASSERT_TRUE(renderer.renderOffscreen(k.engine(), 1080, 1920, false));
  ASSERT_TRUE(renderer.renderOffscreen(k.engine(), 1080, 1920, false));
  const sdl::RenderStats threeCubes = renderer.stats();
  EXPECT_EQ(threeCubes.meshDraws, oneCube.meshDraws);
  EXPECT_EQ(threeCubes.instances, oneCube.instances + 2);
  EXPECT_EQ(threeCubes.glCalls, oneCube.glCalls);
}

TEST(RenderStats, APanelThatHidesTheWorldStopsItsCamerasAndKeepsThePicture) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  SceneObject* label = k.engine().find("DonenessLabel");
  ASSERT_NE(label, nullptr);
  SceneObject& panel = k.engine().createObject("Panel", label->parent());
  panel.setScreenSpace(true);
  panel.setAnchors({0.f, 0.f}, {1.f, 1.f});
  panel.setPivot({0.5f, 0.5f});
  panel.setSize({0.f, 0.f});
  Image& image = panel.addComponent<Image>();
  auto& renderer = rendererOf(k);
  const auto draw = [&](PixelImage* out = nullptr) {
    EXPECT_TRUE(renderer.renderOffscreen(k.engine(), 540, 960, false));
    if (out) {
      EXPECT_TRUE(renderer.readOffscreen(*out));
    }
    return renderer.stats();
  };
  struct Case {
    const char* what;
    float alpha;
    bool stops;
  };
  const Case cases[] = {
      {"95 % opaque", 0.95f, true}, {"90 %", 0.9f, true}, {"85 %: the world shows", 0.85f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    image.color = Color(0.15f, 0.1f, 0.25f, 0.f);
    (void)draw();  // the world in view again
    image.color.a = c.alpha;
    PixelImage live, shown;
    const sdl::RenderStats first = draw(&live);  // the world drawn (into its snapshot when it stops)
    EXPECT_GT(first.meshDraws, 0);
    const sdl::RenderStats next = draw(&shown);
    EXPECT_EQ(renderer.worldStopped(), c.stops);
    EXPECT_EQ(next.meshDraws == 0, c.stops);
    // The snapshot is the world at half size under a tenth of it: the picture hardly moves.
    int changed = 0;
    for (int y = 0; y < live.height; ++y)
      for (int x = 0; x < live.width; ++x) {
        const uint8_t* a = live.at(x, y);
        const uint8_t* b = shown.at(x, y);
        if (std::abs(a[0] - b[0]) > 6 || std::abs(a[1] - b[1]) > 6 || std::abs(a[2] - b[2]) > 6) ++changed;
      }
    EXPECT_EQ(changed, 0);
    // Nothing the player can see moves while the world stands still behind the panel.
    (void)draw();
    EXPECT_FALSE(renderer.pictureChanged());
    Camera::main()->object().setLocalPosition(Camera::main()->object().localPosition() +
                                              Vec3(0.f, 0.3f, 0.f));
    (void)draw();
    EXPECT_EQ(renderer.pictureChanged(), !c.stops);
  }
  // The panel gone: the cameras draw again.
  image.color.a = 0.f;
  EXPECT_GT(draw().meshDraws, 0);
  EXPECT_FALSE(renderer.worldStopped());
}

TEST(RenderStats, NewShapesBeyondAFramesSetupsDrawTheSameThroughTheLooseVertexArray) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  (void)frame(k);
  // Three shapes new to the frame: one gets its vertex array at once, the others are drawn through the
  // loose one meanwhile and get theirs in the next frames; every frame shows each in its own colour.
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  MeshRenderer* cubes[3];
  for (int i = 0; i < 3; ++i) {
    cubes[i] = &cube(k.engine(), 4.f, static_cast<float>(i - 1) * 0.9f, colours[i]);
    cubes[i]->meshParams = {0.5f + 0.02f * static_cast<float>(i), 0.5f, 0.5f};
  }
  int64_t calls[5] = {};
  for (int f = 0; f < 5; ++f) {
    SCOPED_TRACE(f);
    const PixelImage img = k.capture();
    calls[f] = rendererOf(k).stats().glCalls;
    for (int i = 0; i < 3; ++i) {
      int x = 0, y = 0;
      sdltest::pixelOf(*Camera::main(), cubes[i]->object().position(), img, x, y);
      const sdltest::Rgb c = sdltest::averageAround(img, x, y, 2);
      EXPECT_LE(
          sdltest::difference(c, {static_cast<int>(colours[i].r * 255), static_cast<int>(colours[i].g * 255),
                                  static_cast<int>(colours[i].b * 255)}),
          3)
          << "cube " << i;
    }
  }
  // Each frame's setups and loose draws cost less than the one before, down to the steady frame's.
  EXPECT_GT(calls[0], calls[1]);
  EXPECT_GT(calls[1], calls[2]);
  EXPECT_GT(calls[2], calls[3]);
  EXPECT_EQ(calls[3], calls[4]);
}

TEST(RenderStats, TextAtANewSizeIsSentAFewGlyphsAFrameAndSettlesOnItsOwnSize) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  SceneObject* labelObject = k.engine().find("DonenessLabel");
  ASSERT_NE(labelObject, nullptr);
  TextLabel* label = labelObject->getComponent<TextLabel>();
  label->text = "MEDIUM! $1234";
  label->fontSize = 90.f;
  (void)frame(k);  // held at one size
  // Twice as large: more new texels than a frame sends; the glyphs held at the old size stand in (scaled)
  // until theirs come, a few a frame.
  label->fontSize = 180.f;
  int frames = 0;
  int64_t sent = 0;
  auto& renderer = rendererOf(k);
  for (; frames < 20; ++frames) {
    // The game's frames (a capture, a picture on its own, sends all it needs).
    ASSERT_TRUE(renderer.renderOffscreen(k.engine(), 1080, 1920, false));
    const sdl::RenderStats s = renderer.stats();
    EXPECT_LE(s.textureUploadBytes, 65536);
    sent += s.textureUploadBytes;
    if (s.textureUploadBytes == 0 && frames > 0) break;
  }
  EXPECT_GT(frames, 1);
  EXPECT_LT(frames, 20);
  EXPECT_GT(sent, 65536);
  // Settled: the picture is that of the text rasterised at its own size in one go (a kitchen whose first
  // frame, which sends all it needs, shows it).
  PixelImage settled;
  ASSERT_TRUE(renderer.readOffscreen(settled));
  Kitchen fresh;
  SKIP_WITHOUT_GL(fresh);
  TextLabel* freshLabel = fresh.engine().find("DonenessLabel")->getComponent<TextLabel>();
  freshLabel->text = label->text;
  freshLabel->fontSize = 180.f;
  fresh.step(5);
  const PixelImage direct = fresh.capture();
  ASSERT_EQ(direct.pixels.size(), settled.pixels.size());
  const Rect r = screenRectOf(*labelObject);
  std::size_t differing = 0;
  for (int y = std::max(0, static_cast<int>(r.y));
       y < std::min(settled.height, static_cast<int>(r.y + r.height)); ++y)
    for (int x = std::max(0, static_cast<int>(r.x));
         x < std::min(settled.width, static_cast<int>(r.x + r.width)); ++x) {
      const uint8_t* a = settled.at(x, settled.height - 1 - y);
      const uint8_t* b = direct.at(x, settled.height - 1 - y);
      differing += std::abs(a[0] - b[0]) > 2 || std::abs(a[1] - b[1]) > 2 || std::abs(a[2] - b[2]) > 2;
    }
  EXPECT_EQ(differing, 0u);
}
