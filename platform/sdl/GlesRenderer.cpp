#include "platform/sdl/GlesRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderWorld.h"
#include "platform/sdl/GlCalls.h"
#include "platform/sdl/GlTexture.h"
#include "platform/sdl/Pictures.h"
#include "platform/sdl/Shaders.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerDispatch.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextLabel.h"

namespace platform::sdl {
namespace {

constexpr GLuint kFirstInstanceAttrib = 3;
constexpr GLuint kInstanceAttribs = 12;  // vec4s of GlesRenderer::Instance

// The sun: from above, a little to the right and behind the camera of a runner looking down the track.
const Vec3 kLightDirection = glm::normalize(Vec3(0.35f, 0.85f, -0.45f));
// The projection maps depth to 0..1; GL clips -1..1.
const Mat4 kDepthToGl = Mat4(Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(0, 0, 2, 0), Vec4(0, 0, -1, 1));

// Material property names the shaders read (docs/rendering.md lists them for the content authors).
constexpr std::string_view kEmission = "_EmissionColor";
constexpr std::string_view kSpecular = "_Specular";
constexpr std::string_view kRaw = "_RawColor";
constexpr std::string_view kCooked = "_CookedColor";
constexpr std::string_view kBurnt = "_BurntColor";
constexpr std::string_view kValue1 = "Vector1_value1";
constexpr std::string_view kValue2 = "Vector1_value2";
// Multiplies the colour's alpha of a Meal material in effectiveAlpha(), and also goes to the
// shader in Instance::p.
constexpr std::string_view kAlpha = "Vector1_alpha";
constexpr std::string_view kMarks = "_Marks";
constexpr std::string_view kStripeColor = "_StripeColor";
constexpr std::string_view kStripeWidth = "_StripeWidth";
constexpr std::string_view kFireColor = "_FireColor";
constexpr std::string_view kHeat = "_Heat";
// Local heights of the probe at which the pan counts as cold (top) and fully hot (bottom); see
// panHeat().
constexpr std::string_view kProbeTop = "_FireProbeTop";
constexpr std::string_view kProbeBottom = "_FireProbeBottom";
constexpr std::string_view kPatternColor = "_PatternColor";
constexpr std::string_view kFireProbeName = "FireProbe";

// The alpha that decides whether a renderer is skipped, drawn opaque or drawn faded. A Meal
// multiplies its own factor in, clamped to 0..1: colour alpha 0.5 with a factor of 0.5 gives 0.25,
// so it goes to the faded list.
float effectiveAlpha(const Material& m, MeshShader s) {
  float a = m.color().a;
  if (s == MeshShader::Meal) a *= std::clamp(m.getFloat(kAlpha, 1.f), 0.f, 1.f);
  return a;
}

// Tests the object's layer against the camera's mask: layer 3 is seen when bit 3 (value 8) is set.
// A mask of -1 accepts even layers outside 0..31. With other masks such layers are refused before
// the shift, which would be undefined for them.
bool layerVisible(const Camera& cam, const SceneObject& o) {
  const int layer = o.layer();
  if (cam.cullingMask == -1) return true;
  return layer >= 0 && layer < 32 &&
         (static_cast<uint32_t>(cam.cullingMask) & (1u << static_cast<uint32_t>(layer))) != 0;
}

// Whether `a` comes before `b` in the scene (depth first, parents before children).
bool sceneOrderLess(const SceneObject* a, const SceneObject* b) {
  // Both paths are recorded from the object up to its root, so the roots stand at the ends of the
  // arrays. Walking back from there skips the common ancestors and stops at the first pair that
  // differs.
  constexpr int kMax = 96;
  const SceneObject* ca[kMax];
  const SceneObject* cb[kMax];
  int na = 0, nb = 0;
  for (const SceneObject* o = a; o && na < kMax; o = o->parent()) ca[na++] = o;
  for (const SceneObject* o = b; o && nb < kMax; o = o->parent()) cb[nb++] = o;
  int ia = na - 1, ib = nb - 1;
  while (ia >= 0 && ib >= 0 && ca[ia] == cb[ib]) --ia, --ib;
  // When both paths run out together the two objects are the same one, and ib is -1 too, so the
  // result is false. A strict ordering needs that.
  if (ia < 0) return ib >= 0;  // a is an ancestor of b
  if (ib < 0) return false;
  // The first differing ancestors are siblings (or two roots), so their sibling order decides for
  // everything below them.
  return ca[ia]->siblingIndex() < cb[ib]->siblingIndex();
}

// Stable insertion sort for the few cameras and canvases (std::stable_sort may take a buffer from the heap).
template <class T, class Less>
void sortSmall(std::vector<T>& v, Less less) {
  // Elements swap only when strictly less, so equal ones keep the order they came in; that is what
  // makes the sort stable.
  for (std::size_t i = 1; i < v.size(); ++i)
    for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

}  // namespace

// Reserves room for an ordinary frame. The lists are emptied with clear(), which keeps their
// capacity, so they allocate again only when a frame outgrows what they have held before. GL
// objects are left to initGl(), since no context is needed here.
GlesRenderer::GlesRenderer() {
  cameras_.reserve(8);
  opaque_.reserve(1024);
  faded_.reserve(256);
  instances_.reserve(1024);
  batches_.reserve(256);
  passes_.reserve(8);
  particleVerts_.reserve(4096);
  effectOrder_.reserve(64);
  uiVerts_.reserve(8192);
  glyphScratch_.reserve(2048);
  worldLabels_.reserve(256);
  worldTextVerts_.reserve(4096);
  canvases_.reserve(16);
  slots_.reserve(1024);
}

// The GL names are plain numbers that nothing frees on its own; releaseGl() is the place that
// deletes them.
GlesRenderer::~GlesRenderer() = default;

bool GlesRenderer::initGl(std::string& error) {
  if (!fontsOpen_) {
    if (!atlas_.open(error)) return false;
    fontsOpen_ = true;
  }
  // Every program goes to the driver before any is asked how it went: a status waits for its compile,
  // so a driver that compiles in parallel or in the background gets to do so meanwhile.
  constexpr int kPrograms = kMeshProgramCount + 4;
  // A phone's GPU computes mediump at twice the rate of highp; a software rasteriser emulates 16-bit
  // floats at a fraction of it (Mesa's llvmpipe: the final service's frame takes twice the processor
  // time), and a desktop GPU computes both alike: highp there.
  const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view gpu = rendererName ? rendererName : "";
  const bool mediump = gpu.find("llvmpipe") == std::string_view::npos &&
                       gpu.find("softpipe") == std::string_view::npos &&
                       gpu.find("SwiftShader") == std::string_view::npos;
  ProgramSource meshSources[kMeshProgramCount];
  for (int k = 0; k < kMeshProgramCount; ++k)
    meshSources[k] = meshProgramSource(static_cast<MeshProgram>(k), mediump);
  ProgramBuild builds[kPrograms];
  unsigned* built[kPrograms];
  for (int k = 0; k < kMeshProgramCount; ++k) {
    builds[k] =
        startProgram(meshSources[k].name, meshSources[k].vertex.c_str(), meshSources[k].fragment.c_str());
    built[k] = &meshPrograms_[k];
  }
  builds[kMeshProgramCount] = startProgram("particle", kParticleVertexShader, kParticleFragmentShader);
  builds[kMeshProgramCount + 1] = startProgram("UI", kUiVertexShader, kUiFragmentShader);
  builds[kMeshProgramCount + 2] =
      startProgram("world text", kWorldTextVertexShader, kWorldTextFragmentShader);
  builds[kMeshProgramCount + 3] = startProgram("snapshot", kSnapshotVertexShader, kSnapshotFragmentShader);
  built[kMeshProgramCount] = &particleProgram_;
  built[kMeshProgramCount + 1] = &uiProgram_;
  built[kMeshProgramCount + 2] = &worldTextProgram_;
  built[kMeshProgramCount + 3] = &snapshotProgram_;
  bool allBuilt = true;
  for (int i = 0; i < kPrograms; ++i) {
    std::string why;
    *built[i] = finishProgram(builds[i], why);
    if (!*built[i] && allBuilt) {
      error = why;  // the first one that failed
      allBuilt = false;
    }
  }
  if (!allBuilt) {
    releaseGl(true);
    return false;
  }
  for (int k = 0; k < kMeshProgramCount; ++k) {
    const unsigned p = meshPrograms_[k];
    MeshUniforms& u = mu_[k];
    u = MeshUniforms{};
    u.viewProj = glGetUniformLocation(p, "uViewProj");
    u.camPos = glGetUniformLocation(p, "uCamPos");
    u.tint = glGetUniformLocation(p, "uTint");
    u.gray = glGetUniformLocation(p, "uGray");
    u.dim = glGetUniformLocation(p, "uDim");
  }
  pu_ = {glGetUniformLocation(particleProgram_, "uViewProj"),
         glGetUniformLocation(particleProgram_, "uRight"), glGetUniformLocation(particleProgram_, "uUp")};
  uu_ = {glGetUniformLocation(uiProgram_, "uScreen"), glGetUniformLocation(uiProgram_, "uAtlas")};
  wu_ = {glGetUniformLocation(worldTextProgram_, "uViewProj"),
         glGetUniformLocation(worldTextProgram_, "uAtlas")};
  const unsigned counted[3] = {particleProgram_, uiProgram_, worldTextProgram_};
  for (int i = 0; i < 3; ++i) countLoc_[i] = glGetUniformLocation(counted[i], "uCount");
  dimLoc_[0] = glGetUniformLocation(particleProgram_, "uDim");
  dimLoc_[1] = glGetUniformLocation(worldTextProgram_, "uDim");
  snapshotDimLoc_ = glGetUniformLocation(snapshotProgram_, "uDim");
  snapshotWorldLoc_ = glGetUniformLocation(snapshotProgram_, "uWorld");
  // Samplers read texture unit 0, the only one used; these never change.
  glUseProgram(uiProgram_);
  glUniform1i(uu_.atlas, 0);
  glUseProgram(worldTextProgram_);
  glUniform1i(wu_.atlas, 0);
  glUseProgram(snapshotProgram_);
  glUniform1i(snapshotWorldLoc_, 0);
  glUseProgram(0);
  forgetUniforms();

  glGenBuffers(1, &instanceVbo_);
  instanceVboBytes_ = 0;
  meshesSent_ = 0;  // every mesh goes (again) with the next frame
  // Every region gets its vertex array again with the next frame.
  newRegions_.clear();
  for (auto& [key, region] : regions_) {
    region.vao = 0;
    newRegions_.push_back(&region);
  }
  atlas_.initGl();

  quadIndexCapacity_ = 0;
  glGenBuffers(1, &quadIndexBuffer_);
  forgetGlState();
  ensureIndexCapacity(4096);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
  const GLsizei ps = sizeof(ParticleVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(5 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(6 * sizeof(float)));

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
  const GLsizei us = sizeof(UiVertex);
  const auto uiAttrib = [&](GLuint index, GLint size, std::size_t floatOffset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, us,
                          reinterpret_cast<void*>(floatOffset * sizeof(float)));
  };
  uiAttrib(0, 2, 0);   // position
  uiAttrib(1, 2, 2);   // atlas texel
  uiAttrib(2, 2, 4);   // place in the element's rect
  uiAttrib(3, 4, 6);   // colour
  uiAttrib(4, 4, 10);  // mode, radius, fill method, fill amount
  uiAttrib(5, 2, 14);  // element size (a glyph's layer offset)
  uiAttrib(6, 4, 16);  // a glyph's outline or shadow colour
  uiAttrib(7, 4, 20);  // a glyph's rect in the atlas

  glGenVertexArrays(1, &worldTextVao_);
  glGenBuffers(1, &worldTextVbo_);
  glBindVertexArray(worldTextVao_);
  glBindBuffer(GL_ARRAY_BUFFER, worldTextVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
  const GLsizei ws = sizeof(WorldTextVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ws, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ws, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ws, reinterpret_cast<void*>(5 * sizeof(float)));
  // The loose mesh vertex array: every attribute on, the instance ones stepping per instance; pointed at
  // a shape and a range as a draw needs it.
  glGenVertexArrays(1, &looseVao_);
  glBindVertexArray(looseVao_);
  for (GLuint a = 0; a < kFirstInstanceAttrib + kInstanceAttribs; ++a) {
    glEnableVertexAttribArray(a);
    if (a >= kFirstInstanceAttrib) glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  // State no frame changes: back faces culled, depth passing when nearer or equal, texture unit 0.
  glCullFace(GL_BACK);
  glDepthFunc(GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);
  snapshotValid_ = false;
  forgetGlState();
  return true;
}

void GlesRenderer::releaseGl(bool alive) {
  auto delBuffer = [&](unsigned& b) {
    if (b && alive) glDeleteBuffers(1, &b);
    b = 0;
  };
  auto delVao = [&](unsigned& v) {
    if (v && alive) glDeleteVertexArrays(1, &v);
    v = 0;
  };
  for (auto& m : meshes_) {
    delBuffer(m->vbo);
    delBuffer(m->ibo);
  }
  meshesSent_ = 0;
  for (auto& [key, region] : regions_) delVao(region.vao);
  newRegions_.clear();
  for (auto& [key, region] : regions_) newRegions_.push_back(&region);
  if (alive && !deadVaos_.empty())
    glDeleteVertexArrays(static_cast<GLsizei>(deadVaos_.size()), deadVaos_.data());
  deadVaos_.clear();
  delBuffer(instanceVbo_);
  instanceVboBytes_ = 0;
  delVao(particleVao_);
  delBuffer(particleVbo_);
  delVao(uiVao_);
  delBuffer(uiVbo_);
  delVao(worldTextVao_);
  delBuffer(worldTextVbo_);
  delVao(looseVao_);
  delBuffer(quadIndexBuffer_);
  quadIndexCapacity_ = 0;
  for (unsigned& p : meshPrograms_) {
    if (p && alive) glDeleteProgram(p);
    p = 0;
  }
  for (unsigned* p : {&particleProgram_, &uiProgram_, &worldTextProgram_, &snapshotProgram_}) {
    if (*p && alive) glDeleteProgram(*p);
    *p = 0;
  }
  if (alive) {
    if (captureFbo_) glDeleteFramebuffers(1, &captureFbo_);
    if (captureColour_) glDeleteRenderbuffers(1, &captureColour_);
    if (captureDepth_) glDeleteRenderbuffers(1, &captureDepth_);
    if (snapshotFbo_) glDeleteFramebuffers(1, &snapshotFbo_);
    if (snapshotColour_) glDeleteTextures(1, &snapshotColour_);
    if (snapshotDepth_) glDeleteRenderbuffers(1, &snapshotDepth_);
  }
  captureFbo_ = captureColour_ = captureDepth_ = 0;
  captureWidth_ = captureHeight_ = 0;
  snapshotFbo_ = snapshotColour_ = snapshotDepth_ = 0;
  snapshotWidth_ = snapshotHeight_ = 0;
  snapshotValid_ = false;
  atlas_.releaseGl(alive);
}

void GlesRenderer::ensureIndexCapacity(std::size_t quads) {
  if (quads <= quadIndexCapacity_) return;
  std::size_t cap = std::max<std::size_t>(quadIndexCapacity_ * 2, quads);
  std::vector<uint32_t> idx(cap * 6);
  for (std::size_t q = 0; q < cap; ++q) {
    const auto b = static_cast<uint32_t>(q * 4);
    const uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::memcpy(&idx[q * 6], pattern, sizeof(pattern));
  }
  bindVao(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  quadIndexCapacity_ = cap;
}

// ---------------------------------------------------------------- warming up

void GlesRenderer::warmUp() {
  if (!ready()) return;
  // A driver finishes a program for the state it is drawn with (blending, depth, the framebuffer's
  // formats, the vertex layout) at its first draw, which can take longer than drawing a whole frame.
  // So each program is drawn here once for every state a frame draws it with, into the one pixel at the
  // origin of the window's framebuffer (which every frame clears first), from the frame's own vertex
  // arrays and buffers. Every state set here is set again by the frame before it draws.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glViewport(0, 0, 1, 1);
  const Mat4 identity(1.f);

  // Meshes: a quad over the pixel, one instance of a white material, opaque then faded, in every mesh
  // program.
  GpuMesh quad;
  quad.data.vertices = {{-1, -1, 0, 0, 0, -1, 0, 0},
                        {-1, 1, 0, 0, 0, -1, 0, 1},
                        {1, 1, 0, 0, 0, -1, 1, 1},
                        {1, -1, 0, 0, 0, -1, 1, 0}};
  quad.data.indices = {0, 1, 2, 0, 2, 3};
  uploadMesh(quad);
  Instance one{};
  for (int i = 0; i < 4; ++i) one.model[i] = identity[i];
  one.base = Vec4(1.f);
  one.tex = Vec4(1.f, 1.f, 0.f, 0.f);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &one, GL_STREAM_DRAW);
  instanceVboBytes_ = 0;  // the frame sends its own
  const unsigned quadVao = makeMeshVao(quad, instanceVbo_, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  for (int k = 0; k < kMeshProgramCount; ++k) {
    glUseProgram(meshPrograms_[k]);
    glUniformMatrix4fv(mu_[k].viewProj, 1, GL_FALSE, &identity[0][0]);
    glUniform3f(mu_[k].camPos, 0.f, 0.f, -1.f);
    glUniform4f(mu_[k].tint, 1.f, 1.f, 1.f, 1.f);
    glUniform1f(mu_[k].gray, 0.f);
    setDimUniform(mu_[k].dim, SceneDim{});
    for (const bool faded : {false, true}) {
      if (faded) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
      glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, 1);
    }
  }
  glBindVertexArray(0);
  glDeleteVertexArrays(1, &quadVao);
  glDeleteBuffers(1, &quad.vbo);
  glDeleteBuffers(1, &quad.ibo);

  // World text and particles: blended, depth-tested, not written, both faces.
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_.texture());
  const WorldTextVertex text[4] = {{-1, -1, 0, 0, 0, 1, 1, 1, 1},
                                   {1, -1, 0, 0, 0, 1, 1, 1, 1},
                                   {1, 1, 0, 0, 0, 1, 1, 1, 1},
                                   {-1, 1, 0, 0, 0, 1, 1, 1, 1}};
  glUseProgram(worldTextProgram_);
  glUniformMatrix4fv(wu_.viewProj, 1, GL_FALSE, &identity[0][0]);
  setDimUniform(dimLoc_[1], SceneDim{});
  glBindVertexArray(worldTextVao_);
  glBindBuffer(GL_ARRAY_BUFFER, worldTextVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(text), text, GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  const ParticleVertex sprite[4] = {{0, 0, 0, -1, -1, 4, 1, 1, 1, 1},
                                    {0, 0, 0, 1, -1, 4, 1, 1, 1, 1},
                                    {0, 0, 0, 1, 1, 4, 1, 1, 1, 1},
                                    {0, 0, 0, -1, 1, 4, 1, 1, 1, 1}};
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(pu_.viewProj, 1, GL_FALSE, &identity[0][0]);
  glUniform3f(pu_.right, 1.f, 0.f, 0.f);
  glUniform3f(pu_.up, 0.f, 1.f, 0.f);
  setDimUniform(dimLoc_[0], SceneDim{});
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(sprite), sprite, GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);

  // The UI: blended over everything, no depth.
  glDisable(GL_DEPTH_TEST);
  const UiVertex ui[4] = {{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1},
                          {1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1},
                          {1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1},
                          {0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1}};
  glUseProgram(uiProgram_);
  glUniform2f(uu_.screen, 1.f, 1.f);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(ui), ui, GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);

  // The world's snapshot under a panel: a triangle over the pixel, no depth, no blending.
  glDisable(GL_BLEND);
  glUseProgram(snapshotProgram_);
  setDimUniform(snapshotDimLoc_, SceneDim{});
  glBindVertexArray(uiVao_);  // any: the triangle comes from the vertex index alone
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glFlush();
  // The programs hold the values set here; the frame sets its own.
  forgetUniforms();
}

// ---------------------------------------------------------------- meshes

void GlesRenderer::uploadMesh(GpuMesh& m) {
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.data.vertices.size() * sizeof(MeshVertex)),
               m.data.vertices.data(), GL_STATIC_DRAW);
  // The index buffer is bound to a vertex array when one is made; no array is bound while it is sent.
  bindVao(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.data.indices.size() * sizeof(uint32_t)),
               m.data.indices.data(), GL_STATIC_DRAW);
}

