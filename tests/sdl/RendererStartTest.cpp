// How the renderer starts, on the kitchen fixture: the programs' errors name the program, the shader and
// the driver's log; a window whose programs warmed up on a thread of their own shows the same first frame
// as one that did not, and can be rebuilt or closed while that thread still runs; the glyph atlas sends
// only the rows that hold glyphs, and text looks the same after it grew in the middle of a frame.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/sdl/Graphics.h"
#include "platform/sdl/Shaders.h"
#include "platform/sdl/TextAtlas.h"
#include "platform/ui/TextLabel.h"
#include "support/SdlTestSupport.h"

using namespace platform;
using sdltest::Kitchen;

namespace {

constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
out vec2 vPos;
void main() { vPos = aPos; gl_Position = vec4(aPos, 0.0, 1.0); }
)";
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vPos;
out vec4 fragColor;
void main() { fragColor = vec4(vPos, 0.0, 1.0); }
)";
// Compiles, but reads a value the vertex shader does not write: only the link fails.
constexpr const char* kFragmentUnmatched = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
out vec4 fragColor;
void main() { fragColor = vec4(vNormal, 1.0); }
)";
constexpr const char* kBroken = R"(#version 300 es
void main() { gl_Position = undeclaredThing; }
)";

/// The kitchen in a window of `width` x `height` on SDL's offscreen driver, its programs warmed up on
/// their own thread or not, stepped a few frames but not drawn.
bool openWindow(Kitchen& k, bool warmUp, std::string& why, int width = 270, int height = 480) {
  if (!k.start(why, false)) return false;
  sdl::WindowOptions wo;
  wo.width = width;
  wo.height = height;
  wo.visible = false;
  wo.preferOffscreenDriver = true;
  wo.warmUp = warmUp;
  auto& graphics = sdl::Graphics::of(k.engine());
  if (!graphics.open(wo, why)) return false;
  sdltest::pinLoadedLibraries();
  graphics.syncScreenSize();
  k.step(5);
  return true;
}

/// The window's framebuffer as drawn (before it is shown).
std::vector<uint8_t> readWindow(sdl::Graphics& graphics) {
  int w = 0, h = 0;
  graphics.platform().drawableSize(w, h);
  std::vector<uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

std::vector<uint8_t> firstFrame(bool warmUp, std::string& why) {
  Kitchen k;
  if (!openWindow(k, warmUp, why)) return {};
  auto& graphics = sdl::Graphics::of(k.engine());
  graphics.render();
  return readWindow(graphics);
}

}  // namespace

TEST(RendererStart, AProgramThatFailsNamesItselfItsShaderAndTheDriversLog) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  sdl::Graphics::of(k.engine()).renderer();  // the context current here
  struct Case {
    const char* vertex;
    const char* fragment;
    const char* says;  ///< empty: builds
  };
  const Case cases[] = {
      {kVertex, kFragment, ""},
      {kBroken, kFragment, "the test program's vertex shader: "},
      {kVertex, kBroken, "the test program's fragment shader: "},
      {kBroken, kBroken, "the test program's vertex shader: "},  // the first failure is the one told
      {kVertex, kFragmentUnmatched, "the test program does not link: "},
  };
  // Started all before any is checked, as the renderer does.
  std::vector<sdl::ProgramBuild> builds;
  for (const Case& c : cases) builds.push_back(sdl::startProgram("test", c.vertex, c.fragment));
  for (std::size_t i = 0; i < builds.size(); ++i) {
    std::string error;
    const unsigned program = sdl::finishProgram(builds[i], error);
    if (*cases[i].says == '\0') {
      EXPECT_NE(program, 0u) << error;
      EXPECT_EQ(error, "");
      glDeleteProgram(program);
      continue;
    }
    EXPECT_EQ(program, 0u) << i;
    EXPECT_EQ(error.rfind(cases[i].says, 0), 0u) << error;
    EXPECT_GT(error.size(), std::string(cases[i].says).size()) << "no driver log: " << error;
    EXPECT_EQ(builds[i].vertex, 0u);  // nothing of it is left
    EXPECT_EQ(builds[i].program, 0u);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(RendererStart, AWarmedUpWindowShowsTheSameFirstFrame) {
  std::string why;
  const std::vector<uint8_t> cold = firstFrame(false, why);
  if (cold.empty()) GTEST_SKIP() << why;
  const std::vector<uint8_t> warm = firstFrame(true, why);
  ASSERT_EQ(warm.size(), cold.size()) << why;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < warm.size(); ++i) differing += warm[i] != cold[i];
  EXPECT_EQ(differing, 0u);
  // The pixel the warm-up drew into is the frame's too.
  EXPECT_EQ(std::vector<uint8_t>(warm.begin(), warm.begin() + 4),
            std::vector<uint8_t>(cold.begin(), cold.begin() + 4));
}

