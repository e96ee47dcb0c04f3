// Procedural meshes: every named shape is closed over its indices, faces outwards with the winding the
// renderer culls by, and takes its parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"
#include "platform/sdl/Meshes.h"

using platform::Vec3;
using platform::sdl::buildMesh;
using platform::sdl::MeshData;

namespace {
Vec3 pos(const MeshData& m, uint32_t i) {
  return {m.vertices[i].px, m.vertices[i].py, m.vertices[i].pz};
}
Vec3 nrm(const MeshData& m, uint32_t i) {
  return {m.vertices[i].nx, m.vertices[i].ny, m.vertices[i].nz};
}
}  // namespace

TEST(Meshes, EveryShapeHasValidTrianglesFacingItsNormals) {
  for (std::string_view name : platform::sdl::meshNames()) {
    SCOPED_TRACE(std::string(name));
    MeshData m;
    ASSERT_TRUE(buildMesh(name, {}, m));
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    int wrong = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
      const Vec3 cr = glm::cross(pos(m, b) - pos(m, a), pos(m, c) - pos(m, a));
      // Clockwise seen from the side the normals point to (the renderer's front faces).
      if (glm::dot(cr, nrm(m, a) + nrm(m, b) + nrm(m, c)) <= 0.f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    for (const auto& v : m.vertices) {
      EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.f, 1e-3f);
      EXPECT_TRUE(v.u >= -1e-4f && v.u <= 1.0001f && v.v >= -1e-4f && v.v <= 1.0001f);
    }
  }
}

TEST(Meshes, ParametersSetTheSize) {
  struct Case {
    const char* name;
    std::vector<float> params;
    Vec3 extent;  // full size along x, y, z
  };
  const Case cases[] = {
      {"box", {2, 0.5f, 4}, {2, 0.5f, 4}},
      {"roundedBox", {1, 0.2f, 0.8f, 0.05f, 3}, {1, 0.2f, 0.8f}},
      {"cylinder", {0.3f, 2, 16}, {0.6f, 2, 0.6f}},
      {"disc", {0.6f}, {1.2f, 0.05f, 1.2f}},
      {"sphere", {1}, {2, 2, 2}},
      {"capsule", {0.25f, 1.5f}, {0.5f, 1.5f, 0.5f}},
      {"torus", {0.5f, 0.1f}, {1.2f, 0.2f, 1.2f}},
      {"plane", {3, 5}, {3, 0, 5}},
      {"quad", {3, 5}, {3, 5, 0}},
      // Unknown names and nonsense sizes fall back to the unit box.
      {"teapot", {9, 9, 9}, {1, 1, 1}},
      {"box", {-1, 0, NAN}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshData m;
    EXPECT_EQ(buildMesh(c.name, c.params, m), std::string_view(c.name) != "teapot");
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices) {
      lo = glm::min(lo, Vec3(v.px, v.py, v.pz));
      hi = glm::max(hi, Vec3(v.px, v.py, v.pz));
    }
    const Vec3 size = hi - lo;
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(size[k], c.extent[k], 0.02f * std::max(1.f, c.extent[k])) << "axis " << k;
    EXPECT_FLOAT_EQ(m.boundsMinY, lo.y);
    EXPECT_FLOAT_EQ(m.boundsMaxY, hi.y);
  }
}

TEST(Meshes, PlaneTextureRunsAlongTheTrack) {
  // The band scrolls its stripes along v: v must grow with +Z.
  MeshData m;
  buildMesh("plane", {1, 10}, m);
  for (const auto& v : m.vertices) EXPECT_FLOAT_EQ(v.v, v.pz > 0 ? 1.f : 0.f);
}

TEST(Meshes, RoundedBoxLeavesOutItsOpenSides) {
  // A cube's six sides are alike: each open one takes a sixth of the triangles, all of those and only
  // those whose normals turn most towards it.
  const Vec3 sides[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  MeshData whole;
  buildMesh("roundedBox", {1, 1, 1, 0.2f, 2}, whole);
  const std::size_t perSide = whole.indices.size() / 3 / 6;
  ASSERT_GT(perSide, 0u);
  for (unsigned open : {0u, 16u, 2u + 16u, 1u + 4u + 8u + 32u, 63u}) {
    SCOPED_TRACE(open);
    MeshData m;
    buildMesh("roundedBox", {1, 1, 1, 0.2f, 2, static_cast<float>(open)}, m);
    int count[6] = {};
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const Vec3 n = nrm(m, m.indices[t]) + nrm(m, m.indices[t + 1]) + nrm(m, m.indices[t + 2]);
      int best = 0;
      for (int k = 1; k < 6; ++k)
        if (glm::dot(n, sides[k]) > glm::dot(n, sides[best])) best = k;
      ++count[best];
    }
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(count[k], (open & (1u << k)) ? 0 : static_cast<int>(perSide)) << "side " << k;
  }
}