void GlesRenderer::pointLooseVao(const GpuMesh& m, uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  const GLsizei s = sizeof(MeshVertex);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
  for (GLuint a = 0; a < kInstanceAttribs; ++a)
    glVertexAttribPointer(kFirstInstanceAttrib + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + a * sizeof(Vec4)));
}

unsigned GlesRenderer::makeMeshVao(const GpuMesh& m, unsigned instanceBuffer, uint32_t first) {
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  const GLsizei s = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(6 * sizeof(float)));
  static_assert(sizeof(Instance) == kInstanceAttribs * sizeof(Vec4));
  // The instance values: one vec4 each, stepping once per instance, from the range's first on.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
  for (GLuint a = 0; a < kInstanceAttribs; ++a) {
    glEnableVertexAttribArray(kFirstInstanceAttrib + a);
    glVertexAttribPointer(kFirstInstanceAttrib + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + a * sizeof(Vec4)));
    glVertexAttribDivisor(kFirstInstanceAttrib + a, 1);
  }
  return vao;
}

GlesRenderer::GpuMesh& GlesRenderer::meshFor(const std::string& name, const std::vector<float>& params) {
  for (auto& m : meshes_)
    if (m->name == name && m->params == params) return *m;
  auto m = std::make_unique<GpuMesh>();
  m->name = name;
  m->params = params;
  if (!buildMesh(name, params, m->data))
    log::warning("mesh renderer: unknown mesh '" + name + "' is drawn as a unit box (see docs/rendering.md)");
  if (!m->data.vertices.empty()) {
    const MeshVertex& v0 = m->data.vertices.front();
    m->bounds.min = m->bounds.max = Vec3(v0.px, v0.py, v0.pz);
    for (const MeshVertex& v : m->data.vertices) {
      m->bounds.min = glm::min(m->bounds.min, Vec3(v.px, v.py, v.pz));
      m->bounds.max = glm::max(m->bounds.max, Vec3(v.px, v.py, v.pz));
    }
  }
  m->index = static_cast<uint32_t>(meshes_.size());
  meshes_.push_back(std::move(m));  // sent with the frame (laying out makes no GL call)
  return *meshes_.back();
}

// Keeps what has been looked up for a renderer, so a steady frame compares the shape's key instead
// of searching all shapes.
GlesRenderer::RendererSlot& GlesRenderer::slotFor(MeshRenderer& r) {
  auto it = slots_.find(&r);
  if (it == slots_.end()) {
    // Renderers come and go with scenes; forget the gone ones now and then (never in a steady frame).
    if (slots_.size() > 4 * RenderWorld::of(r.object().engine()).renderers().size() + 256) slots_.clear();
    it = slots_.emplace(&r, RendererSlot{}).first;
  }
  RendererSlot& s = it->second;
  // A new renderer may reuse a gone one's address, or content may switch the shape: check the key.
  if (!s.mesh || s.mesh->name != r.mesh || s.mesh->params != r.meshParams) {
    s.mesh = &meshFor(r.mesh, r.meshParams);
    // The remembered probe may belong to another object now; panHeat() clears it and searches
    // again.
    s.probeSearched = false;
  }
  return s;
}

// Heat of a pan from 0 to 1. A value set on the material wins; otherwise it comes from how far the
// fire probe has moved down between two heights. Without a probe the pan is cold.
float GlesRenderer::panHeat(MeshRenderer& r, RendererSlot& slot) {
  const Material& m = r.renderMaterial();
  if (m.hasFloat(kHeat)) return std::clamp(m.getFloat(kHeat), 0.f, 1.f);
  // An empty reference is searched for again at each call, so a probe added later is still picked
  // up. A found one is used without searching.
  if (!slot.probeSearched || !slot.fireProbe) {
    // The probe lies beside the pan's body: search the subtrees of the nearest few ancestors.
    slot.probeSearched = true;
    slot.fireProbe = ObjectRef();
    SceneObject* at = &r.object();
    // Looks below the object itself, then below its parent and its grandparent, and stops at the
    // first hit, so a probe of the pan's own is preferred to one further off.
    for (int up = 0; up < 3 && at && !slot.fireProbe; ++up, at = at->parent())
      if (SceneObject* p = at->findInSubtree(kFireProbeName)) slot.fireProbe = ObjectRef(p);
  }
  const SceneObject* probe = slot.fireProbe.get();
  if (!probe) return 0.f;
  const float top = m.getFloat(kProbeTop, 7.5f), bottom = m.getFloat(kProbeBottom, 0.5f);
  // Equal heights would divide by zero.
  if (std::abs(top - bottom) < 1e-6f) return 0.f;
  // The top height gives 0 and the bottom height 1. With the defaults 7.5 and 0.5, a probe at 4
  // gives 3.5 / 7 = 0.5; positions beyond either end are clamped.
  return std::clamp((top - probe->localPosition().y) / (top - bottom), 0.f, 1.f);
}