TEST(RendererStart, AWindowIsRebuiltOrClosedWhileItsProgramsWarmUp) {
  {
    Kitchen k;
    std::string why;
    if (!openWindow(k, true, why)) GTEST_SKIP() << why;
    auto& graphics = sdl::Graphics::of(k.engine());
    ASSERT_TRUE(graphics.recreateContext(why)) << why;  // waits for the warm-up first
    graphics.render();
    graphics.present();
    EXPECT_TRUE(graphics.isOpen());
  }
  Kitchen k;
  std::string why;
  ASSERT_TRUE(openWindow(k, true, why)) << why;
  auto& graphics = sdl::Graphics::of(k.engine());
  graphics.close();
  EXPECT_FALSE(graphics.isOpen());
  // And opened again, warming up again, drawn at once.
  sdl::WindowOptions wo;
  wo.width = 270;
  wo.height = 480;
  wo.visible = false;
  wo.preferOffscreenDriver = true;
  ASSERT_TRUE(graphics.open(wo, why)) << why;
  graphics.render();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(graphics.isOpen());
}

TEST(RendererStart, TheAtlasSendsOnlyTheTexelsOfNewGlyphs) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  sdl::TextAtlas& atlas = sdl::Graphics::of(k.engine()).renderer().atlas();
  atlas.upload();  // what the fixture's frames rasterised so far
  // A large glyph goes as its rect and the gap texels round it; sent again, nothing. Two glyphs side by
  // side on a shelf go as one rect.
  const sdl::TextAtlas::Glyph* big = atlas.glyph(305, 'W');
  ASSERT_NE(big, nullptr);
  ASSERT_GT(big->h, 100);
  const std::size_t one = static_cast<std::size_t>(big->w + 2) * static_cast<std::size_t>(big->h + 2);
  EXPECT_EQ(atlas.upload(), one);
  EXPECT_EQ(atlas.upload(), 0u);
  const sdl::TextAtlas::Glyph* m = atlas.glyph(305, 'M');
  const sdl::TextAtlas::Glyph* q = atlas.glyph(305, 'Q');
  ASSERT_TRUE(m && q);
  EXPECT_LE(atlas.upload(),
            static_cast<std::size_t>(m->w + q->w + 3) * static_cast<std::size_t>(std::max(m->h, q->h) + 2));
  // Growing the atlas copies its texture on the GPU: only the glyph that made it grow is sent.
  const int rows = atlas.rows();
  const sdl::TextAtlas::Glyph* low = nullptr;
  for (uint32_t cp = 'A'; cp <= 'Z' && atlas.rows() == rows; ++cp) low = atlas.glyph(480, cp);
  ASSERT_GT(atlas.rows(), rows);
  ASSERT_NE(low, nullptr);
  EXPECT_LE(atlas.upload(),
            static_cast<std::size_t>(sdl::TextAtlas::kSide) * static_cast<std::size_t>(low->h + 2));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // A rebuilt texture gets every row down to the gap row under the lowest glyph again, and no more.
  atlas.releaseGl(true);
  atlas.initGl();
  EXPECT_EQ(atlas.upload(), static_cast<std::size_t>(low->y + low->h + 1) * sdl::TextAtlas::kSide);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(RendererStart, TextLooksTheSameAfterTheAtlasGrewWhileAFrameWasLaidOut) {
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  k.step(5);
  sdl::TextAtlas& atlas = sdl::Graphics::of(k.engine()).renderer().atlas();
  const int rows = atlas.rows();
  EXPECT_EQ(rows, sdl::TextAtlas::kFirstRows);  // the fixture's screen fits
  // The doneness label (laid out after the scene's labels and most of the UI) in new big glyphs: the atlas
  // grows while the frame is laid out, and what was laid out before it is laid out again.
  SceneObject* labelObject = k.engine().find("DonenessLabel");
  ASSERT_NE(labelObject, nullptr);
  TextLabel* label = labelObject->getComponent<TextLabel>();
  label->text = "WMQ";
  label->fontSize = 300.f;
  const PixelImage grown = k.capture();
  ASSERT_GT(atlas.rows(), rows);
  const PixelImage steady = k.capture();  // nothing new to rasterise
  ASSERT_EQ(steady.pixels.size(), grown.pixels.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < steady.pixels.size(); ++i) differing += steady.pixels[i] != grown.pixels[i];
  EXPECT_EQ(differing, 0u);
  // The texture grew by doubling.
  EXPECT_EQ(atlas.rows() & (atlas.rows() - 1), 0);
}

TEST(RendererStart, EveryMeshProgramBuildsInMediumAndHighPrecision) {
  // This driver draws with the highp sources (it emulates mediump slowly); a phone's takes the mediump
  // ones: both must build.
  Kitchen k;
  SKIP_WITHOUT_GL(k);
  (void)sdl::Graphics::of(k.engine()).renderer();  // the context current here
  for (const bool mediump : {true, false})
    for (int kind = 0; kind < sdl::kMeshProgramCount; ++kind) {
      const sdl::ProgramSource source = sdl::meshProgramSource(static_cast<sdl::MeshProgram>(kind), mediump);
      SCOPED_TRACE(std::string(source.name) + (mediump ? " mediump" : " highp"));
      EXPECT_EQ(source.fragment.find("mediump") != std::string::npos, mediump);
      std::string error;
      const unsigned program =
          sdl::buildProgram(source.name, source.vertex.c_str(), source.fragment.c_str(), error);
      EXPECT_NE(program, 0u) << error;
      if (program) glDeleteProgram(program);
    }
}
