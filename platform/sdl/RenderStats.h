#pragma once
// What the renderer asked of the GPU in one frame: kept by GlesRenderer as it draws, read by the render
// bench and the backend tests. Counting costs a few additions per GL call; the detailed figures
// (triangles in view, fragments) cost CPU and GPU time and are only measured when asked for.
#include <cstdint>

namespace platform::sdl {

struct RenderStats {
  int draws = 0;                    ///< draw calls (instanced ones count once)
  int instances = 0;                ///< mesh instances drawn (a plain mesh draw is one)
  int meshDraws = 0;                ///< draw calls of scene meshes
  int64_t triangles = 0;            ///< triangles submitted (every draw)
  int64_t meshTriangles = 0;        ///< of those, triangles of scene meshes
  int64_t meshTrianglesInView = 0;  ///< mesh triangles not wholly outside the view (detailed only)
  int64_t glCalls = 0;              ///< every GL call of the frame, from its first to the one before the swap
  int programBinds = 0;
  int textureBinds = 0;
  int uploads = 0;  ///< buffer and texture uploads
  int64_t uploadBytes = 0;
  int textureUploads = 0;
  int64_t textureUploadBytes = 0;
  int midframeUploads = 0;         ///< uploads issued after the frame's first draw
  int midframeTextureUploads = 0;  ///< texture uploads after the first draw (a stall on a tiled GPU)
  int atlasResets = 0;             ///< the glyph atlas started afresh in this frame
  float opaqueScreens = 0.f;       ///< opaque fragments passing the depth test, in screens (detailed only)
  float allScreens = 0.f;          ///< every fragment written or blended, in screens (detailed only)
};

}  // namespace platform::sdl