// ---------------------------------------------------------------- frame

void GlesRenderer::renderFrame(Engine& engine, int width, int height, int originX, int originY) {
  // Both halves need the same size, because the laid out UI positions are already pixels of that
  // size.
  prepareFrame(engine, width, height);
  drawPreparedFrame(width, height, originX, originY);
}

// First half of a frame: starts the counts, picks the active cameras and lays everything out. The
// result stays in the member lists until drawPreparedFrame() or the next layout.
void GlesRenderer::prepareFrame(Engine& engine, int width, int height) {
  beginStats();
  cameras_.clear();
  for (Camera* c : RenderWorld::of(engine).cameras())
    if (c->isActiveAndEnabled()) cameras_.push_back(c);
  // Lower depth draws first, and later cameras go over it. The first in this order is also the one
  // that clears the colour.
  sortSmall(cameras_, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  layOutFrame(engine, width, height);
}

void GlesRenderer::drawPreparedFrame(int width, int height, int originX, int originY) {
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  const bool letterboxed = originX != 0 || originY != 0;
  if (letterboxed) {
    // Black bars beside the game; nothing of the game is drawn over them.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(originX, originY, width, height);
  }
  viewportX_ = originX;
  viewportY_ = originY;
  letterboxed_ = letterboxed;
  drawLaidOut(width, height);
  viewportX_ = viewportY_ = 0;
  letterboxed_ = false;
  if (letterboxed) glDisable(GL_SCISSOR_TEST);
  noteGlCalls();
}

// Lays out and draws with whatever is in cameras_, which the caller has filled. That is how
// capture() draws a single camera of its choice.
void GlesRenderer::drawFrame(Engine& engine, int width, int height) {
  layOutFrame(engine, width, height);
  drawLaidOut(width, height);
}

void GlesRenderer::drawLaidOut(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  forgetGlState();
  uploadFrame();
  const bool counting = countMode_ != CountMode::Off;
  // Counting writes 1/255 per fragment whatever the colour: no colour and 1/255 added.
  if (drawSnapshotNow_) {
    // The world once, undimmed, into the snapshot (half the frame's size: a tenth of it shows at most).
    drawSnapshotNow_ = false;
    if (ensureSnapshotTarget(width, height)) {
      glBindFramebuffer(GL_FRAMEBUFFER, snapshotFbo_);
      glViewport(0, 0, snapshotWidth_, snapshotHeight_);
      setDepthMask(true);
      glClearColor(clearColour_.r, clearColour_.g, clearColour_.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      bool drew = false;
      for (const CameraPass& pass : passes_) {
        if (!passDraws(pass)) continue;
        if (drew) glClear(GL_DEPTH_BUFFER_BIT);
        drawCamera(pass, SceneDim{});
        drew = true;
      }
      const GLenum depth = GL_DEPTH_ATTACHMENT;
      glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
      glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
      snapshotValid_ = true;
      snapshotFrameWidth_ = width;
      snapshotFrameHeight_ = height;
      worldStopped_ = true;
    }
  }
  glViewport(viewportX_, viewportY_, width, height);
  setDepthMask(true);
  // The first camera's colour (dimmed as the scene is), then every camera that draws anything in turn,
  // each on a fresh depth buffer; a camera with nothing in view costs nothing.
  const Vec3 base = passes_.empty() && !worldStopped_ ? Vec3(0.f) : clearColour_;
  const Vec3 clear = base * sceneDim_.w + Vec3(sceneDim_);
  if (counting)
    glClearColor(0.f, 0.f, 0.f, 0.f);
  else
    glClearColor(clear.r, clear.g, clear.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!counting && bandFrom_ < static_cast<float>(height)) {
    // The top band's rows of that colour, blended with the band.
    const Vec3 banded = (base * bandDim_.w + Vec3(bandDim_)) * sceneDim_.w + Vec3(sceneDim_);
    const int from = static_cast<int>(std::ceil(bandFrom_ - 0.5f));
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewportX_, viewportY_ + from, width, height - from);
    glClearColor(banded.r, banded.g, banded.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (letterboxed_)
      glScissor(viewportX_, viewportY_, width, height);
    else
      glDisable(GL_SCISSOR_TEST);
  }
  if (worldStopped_) {
    drawSnapshot(width, height);
  } else if (!sceneHidden_) {
    bool drew = false;
    for (const CameraPass& pass : passes_) {
      if (!passDraws(pass)) continue;
      if (drew) glClear(GL_DEPTH_BUFFER_BIT);
      drawUiOccluders(width, height);
      drawCamera(pass, frameDim());
      drew = true;
    }
  }
  if (countMode_ != CountMode::Opaque) drawUi(width, height);
  stats_.atlasResets = atlas_.resetCount() - atlasResetsBefore_;
  noteGlCalls();
}

void GlesRenderer::layOutFrame(Engine& engine, int width, int height) {
  // Glyphs are rasterised while laying out; an atlas that fills up starts afresh, and one that grows
  // moves every glyph's texture coordinates: what was laid out before that points at the wrong texels,
  // so lay the frame out once more (nothing has been drawn yet; a growth and a fresh start may both come).
  // The UI comes first: a panel that hides the world stops the world's cameras (nothing of them is laid
  // out while the world's snapshot stands for them).
  ++frameNumber_;
  // A frame sends at most the atlas's budget of new glyphs (the first frame laid out, and a capture, a
  // picture on its own: all they need).
  atlas_.beginFrame(frameNumber_ > 1 && !capturing_);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int generation = atlas_.generation();
    instances_.clear();
    batches_.clear();
    passes_.clear();
    worldTextVerts_.clear();
    particleVerts_.clear();
    uiVerts_.clear();
    screenCovers_.clear();
    topBands_.clear();
    pictures_.clear();
    stats_.meshTrianglesInView = 0;
    uiWidth_ = width;
    uiHeight_ = height;
    layOutUi(engine);
    foldTopBand();
    foldScreenCovers();
    cullHiddenUi();
    const bool covered = worldCovered();
    if (!covered) snapshotValid_ = false;
    const bool snapshotFits =
        snapshotValid_ && snapshotFrameWidth_ == width && snapshotFrameHeight_ == height;
    worldStopped_ = covered && snapshotFits;
    drawSnapshotNow_ = covered && !snapshotFits;
    clearColour_ = cameras_.empty() ? Vec3(0.f)
                                    : Vec3(cameras_[0]->clearColor.r, cameras_[0]->clearColor.g,
                                           cameras_[0]->clearColor.b);
    if (!sceneHidden_ && !worldStopped_)
      for (std::size_t i = 0; i < cameras_.size() && i < 16; ++i)
        layOutCamera(engine, *cameras_[i], width, height, i == 0);
    if (atlas_.generation() == generation) break;
  }
  if (!passes_.empty()) {
    lastEye_ = passes_.back().camPos;
    haveLastEye_ = true;
  }
  placeBatches();
  const uint64_t hash = layoutHash();
  pictureChanged_ = hash != lastHash_;
  lastHash_ = hash;
}

bool GlesRenderer::worldCovered() const {
  return !liveWorld_ && !sceneHidden_ && sceneDim_.w <= kWorldHiddenBelow + 1e-4f;
}

bool GlesRenderer::passDraws(const CameraPass& pass) {
  return pass.opaqueEnd > pass.opaqueBegin || pass.fadedEnd > pass.fadedBegin || pass.textQuads > 0 ||
         pass.particleQuads > 0;
}

uint64_t GlesRenderer::layoutHash() const {
  // FNV-1a over the laid-out words: the same words draw the same picture.
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 1099511628211ull;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(instances_.data(), instances_.size() * sizeof(Instance));
  mix(worldTextVerts_.data(), worldTextVerts_.size() * sizeof(WorldTextVertex));
  mix(particleVerts_.data(), particleVerts_.size() * sizeof(ParticleVertex));
  mix(uiVerts_.data(), uiVerts_.size() * sizeof(UiVertex));
  for (const CameraPass& p : passes_) {
    mix(&p.viewProj, sizeof(p.viewProj));
    mix(&p.camPos, sizeof(p.camPos));
  }
  for (const PictureDraw& p : pictures_) {
    mix(&p.viewProj, sizeof(p.viewProj));
    mix(&p.tint, sizeof(p.tint));
    mix(p.viewport, sizeof(p.viewport));
    mix(p.scissor, sizeof(p.scissor));
  }
  for (const Batch& b : batches_) {
    const uint32_t shape[3] = {b.mesh->index, b.count,
                               static_cast<uint32_t>(b.program) | (b.mirrored ? 16u : 0u)};
    mix(shape, sizeof(shape));
  }
  mix(&sceneDim_, sizeof(sceneDim_));
  mix(&bandDim_, sizeof(bandDim_));
  mix(&bandFrom_, sizeof(bandFrom_));
  mix(&clearColour_, sizeof(clearColour_));
  const int flags[4] = {uiWidth_, uiHeight_, (sceneHidden_ ? 1 : 0) | (worldStopped_ ? 2 : 0),
                        static_cast<int>(passes_.size())};
  mix(flags, sizeof(flags));
  return h;
}

void GlesRenderer::foldScreenCovers() {
  // A plain rect over the whole screen (the dim under a panel) blends every pixel with one colour:
  // c' = c (1 - a) + dim a. Blending the dim into each colour before it is written gives the same picture
  // (blending is linear in the colours), so the scene and the UI laid out before it take it on as they
  // are drawn and the rect itself is dropped: a screen of fragments less. An opaque one hides everything
  // laid out before it.
  sceneDim_ = Vec4(0.f, 0.f, 0.f, 1.f);
  sceneHidden_ = false;
  if (screenCovers_.empty()) return;
  // A model picture laid out before a cover is drawn on its own: such a cover is drawn as any rect.
  const std::size_t firstPicture = pictures_.empty() ? uiVerts_.size() + 1 : pictures_.front().vertex;
  std::size_t keepFrom = 0;
  for (std::size_t c : screenCovers_)
    if (c < firstPicture && uiVerts_[c].a >= 0.999f) {
      keepFrom = c;
      sceneHidden_ = true;
    }
  bool dropped = false;
  for (std::size_t c : screenCovers_) {
    if (c < keepFrom || c >= firstPicture || uiVerts_[c].a >= 0.999f) continue;
    const float a = uiVerts_[c].a;
    const Vec3 dim(uiVerts_[c].r * a, uiVerts_[c].g * a, uiVerts_[c].b * a);
    sceneDim_ = Vec4(Vec3(sceneDim_) * (1.f - a) + dim, sceneDim_.w * (1.f - a));
    for (std::size_t i = keepFrom; i < c; ++i) {
      UiVertex& v = uiVerts_[i];
      if (v.mode < 0.f) continue;
      v.r = v.r * (1.f - a) + dim.x;
      v.g = v.g * (1.f - a) + dim.y;
      v.b = v.b * (1.f - a) + dim.z;
      v.ur = v.ur * (1.f - a) + dim.x;  // a glyph's outline or shadow, blended as the glyph is
      v.ug = v.ug * (1.f - a) + dim.y;
      v.ub = v.ub * (1.f - a) + dim.z;
    }
    for (std::size_t i = c; i < c + 4; ++i) uiVerts_[i].mode = -1.f;
    dropped = true;
  }
  if (keepFrom == 0 && !dropped) return;
  std::size_t out = 0;
  for (std::size_t i = keepFrom; i < uiVerts_.size(); ++i)
    if (uiVerts_[i].mode >= 0.f) uiVerts_[out++] = uiVerts_[i];
  // Everything dropped lay before the first picture.
  for (PictureDraw& p : pictures_) p.vertex -= uiVerts_.size() - out;
  uiVerts_.resize(out);
}

void GlesRenderer::foldTopBand() {
  // The band blends every pixel over the rows it spans as a full-screen dim blends the screen: the scene
  // under it takes it on as it is drawn (the shaders from the band's lowest row up) and the rect is
  // dropped. Only a band laid out before any model picture and full-screen rect, with nothing of the UI
  // before it reaching into its rows (that would have to take it on per pixel too).
  bandDim_ = Vec4(0.f, 0.f, 0.f, 1.f);
  bandFrom_ = 1e9f;
  if (topBands_.empty()) return;
  const std::size_t b = topBands_.front();
  const UiVertex& v = uiVerts_[b];
  if (v.a >= 0.999f || (!pictures_.empty() && pictures_.front().vertex <= b) ||
      (!screenCovers_.empty() && screenCovers_.front() < b))
    return;
  const float from = v.y;
  for (std::size_t i = 0; i < b; i += 4)
    if (uiVerts_[i + 2].y > from) return;
  bandDim_ = Vec4(v.r * v.a, v.g * v.a, v.b * v.a, 1.f - v.a);
  bandFrom_ = from;
  uiVerts_.erase(uiVerts_.begin() + static_cast<std::ptrdiff_t>(b),
                 uiVerts_.begin() + static_cast<std::ptrdiff_t>(b + 4));
  for (std::size_t& c : screenCovers_)
    if (c > b) c -= 4;
  for (PictureDraw& p : pictures_)
    if (p.vertex > b) p.vertex -= 4;
}

void GlesRenderer::cullHiddenUi() {
  // Every UI quad is an axis-aligned rect whose values run linearly across it. Where a later element
  // is wholly opaque (a plain rect, the inner cross of a rounded one, the square inside a disc), nothing
  // laid out before it shows: a quad it covers is dropped, one it covers in part is cut to the part
  // beside it (a strip, or a frame of up to four round a hole), so those pixels are written once.
  uiOccluders_.clear();
  constexpr float kOpaque = 0.999f, kInset = 0.5f;  // a rounded edge's or a disc's coverage is whole
  const auto add = [this](float x0, float y0, float x1, float y1, std::size_t at) {
    if (x1 - x0 >= 4.f && y1 - y0 >= 4.f) uiOccluders_.push_back({{x0, y0, x1, y1}, at});
  };
  for (std::size_t i = 0; i + 3 < uiVerts_.size(); i += 4) {
    const UiVertex& v = uiVerts_[i];
    if (v.a < kOpaque || (v.fillMethod > 0.5f && v.fill < 1.f)) continue;
    const float x0 = v.x, y0 = v.y, x1 = uiVerts_[i + 2].x, y1 = uiVerts_[i + 2].y;
    const int mode = static_cast<int>(v.mode + 0.5f);
    if (mode == 0) {
      add(x0, y0, x1, y1, i);
    } else if (mode == 1) {
      const float r = std::max(v.radius, kInset);
      add(x0 + r, y0 + kInset, x1 - r, y1 - kInset, i);
      add(x0 + kInset, y0 + r, x1 - kInset, y1 - r, i);
    } else if (mode == 2) {
      const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
      const float half = (std::min(x1 - x0, y1 - y0) * 0.5f - kInset) * 0.7071f;
      add(cx - half, cy - half, cx + half, cy + half, i);
    }
  }
  uiQuadVerts_ = uiVerts_.size();
  if (uiOccluders_.empty()) return;
  // Each quad against the opaque rects laid out after it. A cut that leaves more than one piece is made
  // only when it hides enough to pay for the quads it adds.
  constexpr float kSplitArea = 1024.f;
  uiKept_.clear();
  std::size_t firstLater = 0, pictureAt = 0;
  bool changed = false;
  for (std::size_t i = 0; i + 3 < uiVerts_.size(); i += 4) {
    while (pictureAt < pictures_.size() && pictures_[pictureAt].vertex <= i)
      pictures_[pictureAt++].vertex = uiKept_.size();
    while (firstLater < uiOccluders_.size() && uiOccluders_[firstLater].vertex <= i) ++firstLater;
    const UiVertex* q = &uiVerts_[i];
    const UiRect whole{q[0].x, q[0].y, q[2].x, q[2].y};
    uiPieces_.clear();
    uiPieces_.push_back(whole);
    for (std::size_t o = firstLater; o < uiOccluders_.size() && !uiPieces_.empty(); ++o) {
      const UiRect& c = uiOccluders_[o].rect;
      uiPiecesNext_.clear();
      for (const UiRect& p : uiPieces_) {
        const float ix0 = std::max(p.x0, c.x0), iy0 = std::max(p.y0, c.y0);
        const float ix1 = std::min(p.x1, c.x1), iy1 = std::min(p.y1, c.y1);
        if (ix0 >= ix1 || iy0 >= iy1) {
          uiPiecesNext_.push_back(p);
          continue;
        }
        const int pieces = (p.y0 < iy0) + (iy1 < p.y1) + (p.x0 < ix0) + (ix1 < p.x1);
        if (pieces > 1 && (ix1 - ix0) * (iy1 - iy0) < kSplitArea) {
          uiPiecesNext_.push_back(p);
          continue;
        }
        // Below and above the hidden part at full width, then left and right of it.
        if (p.y0 < iy0) uiPiecesNext_.push_back({p.x0, p.y0, p.x1, iy0});
        if (iy1 < p.y1) uiPiecesNext_.push_back({p.x0, iy1, p.x1, p.y1});
        if (p.x0 < ix0) uiPiecesNext_.push_back({p.x0, iy0, ix0, iy1});
        if (ix1 < p.x1) uiPiecesNext_.push_back({ix1, iy0, p.x1, iy1});
      }
      std::swap(uiPieces_, uiPiecesNext_);
    }
    if (uiPieces_.size() == 1 && uiPieces_[0].x0 == whole.x0 && uiPieces_[0].y0 == whole.y0 &&
        uiPieces_[0].x1 == whole.x1 && uiPieces_[0].y1 == whole.y1) {
      uiKept_.insert(uiKept_.end(), q, q + 4);
      continue;
    }
    changed = true;
    // A piece's corners: each value of the quad at that place (the quad's corners run x0y0, x1y0, x1y1,
    // x0y1; a value the same at every corner stays exactly that).
    const float w = whole.x1 - whole.x0, h = whole.y1 - whole.y0;
    const auto at = [&](float px, float py) {
      const float s = w > 0.f ? (px - whole.x0) / w : 0.f, t = h > 0.f ? (py - whole.y0) / h : 0.f;
      constexpr std::size_t kFloats = sizeof(UiVertex) / sizeof(float);
      float c[4][kFloats], outv[kFloats];
      for (int k = 0; k < 4; ++k) std::memcpy(c[k], &q[k], sizeof(UiVertex));
      for (std::size_t f = 0; f < kFloats; ++f) {
        const float bottom = c[0][f] + (c[1][f] - c[0][f]) * s, top = c[3][f] + (c[2][f] - c[3][f]) * s;
        outv[f] = bottom + (top - bottom) * t;
      }
      UiVertex out;
      std::memcpy(&out, outv, sizeof(UiVertex));
      out.x = px, out.y = py;
      uiKept_.push_back(out);
    };
    for (const UiRect& p : uiPieces_) at(p.x0, p.y0), at(p.x1, p.y0), at(p.x1, p.y1), at(p.x0, p.y1);
  }
  while (pictureAt < pictures_.size()) pictures_[pictureAt++].vertex = uiKept_.size();
  if (changed) std::swap(uiVerts_, uiKept_);
  uiQuadVerts_ = uiVerts_.size();
  // The opaque rects hide the world too: their quads go after the UI's for the depth pass, wound as the
  // world's front faces are (clockwise), so that pass keeps the world's culling.
  for (const UiOccluder& o : uiOccluders_) {
    const UiRect& r = o.rect;
    uiQuad(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, Color(1.f, 1.f, 1.f, 1.f), 0, 0.f, 0, 1.f);
    std::swap(uiVerts_[uiVerts_.size() - 1], uiVerts_[uiVerts_.size() - 3]);
  }
}

void GlesRenderer::drawUiOccluders(int width, int height) {
  const std::size_t quads = (uiVerts_.size() - uiQuadVerts_) / 4;
  if (quads == 0) return;
  setCapability(GL_DEPTH_TEST, gl_.depthTest, true);
  setCapability(GL_CULL_FACE, gl_.cull, true);
  setFrontFace(false);
  setDepthMask(true);
  blendOff();
  useUiProgram(width, height);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(uiQuadVerts_ / 4 * 6 * sizeof(uint32_t)));
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  noteDraw(static_cast<int64_t>(quads * 2), false);
}

