#pragma once
// Draws the render model of an engine with OpenGL ES 3.0: for each enabled camera (by depth) one forward
// pass over the mesh renderers it sees (opaque first, then the text labels of scene objects outside any
// canvas as glyph quads in their objects' planes, then faded meshes back to front with blending), the
// particle effects as soft camera-facing sprites, then the UI canvases in canvas order.
//
// A frame is laid out on the CPU first and drawn after: every camera's meshes are culled against its
// view (a mesh's box in world space), grouped by shape into instanced draws whose transforms and
// material values sit in one instance buffer (opaque groups front to back, faded meshes back to front),
// the world labels and particles become one vertex run per camera and the whole UI one run with the
// shape of each element in its vertices. Only then is anything sent: the meshes of shapes met for the
// first time, the glyphs rasterised while laying out (the atlas's new rows), then the four buffers, then
// the draws. So laying out makes no GL call (a frame may be laid out while another thread still has the
// context), nothing is uploaded after the first draw of a frame, and a glyph atlas that is full starts
// afresh while nothing has been drawn.
//
// Starting: initGl hands every program to the driver before it checks any (a driver may compile them in
// parallel meanwhile); warmUp then draws each program once in every state a frame uses, so the driver's
// per-state work is done before the first frame, on whichever thread has the context (Graphics gives it
// to a thread of its own while the game starts).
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
#include "platform/render/Bounds.h"
#include "platform/sdl/Meshes.h"
#include "platform/sdl/RenderStats.h"
#include "platform/sdl/Shaders.h"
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
  bool ready() const { return meshPrograms_[0] != 0; }

  /// Draws a frame of the engine into the bound framebuffer of width x height pixels: every enabled
  /// camera by depth, then the UI. A frame drawn at an origin other than (0, 0) is a letterboxed one:
  /// the rest of the framebuffer is cleared to black and nothing is drawn outside the frame.
  void renderFrame(Engine& engine, int width, int height, int originX = 0, int originY = 0);
  /// renderFrame in two halves: laying the frame out on the processor (no GL call, so it may run while
  /// the context is busy on another thread), then drawing what was laid out, the same size.
  void prepareFrame(Engine& engine, int width, int height);
  void drawPreparedFrame(int width, int height, int originX = 0, int originY = 0);
  /// Draws every program once in each state a frame draws it with, into one pixel of the window's
  /// framebuffer, so that the driver's work for those states is done before the first frame (which
  /// then costs what a steady one does). Whichever thread has the context current may call it.
  void warmUp();
  /// Draws one camera's view (cleared to its colour) and the UI into an off-screen framebuffer of that
  /// size and reads it back into `out` (rows from the top). The engine's screen size is that size
  /// while it draws, so the UI is laid out as on such a screen.
  bool capture(Engine& engine, Camera& camera, int width, int height, PixelImage& out);
  /// Dims the screen and shows a small card with `text` (the "Tap to continue" overlay).
  void renderOverlay(std::string_view text, int width, int height);
  /// Ends a frame drawn into the window before its swap: the depth buffer's contents are not needed after
  /// it (a tiled GPU then never writes them out).
  void endWindowFrame();

  /// Whether the frame laid out last shows anything other than the one before it (the same laid-out
  /// cameras, meshes, text, particles and UI give the same picture). A loop may slow down while not.
  bool pictureChanged() const { return pictureChanged_; }
  /// Whether the last frame showed the world from its snapshot: a panel over the screen lets through
  /// at most kWorldHiddenBelow of it, so the world's cameras stopped (the snapshot was drawn when the
  /// panel reached that).
  bool worldStopped() const { return worldStopped_; }
  /// The share of the world a full-screen UI may let through for the world's cameras to stop.
  static constexpr float kWorldHiddenBelow = 0.1f;

  /// Draws a whole frame (every camera, then the UI) into an off-screen framebuffer of that size, laid
  /// out as on such a screen, and waits for the GPU (the render bench's frame). With `measureFragments`
  /// it then draws the frame twice more counting fragments (opaque ones passing the depth test, then
  /// all) and counts the mesh triangles in view; stats() holds the figures.
  bool renderOffscreen(Engine& engine, int width, int height, bool measureFragments);
  /// The picture renderOffscreen drew last (rows from the top); false when there is none.
  bool readOffscreen(PixelImage& out);
  /// What the last frame (renderFrame, capture or renderOffscreen) asked of the GPU.
  const RenderStats& stats() const { return stats_; }

  /// Meshes built so far (distinct shapes).
  std::size_t meshCount() const { return meshes_.size(); }
  TextAtlas& atlas() { return atlas_; }

 private:
  struct GpuMesh {
    std::string name;
    std::vector<float> params;
    MeshData data;
    Bounds bounds;  ///< of the vertices, in the mesh's own space
    unsigned vbo = 0, ibo = 0;
    uint32_t index = 0;  ///< in meshes_
  };
  /// A range of the instance buffer kept for the draws of one shape in one place of the frame (a camera's
  /// opaque meshes of one program, a run of faded ones, a model picture's), with a vertex array that
  /// points the shape's vertices and the range's instances once: a draw binds it and draws. The range
  /// stays the draw's from frame to frame; it moves (a new vertex array) only when it overflows.
  struct InstanceRegion {
    GpuMesh* mesh = nullptr;
    uint32_t first = 0, capacity = 0;
    unsigned vao = 0;
    int64_t lastUsed = 0;  ///< frame it was last drawn in
  };
  struct RendererSlot {
    GpuMesh* mesh = nullptr;
    ObjectRef fireProbe;
    bool probeSearched = false;
  };
  struct Drawable {
    MeshRenderer* renderer;
    RendererSlot* slot;
    Mat4 model;
    float depth;
    bool mirrored;  ///< negative scale: its triangles wind the other way
    MeshProgram program;
  };
  /// Per-instance values of the mesh programs (instanced attributes 3..14).
  struct Instance {
    Vec4 model[4];
    Vec4 base, a, b, c, p, tex;
    Vec4 emissionSpecular;  ///< rgb emission, specular strength
    Vec4 misc;              ///< pattern, lowest and highest local Y of the mesh
  };
  /// Consecutive instances of one shape, program and winding: one draw.
  struct Batch {
    GpuMesh* mesh;
    uint32_t first, count;  ///< in instances_ while laid out
    bool mirrored;
    MeshProgram program;
    float nearest;  ///< depth of its nearest instance (opaque batches are drawn nearest first)
    uint8_t group;  ///< the camera pass (0..15) or model picture (16 on) it belongs to
    bool faded;
    InstanceRegion* region;
  };
  /// One camera's pass of a frame: ranges into the frame's batches, world-text and particle vertices.
  struct CameraPass {
    Camera* camera;
    Mat4 viewProj;
    Vec3 camPos;
    bool clearColour;
    std::size_t opaqueBegin, opaqueEnd, fadedBegin, fadedEnd;
    std::size_t textFirst, textQuads, particleFirst, particleQuads;
  };
  /// A model picture in the UI: drawn after the UI quads laid out before it (`vertex`), before the rest.
  struct PictureDraw {
    std::size_t vertex;
    std::size_t batchBegin, batchEnd;
    Mat4 viewProj;
    Vec3 eye;
    Color tint;
    bool gray, faded;
    int scissor[4], viewport[4];  ///< pixels of the frame: x, y, width, height
  };
  /// What the UI's translucent rects folded into the scene do to it as it is drawn (the shaders' uDim):
  /// `band` over the window rows from `from.x` up (a bar along the top), then `screen` over every pixel;
  /// each the colour * a + rgb.
  struct SceneDim {
    Vec4 screen{0.f, 0.f, 0.f, 1.f};
    Vec4 band{0.f, 0.f, 0.f, 1.f};
    Vec4 from{1e9f, 0.f, 0.f, 0.f};
    bool operator==(const SceneDim&) const = default;
  };
  static SceneDim countingDim() { return {Vec4(1.f / 255.f, 1.f / 255.f, 1.f / 255.f, 0.f), {}, {}}; }
  /// The frame's dims: the screen's and the top band's (none while counting).
  SceneDim frameDim() const;
  void setDimUniform(int location, const SceneDim& dim);
  struct UiVertex {
    float x, y, u, v, lx, ly, r, g, b, a;
    float mode, radius, fillMethod, fill;  ///< the element's shape (see the UI shader)
    float w,
        h;  ///< the element's size in pixels (a glyph with a layer under it: the layer's offset in texels)
    float ur = 0.f, ug = 0.f, ub = 0.f, ua = 0.f;  ///< a glyph's outline or shadow colour
    float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;  ///< a glyph's rect in the atlas
  };
  struct ParticleVertex {
    float x, y, z, cx, cy, size, r, g, b, a;
  };
  struct WorldTextVertex {
    float x, y, z, u, v, r, g, b, a;
  };

  void uploadMesh(GpuMesh& m);
  /// Makes a vertex array of a shape's vertices and the instances from `first` on in `instanceBuffer`.
  static unsigned makeMeshVao(const GpuMesh& m, unsigned instanceBuffer, uint32_t first);
  /// Points the loose vertex array (bound) at a shape and a range of the instance buffer.
  void pointLooseVao(const GpuMesh& m, uint32_t first);
  /// Gives each batch laid out its instance region (CPU only: new regions get their vertex arrays as the
  /// frame is sent) and copies its instances there.
  void placeBatches();
  InstanceRegion* regionFor(uint64_t key, GpuMesh* mesh, uint32_t count);
  uint32_t allocateInstances(uint32_t capacity);
  GpuMesh& meshFor(const std::string& name, const std::vector<float>& params);
  RendererSlot& slotFor(MeshRenderer& r);
  float panHeat(MeshRenderer& r, RendererSlot& slot);
  /// Lays out, uploads and draws a frame of these cameras (the first clears to its colour) and the UI.
  void drawFrame(Engine& engine, int width, int height);
  /// Sends and draws the frame laid out last.
  void drawLaidOut(int width, int height);
  // Laying out (CPU only).
  void layOutFrame(Engine& engine, int width, int height);
  void layOutCamera(Engine& engine, Camera& camera, int width, int height, bool clearColour);
  void addBatches(std::vector<Drawable>& list, const Mat4& viewProj, uint8_t group, bool faded);
  void writeInstance(const Drawable& d, Instance& out);
  void layOutParticles(Engine& engine, Camera& camera);
  void collectWorldLabels(SceneObject& obj, const Camera& camera);
  void layOutWorldText(Engine& engine, Camera& camera, const Mat4& view, int height);
  void layOutUi(Engine& engine);
  void layOutUiTree(SceneObject& obj, const Canvas& canvas, bool isCanvasRoot);
  void layOutImage(SceneObject& obj);
  void layOutText(SceneObject& obj, const Canvas& canvas);
  void foldScreenCovers();
  /// A translucent plain rect along the top of the screen over nothing of the UI (the top bar) is blended
  /// into the scene under it as the screen's dims are (see SceneDim), and dropped.
  void foldTopBand();
  /// Drops what of each UI quad a later opaque element hides (whole quads, or the part beside it).
  void cullHiddenUi();
  /// The UI's opaque rects into the depth buffer at the near plane, no colour (see uiQuadVerts_).
  void drawUiOccluders(int width, int height);
  /// An image whose picture is a ModelPicture: its model laid out for the image's rect (pixels `r`); false
  /// when the picture is not a model (ModelPictures.cpp).
  bool layOutModelPicture(SceneObject& obj, const Image& img, const Rect& r);
  void drawModelPicture(const PictureDraw& picture, int width, int height);
  void beginUiState(int width, int height);
  void useUiProgram(int width, int height);
  /// Whether the UI laid out hides the world (see worldStopped), deciding whether the cameras are laid out.
  bool worldCovered() const;
  bool ensureSnapshotTarget(int width, int height);
  void drawSnapshot(int width, int height);
  uint64_t layoutHash() const;
  static bool passDraws(const CameraPass& pass);
  // Sending and drawing.
  void uploadFrame();
  void drawCamera(const CameraPass& pass, const SceneDim& dim);
  void drawBatches(std::size_t begin, std::size_t end, const Mat4& viewProj, const Vec3& eye,
                   const Color& tint, bool gray, const SceneDim& dim);
  /// Uses a mesh program with these uniforms, setting only what differs from what it holds.
  void useMeshProgram(MeshProgram kind, const Mat4& viewProj, const Vec3& eye, const Color& tint, bool gray,
                      const SceneDim& dim);
  // GL state, set only when it changes (forgotten at the start of every frame: others may change it).
  void forgetGlState();
  void setCapability(unsigned cap, int& known, bool on);
  void setDepthMask(bool on);
  void setFrontFace(bool mirrored);
  void bindVao(unsigned vao);
  void drawUi(int width, int height);
  // UI primitives, in pixels (origin bottom left), appended to the frame's UI vertices.
  void uiQuad(float x, float y, float w, float h, const Color& c, int mode, float radius, int fillMethod,
              float fill);
  /// Lays out glyphs of `text` into `out` (atlas glyph quads of the rect x, y, w, h).
  /// An outline (`outline` pixels wide, in `outlineColor`) replaces the drop shadow.
  void uiGlyphs(std::vector<UiVertex>& out, std::string_view text, float x, float y, float w, float h,
                float pixelSize, int alignment, const Color& c, bool shadow, int fillMethod, float fill,
                float outline = 0.f, const Color& outlineColor = Color(), bool layered = false);
  void uiSymbol(uint32_t cp, float x, float y, float w, float h, float fit, const Color& c, int fillMethod,
                float fill);
  void ensureIndexCapacity(std::size_t quads);
  // Counting (RenderStats) and the fragment-counting passes.
  enum class CountMode { Off, Opaque, All };
  void beginStats();
  void useProgram(unsigned program);
  /// Forgets the uniform values the programs are known to hold (new programs, the warm-up's values).
  void forgetUniforms();
  void bindTexture(unsigned texture);
  void noteDraw(int64_t triangles, bool mesh);
  void noteUpload(int64_t bytes, bool texture);
  void blendOn();
  void blendOff();
  void countMeshInView(const MeshData& data, const Mat4& mvp);
  void setCountUniforms(int value);
  float countedScreens(int width, int height);
  bool ensureCaptureTarget(int width, int height);

  TextAtlas atlas_;
  bool fontsOpen_ = false;
  std::vector<std::unique_ptr<GpuMesh>> meshes_;
  std::size_t meshesSent_ = 0;  ///< meshes_ before this one have their GL objects
  std::unordered_map<const MeshRenderer*, RendererSlot> slots_;

  unsigned meshPrograms_[kMeshProgramCount] = {};
  unsigned particleProgram_ = 0, uiProgram_ = 0, worldTextProgram_ = 0, snapshotProgram_ = 0;
  /// A mesh program's uniforms and the values it holds (known = false: not known).
  struct MeshUniforms {
    int viewProj = -1, camPos = -1, tint = -1, gray = -1, dim = -1;
    bool known = false;
    Mat4 viewProjValue{1.f};
    Vec3 camPosValue{0.f};
    Vec4 tintValue{1.f};
    SceneDim dimValue;
    float grayValue = 0.f;
  } mu_[kMeshProgramCount];
  struct ParticleUniforms {
    int viewProj, right, up;
  } pu_{};
  struct UiUniforms {
    int screen, atlas;
  } uu_{};
  struct WorldTextUniforms {
    int viewProj, atlas;
  } wu_{};

  int countLoc_[3] = {-1, -1, -1};  ///< uCount of the particle, UI and world-text programs
  int dimLoc_[2] = {-1, -1};        ///< uDim of the particle and world-text programs
  SceneDim dimValue_[2]{};          ///< what they hold
  bool dimKnown_[2] = {false, false};
  int snapshotDimLoc_ = -1, snapshotWorldLoc_ = -1;
  /// The GL state known to be set in this frame (-1 / ~0u: not known).
  struct GlState {
    int blend = -1, depthTest = -1, cull = -1, scissor = -1, depthMask = -1, frontFace = -1;
    int blendFunc = -1;  ///< 0 alpha blending, 1 adding (counting fragments)
    unsigned program = ~0u, vao = ~0u, texture = ~0u;
  } gl_;
  int uiScreen_[2] = {0, 0};  ///< the size the UI program holds

  unsigned quadIndexBuffer_ = 0;  ///< 0,1,2, 0,2,3 per quad, shared by particles and UI
  std::size_t quadIndexCapacity_ = 0;
  unsigned instanceVbo_ = 0;  ///< the frame's mesh instances, bound to every region's vertex array
  std::size_t instanceVboBytes_ = 0;
  std::unordered_map<uint64_t, InstanceRegion> regions_;
  std::vector<std::vector<uint32_t>> freeRanges_;  ///< free ranges of the instance buffer by log2 capacity
  uint32_t instanceEnd_ = 0;                       ///< instances the buffer's ranges reach
  std::vector<Instance> placed_;                   ///< the buffer's contents, by region
  std::vector<InstanceRegion*> newRegions_;        ///< regions whose vertex array is still to be made
  /// Vertex arrays made a frame at most: a frame that meets more new ranges draws the others through
  /// looseVao_, pointed at the draw's shape and range as it draws (a third of a setup's calls), and makes
  /// theirs in the frames after.
  static constexpr int kVaoSetupsPerFrame = 1;
  static constexpr int kManyNewRegions = 8;  ///< more new ranges than this in a frame: all are made
  unsigned looseVao_ = 0;
  std::vector<unsigned> deadVaos_;  ///< vertex arrays to delete with the frame
  std::vector<uint32_t> ordinalScratch_;
  int64_t frameNumber_ = 0;
  unsigned snapshotFbo_ = 0, snapshotColour_ = 0, snapshotDepth_ = 0;
  int snapshotWidth_ = 0, snapshotHeight_ = 0;            ///< of the snapshot texture (half the frame's size)
  int snapshotFrameWidth_ = 0, snapshotFrameHeight_ = 0;  ///< the frame size the snapshot was drawn for
  bool snapshotValid_ = false;
  bool worldStopped_ = false;     ///< the frame shows the world from the snapshot
  bool drawSnapshotNow_ = false;  ///< the frame draws the world into the snapshot first
  bool pictureChanged_ = true;
  bool liveWorld_ = false;  ///< captures draw the world itself, never its snapshot
  bool capturing_ = false;  ///< a capture is drawn (its text at its own sizes, whatever it sends)
  Vec3 lastEye_{0.f};       ///< the last world camera's place (model pictures' highlights follow it)
  bool haveLastEye_ = false;
  bool viewportMoved_ = false;  ///< a model picture set a viewport of its own
  uint64_t lastHash_ = 0;
  Vec3 clearColour_{0.f};
  unsigned particleVao_ = 0, particleVbo_ = 0;
  unsigned uiVao_ = 0, uiVbo_ = 0;
  unsigned worldTextVao_ = 0, worldTextVbo_ = 0;
  unsigned captureFbo_ = 0, captureColour_ = 0, captureDepth_ = 0;
  int captureWidth_ = 0, captureHeight_ = 0;

  // Scratch, reused every frame.
  std::vector<Camera*> cameras_;
  std::vector<Drawable> opaque_, faded_;
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
  std::vector<CameraPass> passes_;
  std::vector<UiVertex> glyphScratch_;
  /// First vertices of plain rects that cover the whole screen, in UI order (dims, full-screen panels).
  std::vector<std::size_t> screenCovers_;
  /// First vertices of plain rects over the whole width at the top of the screen, in UI order.
  std::vector<std::size_t> topBands_;
  /// The top band folded into the scene: colour * a + rgb over the frame's rows from bandFrom_ up.
  Vec4 bandDim_{0.f, 0.f, 0.f, 1.f};
  float bandFrom_ = 1e9f;
  /// What the UI's full-screen dims do to the scene under them, applied while it is drawn: colour * a + rgb.
  Vec4 sceneDim_{0.f, 0.f, 0.f, 1.f};
  bool sceneHidden_ = false;  ///< an opaque full-screen rect hides the whole scene
  std::vector<ParticleVertex> particleVerts_;
  std::vector<std::pair<float, std::size_t>> effectOrder_;
  std::vector<UiVertex> uiVerts_;
  /// Where the UI is wholly opaque (pixels, x0 y0 x1 y1) and from which vertex on it is laid out.
  struct UiRect {
    float x0, y0, x1, y1;
  };
  struct UiOccluder {
    UiRect rect;
    std::size_t vertex;
  };
  std::vector<UiOccluder> uiOccluders_;
  /// uiVerts_ up to here are the UI; after them each opaque rect's quad, drawn into the depth buffer
  /// before each camera so the world under them fails the depth test.
  std::size_t uiQuadVerts_ = 0;
  std::vector<UiRect> uiPieces_, uiPiecesNext_;
  std::vector<UiVertex> uiKept_;
  std::vector<TextLabel*> worldLabels_;
  std::vector<WorldTextVertex> worldTextVerts_;
  std::vector<Canvas*> canvases_;
  std::vector<uint8_t> readback_;
  std::vector<Vec4> clipScratch_;
  RenderStats stats_;
  bool drewThisFrame_ = false;
  bool detailed_ = false;
  CountMode countMode_ = CountMode::Off;
  unsigned targetFbo_ = 0;
  int atlasResetsBefore_ = 0;
  uint64_t glCallsBefore_ = 0;  ///< glCallCount when the frame began
  void noteGlCalls();
  int uiWidth_ = 1, uiHeight_ = 1;
  int viewportX_ = 0, viewportY_ = 0;  ///< where the frame being drawn starts in the framebuffer
  bool letterboxed_ = false;           ///< the frame is scissored to its viewport
  std::vector<PictureDraw> pictures_;
  std::vector<MeshRenderer*> pictureRenderers_;  ///< scratch of layOutModelPicture
  std::vector<Drawable> pictureDrawables_;
  int glyphSizeScratch_ = 0;
};

}  // namespace platform::sdl
