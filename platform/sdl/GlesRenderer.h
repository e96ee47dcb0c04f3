#pragma once
// Draws the render model of an engine with OpenGL ES 3.0: for each enabled camera (by depth) one forward
// pass over the mesh renderers it sees (opaque first, then the text labels of scene objects outside any
// canvas as glyph quads in their objects' planes, then faded meshes back to front with blending), the
// particle effects as soft camera-facing sprites, then the UI canvases in canvas order.
//
// Every GL object is made from CPU-side data the renderer keeps (mesh geometry, the glyph atlas, shader
// sources), so after a lost context releaseGl(false) + initGl() puts everything back. Steady frames
// allocate nothing: scratch lists keep their capacity, meshes are built once per shape.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/sdl/Meshes.h"
#include "platform/sdl/TextAtlas.h"

namespace platform {
class Engine;
class Camera;
class MeshRenderer;
class Canvas;
class SceneObject;
class TextLabel;
class Image;
struct Rect;
struct PixelImage;
}  // namespace platform

namespace platform::sdl {

class GlesRenderer {
 public:
  /// World units per em of a scene object's text label per unit of its fontSize (before the object's
  /// scale): a fontSize of 90 is a 0.45-unit em.
  static constexpr float kWorldUnitsPerFontSize = 0.005f;
  GlesRenderer();
  ~GlesRenderer();
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  /// Opens the fonts (once) and makes every GL object in the current context; false with the reason.
  bool initGl(std::string& error);
  /// Drops every GL object; deletes them only when the context they belong to is still alive.
  void releaseGl(bool contextAlive);
  bool ready() const { return meshProgram_ != 0; }

  /// Draws a frame of the engine into the bound framebuffer of width x height pixels: every enabled
  /// camera by depth, then the UI. A frame drawn at an origin other than (0, 0) is a letterboxed one:
  /// the rest of the framebuffer is cleared to black and nothing is drawn outside the frame.
  void renderFrame(Engine& engine, int width, int height, int originX = 0, int originY = 0);
  /// Draws one camera's view (cleared to its colour) and the UI into an off-screen framebuffer of that
  /// size and reads it back into `out` (rows from the top). The engine's screen size is that size
  /// while it draws, so the UI is laid out as on such a screen.
  bool capture(Engine& engine, Camera& camera, int width, int height, PixelImage& out);
  /// Dims the screen and shows a small card with `text` (the "Tap to continue" overlay).
  void renderOverlay(std::string_view text, int width, int height);

  /// Meshes built so far (distinct shapes).
  std::size_t meshCount() const { return meshes_.size(); }
  TextAtlas& atlas() { return atlas_; }

 private:
  struct GpuMesh {
    std::string name;
    std::vector<float> params;
    MeshData data;
    Vec3 lo{0.f}, hi{0.f};  ///< bounds of the vertices
    unsigned vao = 0, vbo = 0, ibo = 0;
  };
  struct RendererSlot {
    GpuMesh* mesh = nullptr;
    ObjectRef fireProbe;
    bool probeSearched = false;
  };
  struct Drawable {
    MeshRenderer* renderer;
    RendererSlot* slot;
    float depth;
  };
  struct UiVertex {
    float x, y, u, v, lx, ly, r, g, b, a;
  };
  struct ParticleVertex {
    float x, y, z, cx, cy, size, r, g, b, a;
  };
  struct WorldTextVertex {
    float x, y, z, u, v, r, g, b, a;
  };