namespace {
int patternOf(const Material& m) {
  if (m.mainTexture == "checker") return 1;
  if (m.mainTexture == "stripes") return 2;
  return 0;
}
}  // namespace

void GlesRenderer::layOutCamera(Engine& engine, Camera& cam, int width, int height, bool clearColour) {
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  const Mat4 view = cam.view();
  const Mat4 viewProj = kDepthToGl * cam.projection(aspect) * view;
  const Frustum frustum = Frustum::of(viewProj);
  CameraPass pass{};
  pass.camera = &cam;
  pass.viewProj = viewProj;
  pass.camPos = cam.object().position();
  pass.clearColour = clearColour;
  const auto group = static_cast<uint8_t>(passes_.size());

  opaque_.clear();
  faded_.clear();
  if (cam.cullingMask != 0) {
    for (MeshRenderer* r : RenderWorld::of(engine).renderers()) {
      if (!r->isActiveAndEnabled() || !layerVisible(cam, r->object())) continue;
      const Material& m = r->renderMaterial();
      const MeshShader shader = meshShaderOf(m.shader());
      const float alpha = effectiveAlpha(m, shader);
      if (alpha <= 0.002f) continue;
      RendererSlot& slot = slotFor(*r);
      const Mat4 model = r->object().localToWorld();
      // Out of view: no draw at all.
      if (!frustum.intersects(slot.mesh->bounds.transformed(model))) continue;
      const float depth = (view * model[3]).z;
      const bool mirrored = glm::determinant(glm::mat3(model)) < 0.f;
      (alpha < 0.998f ? faded_ : opaque_)
          .push_back({r, &slot, model, depth, mirrored, meshProgramOf(shader, patternOf(m))});
    }
  }
  // Opaque: program by program; within one, by shape (one instanced draw each), each shape's instances
  // and then the shapes themselves nearest first, so what lies behind fails the depth test before it is
  // shaded.
  std::sort(opaque_.begin(), opaque_.end(), [](const Drawable& a, const Drawable& b) {
    if (a.program != b.program) return a.program < b.program;
    if (a.slot->mesh != b.slot->mesh) return a.slot->mesh < b.slot->mesh;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    return a.depth < b.depth;
  });
  pass.opaqueBegin = batches_.size();
  addBatches(opaque_, viewProj, group, false);
  pass.opaqueEnd = batches_.size();
  std::sort(batches_.begin() + static_cast<std::ptrdiff_t>(pass.opaqueBegin), batches_.end(),
            [](const Batch& a, const Batch& b) {
              if (a.program != b.program) return a.program < b.program;
              return a.nearest < b.nearest;
            });
  // Faded: back to front; neighbours of one shape and program share a draw.
  std::sort(faded_.begin(), faded_.end(),
            [](const Drawable& a, const Drawable& b) { return a.depth > b.depth; });
  pass.fadedBegin = batches_.size();
  addBatches(faded_, viewProj, group, true);
  pass.fadedEnd = batches_.size();

  pass.textFirst = worldTextVerts_.size() / 4;
  layOutWorldText(engine, cam, view, height);
  pass.textQuads = worldTextVerts_.size() / 4 - pass.textFirst;
  pass.particleFirst = particleVerts_.size() / 4;
  layOutParticles(engine, cam);
  pass.particleQuads = particleVerts_.size() / 4 - pass.particleFirst;
  passes_.push_back(pass);
}

void GlesRenderer::addBatches(std::vector<Drawable>& list, const Mat4& viewProj, uint8_t group, bool faded) {
  const std::size_t begin = batches_.size();
  for (const Drawable& d : list) {
    Batch* last = batches_.size() > begin ? &batches_.back() : nullptr;
    if (last && last->mesh == d.slot->mesh && last->mirrored == d.mirrored && last->program == d.program)
      ++last->count;
    else
      batches_.push_back({d.slot->mesh, static_cast<uint32_t>(instances_.size()), 1, d.mirrored, d.program,
                          d.depth, group, faded, nullptr});
    instances_.emplace_back();
    writeInstance(d, instances_.back());
    if (detailed_) countMeshInView(d.slot->mesh->data, viewProj * d.model);
  }
}

