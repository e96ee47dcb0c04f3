#pragma once
// Procedural meshes by name with their parameters (MeshRenderer::mesh / meshParams), built on the CPU
// once per distinct (name, parameters) and kept there, so the GL buffers can be rebuilt after a lost
// context. Every shape is centred on its object's origin; lengths in world units (before the object's
// scale). Missing parameters take the defaults below; an unknown name draws a unit box and logs once.
//
//   name        params (defaults)                                        shape
//   box         sizeX 1, sizeY 1, sizeZ 1                                cuboid
//   roundedBox  sizeX 1, sizeY 1, sizeZ 1, radius 0.1, segments 4,       cuboid with rounded edges, each
//               open 0                                                   edge round in 2 x segments steps
//   cylinder    radius 0.5, height 1, segments 24                        upright (Y) cylinder, capped
//   disc        radius 0.5, thickness 0.05, segments 32                  a flat cylinder (plates, coins)
//   cone        radius 0.5, height 1, segments 24                        upright cone, tip up
//   sphere      radius 0.5, rings 12, segments 24                        UV sphere
//   hemisphere  radius 0.5, rings 6, segments 24                         upper half sphere, flat base at y 0
//   capsule     radius 0.25, height 1, segments 16                       upright capsule, total height
//   torus       radius 0.4, tube 0.1, segments 24, tubeSegments 12       ring lying in the XZ plane
//   pan         radius 0.5, depth 0.12, wall 0.04, segments 32           open shallow dish, base at y 0
//   quad        width 1, height 1                                        XY plane facing -Z (the camera)
//   plane       width 1, depth 1                                         XZ plane facing up (+Y)
//
// A rounded box's `open` leaves out sides no camera ever sees (the score board's rows and the money
// stack's pieces have no back): the sum of +Y 1, -Y 2, +X 4, -X 8, +Z 16, -Z 32. A side is its flat
// face with the half of every edge and corner round it that turns towards it.
//
// Texture coordinates run 0..1 over each face; on plane and on the top of a box, v runs along +Z (the
// band's stripes scroll along it).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sdl {

/// One vertex: position, normal, texture coordinate (8 floats, tightly packed).
struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  ///< triangles; front faces wind clockwise seen from outside
  float boundsMinY = 0.f;         ///< lowest and highest local Y (the pan's fire reads them)
  float boundsMaxY = 0.f;
};

/// Builds the named shape; false (and a unit box in `out`) when the name is unknown.
bool buildMesh(std::string_view name, const std::vector<float>& params, MeshData& out);

/// Names buildMesh knows, for the docs and the tests.
const std::vector<std::string_view>& meshNames();

}  // namespace platform::sdl