  void uploadMesh(GpuMesh& m);
  GpuMesh& meshFor(const std::string& name, const std::vector<float>& params);
  RendererSlot& slotFor(MeshRenderer& r);
  float panHeat(MeshRenderer& r, RendererSlot& slot);
  void renderCamera(Engine& engine, Camera& camera, int width, int height, bool clearColour);
  void drawMesh(MeshRenderer& r, RendererSlot& slot, const Mat4& viewProj, const Vec3& camPos);
  void drawParticles(Engine& engine, Camera& camera, const Mat4& viewProj);
  void collectWorldLabels(SceneObject& obj, const Camera& camera);
  void drawWorldText(Engine& engine, Camera& camera, const Mat4& view, const Mat4& viewProj, int height);
  void renderUi(Engine& engine, int width, int height);
  void drawUiTree(SceneObject& obj, const Canvas& canvas, bool isCanvasRoot);
  void drawImage(SceneObject& obj, const Canvas& canvas);
  void drawText(SceneObject& obj, const Canvas& canvas);
  /// An image whose picture is a ModelPicture: its model drawn into the image's rect (pixels `r`); false
  /// when the picture is not a model (ModelPictures.cpp).
  bool drawModelPicture(SceneObject& obj, const Image& img, const Rect& r);
  // UI primitives, in pixels (origin bottom left).
  void uiBegin(int width, int height);
  void uiQuad(float x, float y, float w, float h, const Color& c, int mode, float radius, int fillMethod, float fill);
  /// Lays out glyphs of `text` into the scratch vertices; returns false when nothing was added.
  void uiGlyphs(std::string_view text, float x, float y, float w, float h, float pixelSize, int alignment,
                const Color& c, bool shadow, float outline = 0.f, const Color& outlineColor = Color());
  void uiFlush(int mode, float w, float h, float radius, int fillMethod, float fill);
  void uiSymbol(uint32_t cp, float x, float y, float w, float h, float fit, const Color& c, int fillMethod, float fill);
  void ensureIndexCapacity(std::size_t quads);
  bool ensureCaptureTarget(int width, int height);

  TextAtlas atlas_;
  bool fontsOpen_ = false;
  std::vector<std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<const MeshRenderer*, RendererSlot> slots_;

  unsigned meshProgram_ = 0, particleProgram_ = 0, uiProgram_ = 0, worldTextProgram_ = 0;
  struct MeshUniforms {
    int mvp, model, normalMat, shader, pattern, base, a, b, c, p, tex, emission, specular, lightDir, camPos, bounds;
    int picture, pictureGray;
  } mu_{};
  struct ParticleUniforms {
    int viewProj, right, up;
  } pu_{};
  struct UiUniforms {
    int screen, mode, size, radius, fill, atlas;
  } uu_{};
  struct WorldTextUniforms {
    int viewProj, atlas;
  } wu_{};

  unsigned quadIndexBuffer_ = 0;  ///< 0,1,2, 0,2,3 per quad, shared by particles and UI
  std::size_t quadIndexCapacity_ = 0;
  unsigned particleVao_ = 0, particleVbo_ = 0;
  unsigned uiVao_ = 0, uiVbo_ = 0;
  unsigned worldTextVao_ = 0, worldTextVbo_ = 0;
  unsigned captureFbo_ = 0, captureColour_ = 0, captureDepth_ = 0;
  int captureWidth_ = 0, captureHeight_ = 0;

  // Scratch, reused every frame.
  std::vector<Camera*> cameras_;
  std::vector<Drawable> opaque_, faded_;
  std::vector<ParticleVertex> particleVerts_;
  std::vector<std::pair<float, std::size_t>> effectOrder_;
  std::vector<UiVertex> uiVerts_;
  std::vector<TextLabel*> worldLabels_;
  std::vector<WorldTextVertex> worldTextVerts_;
  std::vector<Canvas*> canvases_;
  std::vector<uint8_t> readback_;
  int uiWidth_ = 1, uiHeight_ = 1;
  int viewportX_ = 0, viewportY_ = 0;  ///< where the frame being drawn starts in the framebuffer
  bool letterboxed_ = false;           ///< the frame is scissored to its viewport
  std::vector<MeshRenderer*> pictureRenderers_;  ///< scratch of drawModelPicture
  int glyphSizeScratch_ = 0;
};

}  // namespace platform::sdl