void GlesRenderer::writeInstance(const Drawable& d, Instance& out) {
  MeshRenderer& r = *d.renderer;
  const Material& m = r.renderMaterial();
  const MeshShader shader = meshShaderOf(m.shader());
  for (int i = 0; i < 4; ++i) out.model[i] = d.model[i];
  const auto v = [](const Color& c) { return Vec4(c.r, c.g, c.b, c.a); };
  const Color baseC = m.color();
  out.base = v(baseC);
  out.a = out.b = out.p = Vec4(0.f);
  const int pattern = patternOf(m);
  out.c = v(m.getColor(kPatternColor, Color(baseC.r * 0.82f, baseC.g * 0.82f, baseC.b * 0.82f, 1.f)));
  // The patterns repeat every two units (checker) or one (stripes): an offset that scrolls on and on (a
  // band) is taken modulo two, so the shader's texture coordinates stay small and exact.
  const auto wrap = [](float o) { return o - 2.f * std::floor(o * 0.5f); };
  out.tex = Vec4(m.mainTextureScale.x, m.mainTextureScale.y, wrap(m.mainTextureOffset.x),
                 wrap(m.mainTextureOffset.y));
  float specular = 0.18f;
  switch (shader) {
    case MeshShader::Meal:
      specular = 0.22f;
      out.a = v(m.getColor(kRaw, Color(0.96f, 0.62f, 0.60f)));
      out.b = v(m.getColor(kCooked, Color(0.74f, 0.44f, 0.20f)));
      out.c = v(m.getColor(kBurnt, Color(0.16f, 0.10f, 0.07f)));
      out.p = Vec4(m.getFloat(kValue1), m.getFloat(kValue2), m.getFloat(kAlpha, 1.f), m.getFloat(kMarks));
      break;
    case MeshShader::Band:
      out.a = v(m.getColor(kStripeColor, Color(0.85f, 0.85f, 0.85f)));
      out.p = Vec4(std::clamp(m.getFloat(kStripeWidth, 0.5f), 0.f, 1.f), 0, 0, 0);
      break;
    case MeshShader::Pan:
      specular = 0.55f;
      out.a = v(m.getColor(kFireColor, Color(1.f, 0.36f, 0.06f)));
      out.p = Vec4(panHeat(r, *d.slot), 0, 0, 0);
      break;
    case MeshShader::Unlit:
    case MeshShader::Lit:
      break;
  }
  const Color e = m.getColor(kEmission, Color(0, 0, 0, 1));
  out.emissionSpecular = Vec4(e.r, e.g, e.b, m.getFloat(kSpecular, specular));
  const MeshData& data = d.slot->mesh->data;
  out.misc = Vec4(static_cast<float>(pattern), data.boundsMinY, data.boundsMaxY, 0.f);
}

// ---------------------------------------------------------------- instance regions

namespace {
uint32_t capacityClass(uint32_t capacity) {
  uint32_t c = 0;
  while ((1u << c) < capacity) ++c;
  return c;
}
}  // namespace

uint32_t GlesRenderer::allocateInstances(uint32_t capacity) {
  const uint32_t cls = capacityClass(capacity);
  if (cls < freeRanges_.size() && !freeRanges_[cls].empty()) {
    const uint32_t first = freeRanges_[cls].back();
    freeRanges_[cls].pop_back();
    return first;
  }
  const uint32_t first = instanceEnd_;
  instanceEnd_ += capacity;
  placed_.resize(instanceEnd_);
  return first;
}

GlesRenderer::InstanceRegion* GlesRenderer::regionFor(uint64_t key, GpuMesh* mesh, uint32_t count) {
  auto it = regions_.find(key);
  if (it != regions_.end() && it->second.capacity >= count) return &it->second;
  if (it != regions_.end()) {
    // Outgrown: its range goes back, a larger one with a vertex array of its own takes its place.
    InstanceRegion& old = it->second;
    if (freeRanges_.size() <= capacityClass(old.capacity))
      freeRanges_.resize(capacityClass(old.capacity) + 1);
    freeRanges_[capacityClass(old.capacity)].push_back(old.first);
    if (old.vao) deadVaos_.push_back(old.vao);
    newRegions_.erase(std::remove(newRegions_.begin(), newRegions_.end(), &old), newRegions_.end());
    regions_.erase(it);
  }
  InstanceRegion r;
  r.mesh = mesh;
  // Room to grow: shapes come into view a few at a time as a run goes on; each new range costs a
  // vertex array's setup (some fifty GL calls) in its frame.
  r.capacity = 1u << capacityClass(std::max(count + count / 2, 8u));
  r.first = allocateInstances(r.capacity);
  InstanceRegion* made = &regions_.emplace(key, r).first->second;
  newRegions_.push_back(made);
  return made;
}

void GlesRenderer::placeBatches() {
  // Regions no frame has drawn for a while (a scene gone, a camera that moved on) give their ranges back.
  constexpr int64_t kRegionIdleFrames = 600;
  if (frameNumber_ % 120 == 0) {
    for (auto it = regions_.begin(); it != regions_.end();) {
      InstanceRegion& r = it->second;
      if (r.vao != 0 && frameNumber_ - r.lastUsed > kRegionIdleFrames) {
        if (freeRanges_.size() <= capacityClass(r.capacity))
          freeRanges_.resize(capacityClass(r.capacity) + 1);
        freeRanges_[capacityClass(r.capacity)].push_back(r.first);
        deadVaos_.push_back(r.vao);
        it = regions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // A batch's region: its shape, its place in the frame (camera or picture, opaque or faded, program,
  // winding) and which run of those it is; the same frame after frame draws from the same range.
  for (std::size_t i = 0; i < batches_.size(); ++i) {
    Batch& b = batches_[i];
    uint32_t ordinal = 0;
    for (std::size_t k = i; k-- > 0;) {
      const Batch& o = batches_[k];
      if (o.group != b.group) break;
      if (o.mesh == b.mesh && o.program == b.program && o.mirrored == b.mirrored && o.faded == b.faded)
        ++ordinal;
    }
    const uint64_t key = (static_cast<uint64_t>(b.mesh->index) << 32) |
                         (static_cast<uint64_t>(b.group) << 24) | (static_cast<uint64_t>(b.program) << 20) |
                         (static_cast<uint64_t>(b.mirrored) << 19) | (static_cast<uint64_t>(b.faded) << 18) |
                         std::min<uint64_t>(ordinal, (1u << 18) - 1);
    InstanceRegion* region = regionFor(key, b.mesh, b.count);
    region->lastUsed = frameNumber_;
    std::copy_n(instances_.begin() + b.first, b.count, placed_.begin() + region->first);
    b.region = region;
  }
}

// Turns the particles of visible effects into quads, the farthest effect first so that nearer ones
// blend over it. Depth is compared between effect origins; within an effect the particles keep
// their own order.
void GlesRenderer::layOutParticles(Engine& engine, Camera& cam) {
  const auto& effects = RenderWorld::of(engine).particleEffects();
  const Mat4 view = cam.view();
  effectOrder_.clear();
  for (std::size_t i = 0; i < effects.size(); ++i) {
    ParticleEffect* fx = effects[i];
    if (!fx->isActiveAndEnabled() || fx->particleCount() == 0 || !layerVisible(cam, fx->object())) continue;
    // The index is kept beside the depth, so sorting moves small pairs and leaves the world's
    // effect list untouched.
    effectOrder_.push_back({(view * Vec4(fx->object().position(), 1.f)).z, i});
  }
  if (effectOrder_.empty()) return;
  std::sort(effectOrder_.begin(), effectOrder_.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  // Signs of the four corners. A vertex holds the particle's centre, not its final position; the
  // camera's right and up vectors are applied when drawing.
  static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& [depth, index] : effectOrder_) {
    const ParticleEffect& fx = *effects[index];
    for (const Particle& p : fx.particles()) {
      const Vec3 w = fx.worldPosition(p);
      for (const auto& c : kCorners)
        particleVerts_.push_back(
            {w.x, w.y, w.z, c[0], c[1], p.size, p.color.r, p.color.g, p.color.b, p.color.a});
    }
  }
}

// ---------------------------------------------------------------- world text

void GlesRenderer::collectWorldLabels(SceneObject& obj, const Camera& cam) {
  // An inactive object ends the walk for its whole subtree. The label's own conditions below
  // concern this object alone: its children are visited even when its label is empty or its layer
  // hidden.
  if (!obj.activeInHierarchy()) return;
  // A canvas's tree is the UI's, drawn over the scene; a screen-space object's units are canvas units.
  if (obj.isScreenSpace() || obj.getComponent<Canvas>()) return;
  if (TextLabel* label = obj.getComponent<TextLabel>();
      label && label->enabled() && !label->text.empty() && label->color.a > 0.f && layerVisible(cam, obj))
    worldLabels_.push_back(label);
  for (std::size_t i = 0; i < obj.childCount(); ++i) collectWorldLabels(*obj.child(i), cam);
}

void GlesRenderer::layOutWorldText(Engine& engine, Camera& cam, const Mat4& view, int height) {
  if (cam.cullingMask == 0) return;
  worldLabels_.clear();
  for (SceneObject* root : engine.roots()) collectWorldLabels(*root, cam);
  if (worldLabels_.empty()) return;
  // Raster sizes a label picks from by its size on the screen, so a sign coming closer reuses a few (sizes
  // the atlas keeps as they are).
  static constexpr int kTiers[] = {8, 12, 16, 20, 24, 30, 38, 48, 60, 76, 96, 121, 136};
  const float halfHeight = 0.5f * static_cast<float>(std::max(height, 1));
  const float tanHalfFov = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  for (TextLabel* label : worldLabels_) {
    const SceneObject& obj = label->object();
    const Mat4 model = obj.localToWorld();
    const float depth = (view * model[3]).z;
    if (!cam.orthographic && depth <= cam.nearClip) continue;
    const float em = label->fontSize * kWorldUnitsPerFontSize;
    const float emOnScreen = em * glm::length(Vec3(model[1])) * halfHeight /
                             (cam.orthographic ? std::max(cam.orthographicSize, 1e-4f) : depth * tanHalfFov);
    if (!(emOnScreen >= 2.f) || !(em > 0.f)) continue;
    int tier = kTiers[std::size(kTiers) - 1];
    for (int t : kTiers)
      if (t >= emOnScreen) {
        tier = t;
        break;
      }
    // Lay the lines out around the object's origin (a rect of no size) in pixels of the tier, with the
    // UI's soft drop shadow, then carry them into the object's plane: +X reads on, +Y is up, seen from
    // the object's -Z side.
    glyphScratch_.clear();
    uiGlyphs(glyphScratch_, label->text, 0.f, 0.f, 0.f, 0.f, static_cast<float>(tier),
             static_cast<int>(label->alignment), label->color, true, 0, 1.f, 0.f, Color(), true);
    const float k = em / static_cast<float>(tier);
    for (const UiVertex& v : glyphScratch_) {
      const Vec4 w = model * Vec4(v.x * k, v.y * k, 0.f, 1.f);
      worldTextVerts_.push_back({w.x, w.y, w.z, v.u, v.v, v.r, v.g, v.b, v.a});
    }
  }
}

// ---------------------------------------------------------------- sending and drawing

void GlesRenderer::uploadFrame() {
  // Shapes met for the first time while laying out (every one after a new context).
  for (; meshesSent_ < meshes_.size(); ++meshesSent_) uploadMesh(*meshes_[meshesSent_]);
  if (const std::size_t bytes = atlas_.upload(targetFbo_)) noteUpload(static_cast<int64_t>(bytes), true);
  gl_.texture = ~0u;  // the atlas bound its texture
  ensureIndexCapacity(std::max({uiVerts_.size(), worldTextVerts_.size(), particleVerts_.size()}) / 4);
  if (!deadVaos_.empty()) {
    bindVao(0);
    glDeleteVertexArrays(static_cast<GLsizei>(deadVaos_.size()), deadVaos_.data());
    deadVaos_.clear();
  }
  const auto send = [this](unsigned buffer, const void* data, std::size_t bytes) {
    if (bytes == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    noteUpload(static_cast<int64_t>(bytes), false);
  };
  // The instance buffer holds every region's range; this frame's batches were copied into theirs.
  if (!batches_.empty() || !newRegions_.empty()) {
    send(instanceVbo_, placed_.data(), placed_.size() * sizeof(Instance));
    instanceVboBytes_ = std::max(instanceVboBytes_, placed_.size() * sizeof(Instance));
  }
  // A few new ranges get their vertex arrays this frame; the rest draw through the loose one meanwhile.
  // A frame that meets many at once (a scene's first, a new context) makes them all: it sets up
  // everything anyway.
  const std::size_t budget = newRegions_.size() > static_cast<std::size_t>(kManyNewRegions)
                                 ? newRegions_.size()
                                 : static_cast<std::size_t>(kVaoSetupsPerFrame);
  std::size_t made = 0;
  for (; made < newRegions_.size() && made < budget; ++made) {
    InstanceRegion* r = newRegions_[made];
    r->vao = makeMeshVao(*r->mesh, instanceVbo_, r->first);
    gl_.vao = r->vao;
  }
  newRegions_.erase(newRegions_.begin(), newRegions_.begin() + static_cast<std::ptrdiff_t>(made));
  send(worldTextVbo_, worldTextVerts_.data(), worldTextVerts_.size() * sizeof(WorldTextVertex));
  send(particleVbo_, particleVerts_.data(), particleVerts_.size() * sizeof(ParticleVertex));
  send(uiVbo_, uiVerts_.data(), uiVerts_.size() * sizeof(UiVertex));
}

// ---------------------------------------------------------------- GL state

void GlesRenderer::forgetGlState() {
  gl_ = GlState{};
}

void GlesRenderer::setCapability(unsigned cap, int& known, bool on) {
  if (known == static_cast<int>(on)) return;
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
  known = on ? 1 : 0;
}

void GlesRenderer::setDepthMask(bool on) {
  if (gl_.depthMask == static_cast<int>(on)) return;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
  gl_.depthMask = on ? 1 : 0;
}

void GlesRenderer::setFrontFace(bool mirrored) {
  if (gl_.frontFace == static_cast<int>(mirrored)) return;
  glFrontFace(mirrored ? GL_CCW : GL_CW);
  gl_.frontFace = mirrored ? 1 : 0;
}

void GlesRenderer::bindVao(unsigned vao) {
  if (gl_.vao == vao) return;
  glBindVertexArray(vao);
  gl_.vao = vao;
}

void GlesRenderer::forgetUniforms() {
  for (MeshUniforms& u : mu_) u.known = false;
  dimKnown_[0] = dimKnown_[1] = false;
  uiScreen_[0] = uiScreen_[1] = 0;
}

GlesRenderer::SceneDim GlesRenderer::frameDim() const {
  if (countMode_ != CountMode::Off) return countingDim();
  SceneDim d;
  d.screen = sceneDim_;
  if (bandFrom_ < 1e8f) {
    d.band = bandDim_;
    d.from.x = static_cast<float>(viewportY_) + bandFrom_;
  }
  return d;
}

void GlesRenderer::setDimUniform(int location, const SceneDim& dim) {
  static_assert(sizeof(SceneDim) == 12 * sizeof(float), "uDim is three vec4s");
  glUniform4fv(location, 3, &dim.screen.x);
}

void GlesRenderer::useMeshProgram(MeshProgram kind, const Mat4& viewProj, const Vec3& eye, const Color& tint,
                                  bool gray, const SceneDim& dim) {
  const int k = static_cast<int>(kind);
  useProgram(meshPrograms_[k]);
  MeshUniforms& u = mu_[k];
  const Vec4 t(tint.r, tint.g, tint.b, tint.a);
  const float g = gray ? 1.f : 0.f;
  if (!u.known || u.viewProjValue != viewProj) {
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    u.viewProjValue = viewProj;
  }
  if (!u.known || u.camPosValue != eye) {
    glUniform3f(u.camPos, eye.x, eye.y, eye.z);
    u.camPosValue = eye;
  }
  if (!u.known || u.tintValue != t) {
    glUniform4f(u.tint, t.x, t.y, t.z, t.w);
    u.tintValue = t;
  }
  if (!u.known || u.grayValue != g) {
    glUniform1f(u.gray, g);
    u.grayValue = g;
  }
  if (!u.known || u.dimValue != dim) {
    setDimUniform(u.dim, dim);
    u.dimValue = dim;
  }
  u.known = true;
}

void GlesRenderer::drawBatches(std::size_t begin, std::size_t end, const Mat4& viewProj, const Vec3& eye,
                               const Color& tint, bool gray, const SceneDim& dim) {
  for (std::size_t i = begin; i < end; ++i) {
    const Batch& b = batches_[i];
    useMeshProgram(b.program, viewProj, eye, tint, gray, dim);
    setFrontFace(b.mirrored);
    if (b.region->vao != 0) {
      bindVao(b.region->vao);
    } else {
      bindVao(looseVao_);
      pointLooseVao(*b.mesh, b.region->first);
    }
    const auto indices = static_cast<GLsizei>(b.mesh->data.indices.size());
    glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    noteDraw(static_cast<int64_t>(indices / 3) * b.count, true);
    stats_.instances += static_cast<int>(b.count);
  }
}

void GlesRenderer::drawCamera(const CameraPass& pass, const SceneDim& dim) {
  const Camera& cam = *pass.camera;
  const Color white(1.f, 1.f, 1.f, 1.f);
  setCapability(GL_DEPTH_TEST, gl_.depthTest, true);
  setCapability(GL_CULL_FACE, gl_.cull, true);
  setDepthMask(true);
  blendOff();
  drawBatches(pass.opaqueBegin, pass.opaqueEnd, pass.viewProj, pass.camPos, white, false, dim);
  if (countMode_ == CountMode::Opaque) return;
  blendOn();
  setDepthMask(false);
  const auto setDim = [&](int which) {
    if (dimKnown_[which] && dimValue_[which] == dim) return;
    setDimUniform(dimLoc_[which], dim);
    dimValue_[which] = dim;
    dimKnown_[which] = true;
  };
  // Text lies on opaque surfaces; faded glass in front of it is blended over it.
  if (pass.textQuads > 0) {
    useProgram(worldTextProgram_);
    glUniformMatrix4fv(wu_.viewProj, 1, GL_FALSE, &pass.viewProj[0][0]);
    setDim(1);
    bindTexture(atlas_.texture());
    setCapability(GL_CULL_FACE, gl_.cull, false);  // seen from behind, a label reads mirrored (as a UI plane)
    bindVao(worldTextVao_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pass.textQuads * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(pass.textFirst * 6 * sizeof(uint32_t)));
    noteDraw(static_cast<int64_t>(pass.textQuads * 2), false);
  }
  if (pass.fadedEnd > pass.fadedBegin) {
    setCapability(GL_CULL_FACE, gl_.cull, true);
    drawBatches(pass.fadedBegin, pass.fadedEnd, pass.viewProj, pass.camPos, white, false, dim);
  }
  if (pass.particleQuads > 0) {
    const Quat rot = cam.object().rotation();
    const Vec3 right = rot * Vec3(1, 0, 0), up = rot * Vec3(0, 1, 0);
    useProgram(particleProgram_);
    glUniformMatrix4fv(pu_.viewProj, 1, GL_FALSE, &pass.viewProj[0][0]);
    glUniform3f(pu_.right, right.x, right.y, right.z);
    glUniform3f(pu_.up, up.x, up.y, up.z);
    setDim(0);
    setCapability(GL_CULL_FACE, gl_.cull, false);
    bindVao(particleVao_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pass.particleQuads * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(pass.particleFirst * 6 * sizeof(uint32_t)));
    noteDraw(static_cast<int64_t>(pass.particleQuads * 2), false);
  }
}

bool GlesRenderer::ensureSnapshotTarget(int width, int height) {
  const int w = std::max(1, (width + 1) / 2), h = std::max(1, (height + 1) / 2);
  if (snapshotFbo_ && snapshotWidth_ == w && snapshotHeight_ == h) return true;
  if (snapshotFbo_) glDeleteFramebuffers(1, &snapshotFbo_);
  if (snapshotColour_) glDeleteTextures(1, &snapshotColour_);
  if (snapshotDepth_) glDeleteRenderbuffers(1, &snapshotDepth_);
  snapshotColour_ = makeLinearTexture(GL_RGBA8, GL_RGBA, w, h);
  gl_.texture = snapshotColour_;
  glGenRenderbuffers(1, &snapshotDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, snapshotDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &snapshotFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, snapshotFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, snapshotColour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, snapshotDepth_);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  snapshotWidth_ = ok ? w : 0;
  snapshotHeight_ = ok ? h : 0;
  if (!ok) {
    glDeleteFramebuffers(1, &snapshotFbo_);
    glDeleteTextures(1, &snapshotColour_);
    glDeleteRenderbuffers(1, &snapshotDepth_);
    snapshotFbo_ = snapshotColour_ = snapshotDepth_ = 0;
    liveWorld_ = true;  // this GPU draws the world under panels itself
    log::warning("renderer: no framebuffer for the world's snapshot; the world is drawn under panels");
  }
  return ok;
}

void GlesRenderer::drawSnapshot(int width, int height) {
  (void)width, (void)height;
  setCapability(GL_DEPTH_TEST, gl_.depthTest, false);
  setCapability(GL_CULL_FACE, gl_.cull, false);
  setDepthMask(false);
  blendOff();
  useProgram(snapshotProgram_);
  setDimUniform(snapshotDimLoc_, frameDim());
  bindTexture(snapshotColour_);
  bindVao(uiVao_);  // any: the triangle comes from the vertex index alone
  glDrawArrays(GL_TRIANGLES, 0, 3);
  noteDraw(1, false);
}

void GlesRenderer::endWindowFrame() {
  if (!ready()) return;
  // The swap shows the colour buffer (the window's framebuffer, bound by the frame); what the depth
  // buffer holds is of no use after it.
  const GLenum depth[2] = {GL_DEPTH, GL_STENCIL};
  glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, depth);
  stats_.glCalls += 1;
}

void GlesRenderer::beginUiState(int width, int height) {
  if (viewportMoved_) {
    glViewport(viewportX_, viewportY_, width, height);
    viewportMoved_ = false;
  }
  setCapability(GL_DEPTH_TEST, gl_.depthTest, false);
  setCapability(GL_CULL_FACE, gl_.cull, false);
  setDepthMask(false);
  blendOn();
  useUiProgram(width, height);
  bindTexture(atlas_.texture());
}

void GlesRenderer::useUiProgram(int width, int height) {
  useProgram(uiProgram_);
  if (uiScreen_[0] != width || uiScreen_[1] != height) {
    glUniform2f(uu_.screen, static_cast<float>(width), static_cast<float>(height));
    uiScreen_[0] = width;
    uiScreen_[1] = height;
  }
  bindVao(uiVao_);
}

void GlesRenderer::drawUi(int width, int height) {
  if (uiQuadVerts_ == 0 && pictures_.empty()) return;
  beginUiState(width, height);
  // The whole UI in one draw (primitives blend in the order they were laid out), split only where a
  // model picture lies between its quads.
  std::size_t from = 0;
  const auto quadsUpTo = [&](std::size_t to) {
    const std::size_t quads = (to - from) / 4;
    if (quads > 0) {
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(from / 4 * 6 * sizeof(uint32_t)));
      noteDraw(static_cast<int64_t>(quads * 2), false);
    }
    from = to;
  };
  for (const PictureDraw& p : pictures_) {
    quadsUpTo(p.vertex);
    drawModelPicture(p, width, height);
    beginUiState(width, height);
  }
  quadsUpTo(uiQuadVerts_);
}

// ---------------------------------------------------------------- UI

void GlesRenderer::uiQuad(float x, float y, float w, float h, const Color& c, int mode, float radius,
                          int fillMethod, float fill) {
  // Appends one rect; y grows upwards and the corners start at the bottom left. The modes used
  // here are 0 plain, 1 rounded by `radius`, 2 circle, 3 ring, 4 atlas glyph and 5 lock. The atlas
  // coordinates stay 0 because these shapes are not taken from the atlas.
  const float m = static_cast<float>(mode), fm = static_cast<float>(fillMethod);
  // Keeps the element size above zero for the shader.
  const float sw = std::max(w, 1e-3f), sh = std::max(h, 1e-3f);
  uiVerts_.push_back({x, y, 0, 0, 0, 0, c.r, c.g, c.b, c.a, m, radius, fm, fill, sw, sh});
  uiVerts_.push_back({x + w, y, 0, 0, 1, 0, c.r, c.g, c.b, c.a, m, radius, fm, fill, sw, sh});
  uiVerts_.push_back({x + w, y + h, 0, 0, 1, 1, c.r, c.g, c.b, c.a, m, radius, fm, fill, sw, sh});
  uiVerts_.push_back({x, y + h, 0, 0, 0, 1, c.r, c.g, c.b, c.a, m, radius, fm, fill, sw, sh});
}

void GlesRenderer::uiGlyphs(std::vector<UiVertex>& out, std::string_view text, float x, float y, float w,
                            float h, float pixelSize, int alignment, const Color& c, bool shadow,
                            int fillMethod, float fill, float outline, const Color& outlineColor,
                            bool layered) {
  const int size = TextAtlas::roundedSize(pixelSize);
  const float k = pixelSize / static_cast<float>(size);
  const TextAtlas::Metrics fm = atlas_.metrics(size);
  int lines = 1;
  for (char ch : text) lines += ch == '\n';
  const float lineH = fm.lineSkip * k;
  const float blockH = lineH * static_cast<float>(lines);
  const int col = alignment % 3, row = alignment / 3;  // TextAlignment: TopLeft..BottomRight
  float top;
  if (row == 0)
    top = y + h;
  else if (row == 1)
    top = y + (h + blockH) * 0.5f;
  else
    top = y + blockH;
  const float invU = 1.f / static_cast<float>(TextAtlas::kSide),
              invV = 1.f / static_cast<float>(atlas_.rows());
  const float sh = std::max(1.f, pixelSize * 0.06f);
  const float method = static_cast<float>(fillMethod), sw = std::max(w, 1e-3f), shh = std::max(h, 1e-3f);
  std::size_t start = 0;
  for (int line = 0; line < lines; ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view s = text.substr(start, end - start);
    const float lw = atlas_.lineWidth(size, s) * k;
    float pen = col == 0 ? x : col == 1 ? x + (w - lw) * 0.5f : x + w - lw;
    const float baseline = top - fm.ascent * k - lineH * static_cast<float>(line);
    for (std::size_t i = 0; i < s.size();) {
      const uint32_t cp = decodeUtf8(s, i);
      const TextAtlas::Glyph* g = atlas_.glyph(size, cp);
      if (!g) continue;
      // A glyph held at another size while this one waits for a later frame is scaled to this one.
      const float kg = g->size == size ? k : pixelSize / static_cast<float>(g->size);
      if (g->w > 0) {
        const float gx = pen + g->left * kg, gy = baseline + (g->top - static_cast<float>(g->h)) * kg;
        const float gw = static_cast<float>(g->w) * kg, gh = static_cast<float>(g->h) * kg;
        const float u0 = static_cast<float>(g->x) * invU, u1 = static_cast<float>(g->x + g->w) * invU;
        const float v0 = static_cast<float>(g->y) * invV, v1 = static_cast<float>(g->y + g->h) * invV;
        const auto quad = [&](float ox, float oy, const Color& cc) {
          const auto L = [&](float px, float py) {
            return Vec2(w > 0 ? (px - x) / w : 0.f, h > 0 ? (py - y) / h : 0.f);
          };
          const Vec2 l0 = L(gx + ox, gy + oy), l1 = L(gx + ox + gw, gy + oy + gh);
          out.push_back({gx + ox, gy + oy, u0, v1, l0.x, l0.y, cc.r, cc.g, cc.b, cc.a, 4.f, 0.f, method, fill,
                         sw, shh});
          out.push_back({gx + ox + gw, gy + oy, u1, v1, l1.x, l0.y, cc.r, cc.g, cc.b, cc.a, 4.f, 0.f, method,
                         fill, sw, shh});
          out.push_back({gx + ox + gw, gy + oy + gh, u1, v0, l1.x, l1.y, cc.r, cc.g, cc.b, cc.a, 4.f, 0.f,
                         method, fill, sw, shh});
          out.push_back({gx + ox, gy + oy + gh, u0, v0, l0.x, l1.y, cc.r, cc.g, cc.b, cc.a, 4.f, 0.f, method,
                         fill, sw, shh});
        };
        const Color shadowColour(0.f, 0.f, 0.f, c.a * 0.38f);
        if (layered) {
          // World text: the shadow as a copy of its own under the glyph.
          if (shadow) quad(sh * 0.6f, -sh, shadowColour);
          quad(0.f, 0.f, c);
        } else if ((outline > 0.f || shadow) && gh > 0.f) {
          // One quad over the glyph and its outline (eight copies around it at the outline's distance) or
          // its shadow (one copy, offset): the shader reads the atlas at each copy's place and blends the
          // glyph over them, so every pixel is written once.
          const bool outlined = outline > 0.f;
          const Color uc = outlined
                               ? Color(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a)
                               : shadowColour;
          const float dx = outlined ? outline : sh * 0.6f, dy = outlined ? outline : -sh;
          const float qx0 = gx + (outlined ? -dx : std::min(0.f, dx)), qx1 = gx + gw + std::max(0.f, dx);
          const float qy0 = gy + (outlined ? -dy : std::min(0.f, dy)), qy1 = gy + gh + std::max(0.f, dy);
          const float ku = (u1 - u0) / gw, kv = (v1 - v0) / gh;  // texels a pixel (v runs down)
          const float tx = dx * ku, ty = (outlined ? dy : -dy) * kv;
          const auto corner = [&](float px, float py) {
            UiVertex vx{px,
                        py,
                        u0 + (px - gx) * ku,
                        v1 - (py - gy) * kv,
                        w > 0 ? (px - x) / w : 0.f,
                        h > 0 ? (py - y) / h : 0.f,
                        c.r,
                        c.g,
                        c.b,
                        c.a,
                        outlined ? 6.f : 7.f,
                        0.f,
                        method,
                        fill,
                        tx,
                        ty};
            vx.ur = uc.r, vx.ug = uc.g, vx.ub = uc.b, vx.ua = uc.a;
            vx.u0 = u0, vx.v0 = v0, vx.u1 = u1, vx.v1 = v1;
            out.push_back(vx);
          };
          corner(qx0, qy0), corner(qx1, qy0), corner(qx1, qy1), corner(qx0, qy1);
        } else {
          quad(0.f, 0.f, c);
        }
      }
      pen += g->advance * kg;
    }
    start = end + 1;
  }
}

void GlesRenderer::uiSymbol(uint32_t cp, float x, float y, float w, float h, float fit, const Color& c,
                            int fillMethod, float fill) {
  // Fit the symbol's inked box into `fit` of the rect, centred.
  const int probeSize = TextAtlas::roundedSize(std::min(w, h) * fit);
  const TextAtlas::Glyph* g = atlas_.glyph(probeSize, cp);
  if (!g || g->w == 0) return;
  // The smaller ratio keeps the proportions. In a 100 x 100 rect with fit 0.55, a 40 x 50 glyph
  // gets k = min(1.375, 1.1) = 1.1 and is drawn 44 x 55.
  const float k = std::min(w * fit / static_cast<float>(g->w), h * fit / static_cast<float>(g->h));
  const float gw = static_cast<float>(g->w) * k, gh = static_cast<float>(g->h) * k;
  const float gx = x + (w - gw) * 0.5f, gy = y + (h - gh) * 0.5f;
  const float invU = 1.f / static_cast<float>(TextAtlas::kSide),
              invV = 1.f / static_cast<float>(atlas_.rows());
  const float u0 = static_cast<float>(g->x) * invU, u1 = static_cast<float>(g->x + g->w) * invU;
  const float v0 = static_cast<float>(g->y) * invV, v1 = static_cast<float>(g->y + g->h) * invV;
  // Measured in the whole rect and not in the glyph's box, so a partial fill cuts the symbol at
  // the same line as the shape behind it.
  const float lx0 = (gx - x) / w, lx1 = (gx + gw - x) / w, ly0 = (gy - y) / h, ly1 = (gy + gh - y) / h;
  const float fm = static_cast<float>(fillMethod), sw = std::max(w, 1e-3f), sh = std::max(h, 1e-3f);
  uiVerts_.push_back({gx, gy, u0, v1, lx0, ly0, c.r, c.g, c.b, c.a, 4.f, 0.f, fm, fill, sw, sh});
  uiVerts_.push_back({gx + gw, gy, u1, v1, lx1, ly0, c.r, c.g, c.b, c.a, 4.f, 0.f, fm, fill, sw, sh});
  uiVerts_.push_back({gx + gw, gy + gh, u1, v0, lx1, ly1, c.r, c.g, c.b, c.a, 4.f, 0.f, fm, fill, sw, sh});
  uiVerts_.push_back({gx, gy + gh, u0, v0, lx0, ly1, c.r, c.g, c.b, c.a, 4.f, 0.f, fm, fill, sw, sh});
}

// Lays out the active canvases from back to front: by sort order, then by place in the scene.
// Without a PointerDispatch system there is no list of canvases and so no UI.
void GlesRenderer::layOutUi(Engine& engine) {
  PointerDispatch* dispatch = engine.findSystem<PointerDispatch>();
  if (!dispatch) return;
  canvases_.clear();
  for (Canvas* c : dispatch->canvases())
    if (c->isActiveAndEnabled()) canvases_.push_back(c);
  if (canvases_.empty()) return;
  sortSmall(canvases_, [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return sceneOrderLess(&a->object(), &b->object());
  });
  for (Canvas* c : canvases_) layOutUiTree(c->object(), *c, true);
}

// Walks a canvas depth first. An object's image comes before its text and both before its
// children, and since quads blend in this order, children appear over their parents.
void GlesRenderer::layOutUiTree(SceneObject& obj, const Canvas& canvas, bool isCanvasRoot) {
  if (!obj.activeInHierarchy()) return;
  // The root carries the canvas itself and must not be stopped by it. A nested canvas that is
  // disabled does not stop the walk either: its objects are laid out with the outer canvas.
  if (!isCanvasRoot) {
    // A nested canvas is its own layer, drawn in its own turn.
    if (const Canvas* own = obj.getComponent<Canvas>(); own && own->enabled()) return;
  }
  layOutImage(obj);
  layOutText(obj, canvas);
  for (std::size_t i = 0; i < obj.childCount(); ++i) layOutUiTree(*obj.child(i), canvas, false);
}

void GlesRenderer::layOutImage(SceneObject& obj) {
  const Image* img = obj.getComponent<Image>();
  if (!img || !img->enabled()) return;
  const Rect r = screenRectOf(obj);
  if (r.width <= 0.f || r.height <= 0.f || img->color.a <= 0.f) return;
  const int fillMethod = static_cast<int>(img->fillMethod);
  const float fill = img->fillAmount();
  if (fillMethod != 0 && fill <= 0.f) return;
  if (layOutModelPicture(obj, *img, r)) return;
  const PictureLook look = lookOfPicture(img->picture.name);
  const Color c = img->color;
  // A grey picture ("coin_gray"): every colour of the look goes to its luminance, dimmed.
  const auto tone = [&look](const Color& col) {
    if (!look.gray) return col;
    const float v = 0.7f * (0.3f * col.r + 0.59f * col.g + 0.11f * col.b);
    return Color(v, v, v, col.a);
  };
  const float shortSide = std::min(r.width, r.height);
  switch (look.shape) {
    case PictureShape::Rect:
      if ((fillMethod == 0 || fill >= 1.f) && r.x <= 0.5f && r.y <= 0.5f &&
          r.x + r.width >= static_cast<float>(uiWidth_) - 0.5f &&
          r.y + r.height >= static_cast<float>(uiHeight_) - 0.5f)
        screenCovers_.push_back(uiVerts_.size());
      else if ((fillMethod == 0 || fill >= 1.f) && r.x <= 0.5f &&
               r.x + r.width >= static_cast<float>(uiWidth_) - 0.5f &&
               r.y + r.height >= static_cast<float>(uiHeight_) - 0.5f)
        topBands_.push_back(uiVerts_.size());
      uiQuad(r.x, r.y, r.width, r.height, tone(c), 0, 0.f, fillMethod, fill);
      break;
    case PictureShape::Rounded:
      uiQuad(r.x, r.y, r.width, r.height, tone(c), 1, shortSide * 0.18f, fillMethod, fill);
      break;
    case PictureShape::Pill:
      uiQuad(r.x, r.y, r.width, r.height, tone(c), 1, shortSide * 0.5f, fillMethod, fill);
      break;
    case PictureShape::Circle:
      uiQuad(r.x, r.y, r.width, r.height, tone(c), 2, 0.f, fillMethod, fill);
      break;
    case PictureShape::Ring:
      uiQuad(r.x, r.y, r.width, r.height, tone(c), 3, 0.f, fillMethod, fill);
      break;
    case PictureShape::Lock:
      uiQuad(r.x, r.y, r.width, r.height, tone(c), 5, 0.f, fillMethod, fill);
      break;
    case PictureShape::Coin: {
      const Color gold(1.f * c.r, 0.80f * c.g, 0.22f * c.b, c.a);
      const Color rim(0.86f * c.r, 0.60f * c.g, 0.10f * c.b, c.a);
      uiQuad(r.x, r.y, r.width, r.height, tone(rim), 2, 0.f, fillMethod, fill);
      const float inset = shortSide * 0.09f;
      uiQuad(r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset, tone(gold), 2, 0.f,
             fillMethod, fill);
      uiSymbol(look.symbol, r.x, r.y, r.width, r.height, 0.55f,
               tone(Color(0.62f * c.r, 0.40f * c.g, 0.04f * c.b, c.a)), fillMethod, fill);
      break;
    }
    case PictureShape::Symbol:
      uiSymbol(look.symbol, r.x, r.y, r.width, r.height, 0.92f, tone(c), fillMethod, fill);
      break;
    case PictureShape::Lettered: {
      const Color back = tone(c);
      uiQuad(r.x, r.y, r.width, r.height, back, 1, shortSide * 0.2f, fillMethod, fill);
      const float lum = 0.3f * back.r + 0.59f * back.g + 0.11f * back.b;
      const Color ink =
          lum > 0.6f ? Color(0.15f, 0.12f, 0.1f, c.a * 0.85f) : Color(1.f, 1.f, 1.f, c.a * 0.92f);
      uiSymbol(look.symbol, r.x, r.y, r.width, r.height, 0.55f, ink, fillMethod, fill);
      break;
    }
  }
}

void GlesRenderer::layOutText(SceneObject& obj, const Canvas& canvas) {
  const TextLabel* label = obj.getComponent<TextLabel>();
  if (!label || !label->enabled() || label->text.empty() || label->color.a <= 0.f) return;
  const Rect r = screenRectOf(obj);
  const RectFrame frame = rectFrameOf(obj);
  // Canvas units to pixels: the canvas's factor times the object's vertical scale, without its
  // sign, so a flipped object does not get a negative font size.
  const float pixels = label->fontSize * canvas.scaleFactor() * std::abs(frame.scale.y);
  if (pixels < 1.f) return;
  // Scaled like the font, so the outline keeps its proportion to the letters. When it is above
  // zero, uiGlyphs() ignores the shadow asked for below.
  const float outline = label->outlineWidth * canvas.scaleFactor() * std::abs(frame.scale.y);
  uiGlyphs(uiVerts_, label->text, r.x, r.y, r.width, r.height, pixels, static_cast<int>(label->alignment),
           label->color, true, 0, 1.f, outline, label->outlineColor);
}

void GlesRenderer::renderOverlay(std::string_view text, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float unit = std::min(w / 1080.f, h / 1920.f);
  const float cw = 640.f * unit, ch = 170.f * unit;
  const float cx = (w - cw) * 0.5f, cy = (h - ch) * 0.5f;
  atlas_.beginFrame();
  for (int attempt = 0; attempt < 3; ++attempt) {  // laid out again when the atlas grew or started afresh
    const int generation = atlas_.generation();
    uiVerts_.clear();
    pictures_.clear();
    uiQuad(0, 0, w, h, Color(0.f, 0.f, 0.f, 0.45f), 0, 0.f, 0, 1.f);
    uiQuad(cx, cy, cw, ch, Color(1.f, 1.f, 1.f, 0.95f), 1, ch * 0.3f, 0, 1.f);
    uiGlyphs(uiVerts_, text, cx, cy, cw, ch, 64.f * unit, 4, Color(0.16f, 0.14f, 0.2f, 1.f), false, 0, 1.f);
    if (atlas_.generation() == generation) break;
  }
  if (const std::size_t bytes = atlas_.upload()) noteUpload(static_cast<int64_t>(bytes), true);
  uiQuadVerts_ = uiVerts_.size();
  ensureIndexCapacity(uiVerts_.size() / 4);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts_.size() * sizeof(UiVertex)), uiVerts_.data(),
               GL_STREAM_DRAW);
  forgetGlState();
  viewportMoved_ = true;  // the whole drawable, whatever the frame's viewport was
  drawUi(width, height);
}

// ---------------------------------------------------------------- capture

bool GlesRenderer::ensureCaptureTarget(int width, int height) {
  // A target of the right size is reused, which spares repeated captures the allocation. Any other
  // size deletes it and builds a new one, and that framebuffer is then left bound.
  if (captureFbo_ && captureWidth_ == width && captureHeight_ == height) return true;
  if (captureFbo_) glDeleteFramebuffers(1, &captureFbo_);
  if (captureColour_) glDeleteRenderbuffers(1, &captureColour_);
  if (captureDepth_) glDeleteRenderbuffers(1, &captureDepth_);
  glGenFramebuffers(1, &captureFbo_);
  glGenRenderbuffers(1, &captureColour_);
  glGenRenderbuffers(1, &captureDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, captureColour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, captureDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, captureFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, captureColour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, captureDepth_);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // After a failure the size is kept as zero, so the next call tries again instead of taking the
  // incomplete target for a good one.
  captureWidth_ = ok ? width : 0;
  captureHeight_ = ok ? height : 0;
  return ok;
}

bool GlesRenderer::capture(Engine& engine, Camera& camera, int width, int height, PixelImage& out) {
  if (!ready()) return false;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) {
    log::error("capture: " + std::to_string(width) + "x" + std::to_string(height) +
               " is larger than this GPU's " + std::to_string(maxSize) + " pixels");
    return false;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  if (!ensureCaptureTarget(width, height)) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  // Lay the UI and the cameras out for a screen of the capture's size while drawing.
  Input& input = Input::of(engine);
  RenderWorld& world = RenderWorld::of(engine);
  const int iw = input.screenWidth(), ih = input.screenHeight();
  const int rw = world.screenWidth(), rh = world.screenHeight();
  input.setScreenSize(width, height);
  world.setScreenSize(width, height);
  beginStats();
  cameras_.clear();
  cameras_.push_back(&camera);
  targetFbo_ = captureFbo_;
  // A capture draws the world itself (the snapshot is the window's), and leaves the window's snapshot as
  // it was.
  const bool live = liveWorld_, valid = snapshotValid_, stopped = worldStopped_;
  liveWorld_ = true;
  capturing_ = true;
  drawFrame(engine, width, height);
  capturing_ = false;
  liveWorld_ = live;
  snapshotValid_ = valid;
  worldStopped_ = stopped;
  targetFbo_ = 0;
  readback_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  input.setScreenSize(iw, ih);
  world.setScreenSize(rw, rh);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  out.width = width;
  out.height = height;
  out.pixels.resize(row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // GL rows start at the bottom; images start at the top.
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * row,
                readback_.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  }
  for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

// ---------------------------------------------------------------- counting

void GlesRenderer::beginStats() {
  stats_ = RenderStats{};
  drewThisFrame_ = false;
  atlasResetsBefore_ = atlas_.resetCount();
  glCallsBefore_ = glCallCount.load(std::memory_order_relaxed);
}

void GlesRenderer::noteGlCalls() {
  stats_.glCalls = static_cast<int64_t>(glCallCount.load(std::memory_order_relaxed) - glCallsBefore_);
}

void GlesRenderer::useProgram(unsigned program) {
  if (gl_.program == program) return;
  glUseProgram(program);
  gl_.program = program;
  ++stats_.programBinds;
}

void GlesRenderer::bindTexture(unsigned texture) {
  if (gl_.texture == texture) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  gl_.texture = texture;
  ++stats_.textureBinds;
}

void GlesRenderer::noteDraw(int64_t triangles, bool mesh) {
  ++stats_.draws;
  stats_.triangles += triangles;
  if (mesh) {
    ++stats_.meshDraws;
    stats_.meshTriangles += triangles;
  }
  drewThisFrame_ = true;
}

// Counts an upload and its bytes. One that follows a draw of the same frame is counted as
// mid-frame too, since it can make the driver wait for that draw.
void GlesRenderer::noteUpload(int64_t bytes, bool texture) {
  ++stats_.uploads;
  stats_.uploadBytes += bytes;
  if (texture) {
    ++stats_.textureUploads;
    stats_.textureUploadBytes += bytes;
  }
  if (drewThisFrame_) {
    ++stats_.midframeUploads;
    if (texture) ++stats_.midframeTextureUploads;
  }
}

void GlesRenderer::blendOn() {
  setCapability(GL_BLEND, gl_.blend, true);
  const int func = countMode_ != CountMode::Off ? 1 : 0;
  if (gl_.blendFunc == func) return;
  if (func == 1)
    glBlendFunc(GL_ONE, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.blendFunc = func;
}

void GlesRenderer::blendOff() {
  // Counting fragments adds one per fragment, opaque ones too.
  if (countMode_ != CountMode::Off)
    blendOn();
  else
    setCapability(GL_BLEND, gl_.blend, false);
}

// Adds the triangles of one instance that may be in view to the frame's count. Vertices are
// transformed once and then looked up by index, as triangles share them.
void GlesRenderer::countMeshInView(const MeshData& data, const Mat4& mvp) {
  // A triangle is out of view when all three corners lie beyond one plane of the clip volume.
  clipScratch_.clear();
  for (const MeshVertex& v : data.vertices) clipScratch_.push_back(mvp * Vec4(v.px, v.py, v.pz, 1.f));
  // One bit for each of the six planes the corner lies outside of; 0 means inside the clip volume.
  const auto outcode = [](const Vec4& c) {
    unsigned o = 0;
    if (c.x < -c.w) o |= 1;
    if (c.x > c.w) o |= 2;
    if (c.y < -c.w) o |= 4;
    if (c.y > c.w) o |= 8;
    if (c.z < -c.w) o |= 16;
    if (c.z > c.w) o |= 32;
    return o;
  };
  int64_t inView = 0;
  for (std::size_t i = 0; i + 2 < data.indices.size(); i += 3) {
    const unsigned a = outcode(clipScratch_[data.indices[i]]), b = outcode(clipScratch_[data.indices[i + 1]]),
                   c = outcode(clipScratch_[data.indices[i + 2]]);
    // A shared bit means all corners are beyond the same plane. Codes 1, 5 and 1 share bit 1 and
    // are out of view; 1, 2 and 4 share none and count, even though such a triangle may still miss
    // the screen near a corner.
    if ((a & b & c) == 0) ++inView;
  }
  stats_.meshTrianglesInView += inView;
}

void GlesRenderer::setCountUniforms(int value) {
  // The mesh programs count through their dim (see drawLaidOut); these through uCount.
  const unsigned programs[3] = {particleProgram_, uiProgram_, worldTextProgram_};
  for (int i = 0; i < 3; ++i) {
    glUseProgram(programs[i]);
    glUniform1i(countLoc_[i], value);
  }
  gl_.program = ~0u;
}

// Average number of fragments per pixel, read from the red channel of the bound framebuffer. If
// half the pixels were drawn twice and the rest not at all, the result is 1.0. A channel holds 8
// bits, so a pixel counts up to 255.
float GlesRenderer::countedScreens(int width, int height) {
  readback_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  uint64_t sum = 0;
  for (std::size_t i = 0; i < readback_.size(); i += 4) sum += readback_[i];
  return static_cast<float>(static_cast<double>(sum) /
                            (static_cast<double>(width) * static_cast<double>(height)));
}

bool GlesRenderer::readOffscreen(PixelImage& out) {
  if (!ready() || !captureFbo_ || captureWidth_ <= 0) return false;
  const int width = captureWidth_, height = captureHeight_;
  glBindFramebuffer(GL_FRAMEBUFFER, captureFbo_);
  readback_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  out.width = width;
  out.height = height;
  out.pixels.resize(row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * row,
                readback_.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

// Draws a frame at a given size into the capture target, without reading the picture back. With
// `measureFragments` it draws the frame twice more to count fragments: first the opaque meshes
// alone, then everything.
bool GlesRenderer::renderOffscreen(Engine& engine, int width, int height, bool measureFragments) {
  if (!ready() || !ensureCaptureTarget(width, height)) return false;
  Input& input = Input::of(engine);
  RenderWorld& world = RenderWorld::of(engine);
  const int iw = input.screenWidth(), ih = input.screenHeight();
  const int rw = world.screenWidth(), rh = world.screenHeight();
  input.setScreenSize(width, height);
  world.setScreenSize(width, height);
  targetFbo_ = captureFbo_;
  // Set for the first drawing only, as the counting passes would just count the same triangles
  // again.
  detailed_ = measureFragments;
  renderFrame(engine, width, height);
  // Waits until the GPU is done, so the frame's whole cost falls inside this call.
  glFinish();
  detailed_ = false;
  if (measureFragments) {
    // Each counting pass starts its own statistics, so those of the real frame are saved here and
    // put back afterwards with the two results added.
    const RenderStats frame = stats_;
    setCountUniforms(1);
    float screens[2] = {0.f, 0.f};
    for (int pass = 0; pass < 2; ++pass) {
      countMode_ = pass == 0 ? CountMode::Opaque : CountMode::All;
      renderFrame(engine, width, height);
      screens[pass] = countedScreens(width, height);
    }
    // The mode and the uniforms must both go back, or the next ordinary frame would be drawn with
    // additive blending or counting shaders.
    countMode_ = CountMode::Off;
    setCountUniforms(0);
    stats_ = frame;
    stats_.opaqueScreens = screens[0];
    stats_.allScreens = screens[1];
  }
  // Later frames go to the window's framebuffer again, and the systems get their own screen sizes
  // back.
  targetFbo_ = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  input.setScreenSize(iw, ih);
  world.setScreenSize(rw, rh);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace platform::sdl
