/*
 * Turns a shape name and a list of float parameters into vertices, triangle indices and a height
 * range, all on the CPU with no GL call. buildMesh reads the parameters with defaults and limits,
 * then hands one Builder to a shape function or places the vertices itself. Surfaces are laid out
 * as grids of vertices, with fans for flat caps and floors, and both end in Builder::tri, which
 * picks the winding from the vertex normals. Correct normals therefore matter for which way a face
 * points as well as for lighting. The height range is taken last, once the vertices are in place.
 */
#include "platform/sdl/Meshes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace platform::sdl {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A missing, infinite or NaN entry counts as not given, so one bad number falls back alone and the
// others still apply.
float param(const std::vector<float>& p, std::size_t i, float fallback) {
  return i < p.size() && std::isfinite(p[i]) ? p[i] : fallback;
}
// Counts arrive as floats and are rounded to the nearest whole number before the limits apply:
// with limits 3 to 256, 7.6 gives 8 and 1 gives 3. The lower limit keeps the divisions by segment
// count away from zero.
int segmentsParam(const std::vector<float>& p, std::size_t i, int fallback, int lo, int hi) {
  const float v = param(p, i, static_cast<float>(fallback));
  return std::clamp(static_cast<int>(std::lround(v)), lo, hi);
}
// For lengths, where zero or a negative value would collapse or mirror the shape: both give the
// fallback.
float positive(float v, float fallback) {
  return v > 0.f ? v : fallback;
}

// Appends to one MeshData through indices rather than pointers, since the vertex vector may move
// as it grows. It holds a reference, so the output must outlive it.
class Builder {
 public:
  explicit Builder(MeshData& out) : out_(out) {
    out_.vertices.clear();
    out_.indices.clear();
  }
  // Normals may come in at any length; a zero one becomes straight up instead of dividing by zero.
  // The returned index is what tri and quad take.
  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
    n = glm::length(n) > 0.f ? glm::normalize(n) : Vec3(0, 1, 0);
    out_.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    return static_cast<uint32_t>(out_.vertices.size() - 1);
  }
  /// A triangle facing where its vertices' normals point (clockwise seen from that side).
  void tri(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 pa = pos(a), pb = pos(b), pc = pos(c);
    const Vec3 n = nrm(a) + nrm(b) + nrm(c);
    const Vec3 cr = glm::cross(pb - pa, pc - pa);
    // The squared cross product is four times the squared area, so legs of 0.0001 at a right angle
    // give 1e-16 and are dropped, while legs of 0.001 give 1e-12 and stay.
    if (glm::dot(cr, cr) < 1e-14f) return;  // degenerate (a sphere's pole): nothing to draw
    // Left-handed view: clockwise on screen is a cross product pointing at the viewer, i.e. along n.
    if (glm::dot(cr, n) >= 0.f)
      push(a, b, c);
    else
      push(a, c, b);
  }
  // The corners must go round the outline in order, in either direction, because the split runs
  // from a to c. Each half is tested alone, so a quad with two corners in one place still yields
  // its other triangle.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  /// A grid of (cols+1) x (rows+1) vertices from `at(i, j)`, stitched into quads.
  template <class F>
  void grid(int cols, int rows, F at) {
    // The callback must add exactly one vertex per call, since the indices are computed from this
    // base and not from what it returns. With 24 columns a row holds 25 vertices, so (3, 1) is
    // base + 28.
    const uint32_t base = static_cast<uint32_t>(out_.vertices.size());
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= cols; ++i) at(i, j);
    const auto idx = [&](int i, int j) { return base + static_cast<uint32_t>(j * (cols + 1) + i); };
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i) quad(idx(i, j), idx(i + 1, j), idx(i + 1, j + 1), idx(i, j + 1));
  }
  // The first vertex seeds both limits, so a shape wholly above or below zero doesn't get zero
  // mixed in. A mesh with no vertices, such as a rounded box with all six sides open, reports 0
  // and 0.
  void finish() {
    float lo = 0.f, hi = 0.f;
    for (std::size_t i = 0; i < out_.vertices.size(); ++i) {
      const float y = out_.vertices[i].py;
      lo = i == 0 ? y : std::min(lo, y);
      hi = i == 0 ? y : std::max(hi, y);
    }
    out_.boundsMinY = lo;
    out_.boundsMaxY = hi;
  }

 private:
  Vec3 pos(uint32_t i) const { return {out_.vertices[i].px, out_.vertices[i].py, out_.vertices[i].pz}; }
  Vec3 nrm(uint32_t i) const { return {out_.vertices[i].nx, out_.vertices[i].ny, out_.vertices[i].nz}; }
  void push(uint32_t a, uint32_t b, uint32_t c) {
    out_.indices.push_back(a);
    out_.indices.push_back(b);
    out_.indices.push_back(c);
  }
  MeshData& out_;
};

// The six faces of a cube: normal, and the two in-face axes (u, v). The top face's v runs along +Z. In
// this order they are the bits of a rounded box's `open` sides: +Y 1, -Y 2, +X 4, -X 8, +Z 16, -Z 32.
struct Face {
  Vec3 n, u, v;
};
constexpr Face kFaces[6] = {
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

/// A box with edges rounded by `r` (r = 0: sharp). Each face is a grid whose outer cells bend round,
/// half way to the next face. The faces whose bit is set in `open` (kFaces' order) are left out.
void roundedBox(Builder& b, Vec3 size, float r, int seg, unsigned open = 0) {
  const Vec3 h = size * 0.5f;
  // The radius can't pass the smallest half extent, or opposite roundings would overlap: a box 0.1
  // high with radius 0.1 gets 0.05.
  r = std::clamp(r, 0.f, std::min({h.x, h.y, h.z}));
  if (r <= 0.f) seg = 0;
  // Coordinates across a face: the rounded strip in `seg` steps at each side, the flat middle in one.
  auto coords = [&](float half) {
    std::vector<float> c;
    if (seg == 0) return std::vector<float>{-half, half};
    // With half 0.5, radius 0.1 and 4 steps this gives -0.5, -0.475 up to -0.4, then 0.4 up to
    // 0.5: ten coordinates, nine cells. When the radius equals the half extent both strips meet at
    // 0, and the duplicate is removed so no empty cell remains.
    for (int i = 0; i <= seg; ++i) c.push_back(-half + r * static_cast<float>(i) / static_cast<float>(seg));
    for (int i = seg; i >= 0; --i) c.push_back(half - r * static_cast<float>(i) / static_cast<float>(seg));
    c.erase(std::unique(c.begin(), c.end(), [](float a, float bb) { return std::abs(a - bb) < 1e-6f; }),
            c.end());
    return c;
  };
  for (std::size_t k = 0; k < std::size(kFaces); ++k) {
    if (open & (1u << k)) continue;
    const Face& f = kFaces[k];
    const float hu = std::abs(glm::dot(h, f.u)), hv = std::abs(glm::dot(h, f.v)),
                hn = std::abs(glm::dot(h, f.n));
    const std::vector<float> cu = coords(hu), cv = coords(hv);
    const int cols = static_cast<int>(cu.size()) - 1, rows = static_cast<int>(cv.size()) - 1;
    b.grid(cols, rows, [&](int i, int j) {
      const float x = cu[static_cast<std::size_t>(i)], y = cv[static_cast<std::size_t>(j)];
      const Vec3 onFace = f.u * x + f.v * y + f.n * hn;
      // Clamping to the box shrunk by the radius finds the centre of the rounding. On a unit box
      // with radius 0.1, the top face's point (0.5, 0.5, 0) has inner point (0.4, 0.4, 0) and
      // moves to about (0.471, 0.471, 0), its normal at 45 degrees. The side face reaches the same
      // point, so the two meet without a gap. In the flat middle the offset is along the face
      // normal and the point stays put.
      const Vec3 inner = glm::clamp(onFace, -(h - Vec3(r)), h - Vec3(r));
      Vec3 d = onFace - inner;
      Vec3 p = onFace, n = f.n;
      if (r > 0.f && glm::length(d) > 0.f) {
        n = glm::normalize(d);
        p = inner + n * r;
      }
      // Texture coordinates use the position before bending, so they still span 0 to 1 across the
      // face.
      b.vertex(p, n, {(x + hu) / (2.f * hu), (y + hv) / (2.f * hv)});
    });
  }
}

/// A ring of `seg` points at height y; a cap facing `up` (+1 / -1) when `cap`.
void cylinderLike(Builder& b, float rBottom, float rTop, float yBottom, float yTop, int seg, bool capBottom,
                  bool capTop) {
  // The upward lean of the side normal: radius 0.5 narrowing to 0 over height 1 gives 0.5, a
  // normal of about 0.894 outwards and 0.447 up. The floor on the height avoids dividing by zero
  // when both rings share one height.
  const float slope = (rBottom - rTop) / std::max(yTop - yBottom, 1e-6f);
  b.grid(seg, 1, [&](int i, int j) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
    const float r = j == 0 ? rBottom : rTop;
    const float y = j == 0 ? yBottom : yTop;
    const Vec3 radial(std::sin(a), 0.f, std::cos(a));
    // A cone's tip has no radius: its normal still leans out like its side's.
    b.vertex(radial * r + Vec3(0, y, 0), glm::normalize(radial + Vec3(0, slope, 0)),
             {static_cast<float>(i) / static_cast<float>(seg), static_cast<float>(j)});
  });
  // Caps have vertices of their own because their normals differ from the side's at the same edge.
  // The fan runs the same way for both caps; tri turns the winding to suit the normal.
  auto cap = [&](float y, float r, float up) {
    const uint32_t centre = b.vertex({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
    uint32_t first = 0, prev = 0;
    for (int i = 0; i <= seg; ++i) {
      const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
      const uint32_t v = b.vertex({std::sin(a) * r, y, std::cos(a) * r}, {0, up, 0},
                                  {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
      if (i == 0)
        first = v;
      else
        b.tri(centre, prev, v);
      prev = v;
    }
    (void)first;
  };
  if (capBottom && rBottom > 0.f) cap(yBottom, rBottom, -1.f);
  if (capTop && rTop > 0.f) cap(yTop, rTop, 1.f);
}

/// Latitude-longitude surface between polar angles theta0..theta1 (0 = top), centred at (0, yCentre, 0).
void sphereBand(Builder& b, float radius, float yCentre, float theta0, float theta1, int rings, int seg,
                float v0, float v1) {
  // The first and last columns coincide in space but carry u 0 and 1, so the texture doesn't run
  // backwards across the seam. At a pole a whole row falls on one point and tri drops the empty
  // half of each quad.
  b.grid(seg, rings, [&](int i, int j) {
    const float t = theta0 + (theta1 - theta0) * static_cast<float>(j) / static_cast<float>(rings);
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
    const Vec3 n(std::sin(t) * std::sin(a), std::cos(t), std::sin(t) * std::cos(a));
    b.vertex(n * radius + Vec3(0, yCentre, 0), n,
             {static_cast<float>(i) / static_cast<float>(seg),
              v0 + (v1 - v0) * static_cast<float>(j) / static_cast<float>(rings)});
  });
}

/// An open dish: flat base, low wall, rim; inside and outside surfaces (the pan body, plates).
void pan(Builder& b, float radius, float depth, float wall, int seg) {
  wall = std::clamp(wall, 0.001f, radius * 0.5f);
  const float inner = radius - wall;
  // The floor is as thick as the wall but at most half the depth, so some inside wall remains: the
  // defaults give 0.04, while a depth of 0.05 gives 0.025.
  const float floorY = std::min(wall, depth * 0.5f);
  // Outside: bottom disc and wall.
  cylinderLike(b, radius * 0.92f, radius, 0.f, depth, seg, true, false);
  // Rim: a flat ring on top.
  b.grid(seg, 1, [&](int i, int j) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
    const float r = j == 0 ? inner : radius;
    b.vertex({std::sin(a) * r, depth, std::cos(a) * r}, {0, 1, 0},
             {static_cast<float>(i) / static_cast<float>(seg), static_cast<float>(j)});
  });
  // Inside wall, facing the centre.
  b.grid(seg, 1, [&](int i, int j) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
    const float r = j == 0 ? inner * 0.92f : inner;
    const float y = j == 0 ? floorY : depth;
    // The normal points at the axis and slightly up, which makes tri face this wall inwards,
    // unlike the outside one.
    b.vertex({std::sin(a) * r, y, std::cos(a) * r}, {-std::sin(a), 0.25f, -std::cos(a)},
             {static_cast<float>(i) / static_cast<float>(seg), static_cast<float>(j)});
  });
  // Inside floor.
  const uint32_t centre = b.vertex({0, floorY, 0}, {0, 1, 0}, {0.5f, 0.5f});
  uint32_t prev = 0;
  for (int i = 0; i <= seg; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
    // The same 0.92 factor as the foot of the inside wall, so floor and wall meet.
    const float r = inner * 0.92f;
    const uint32_t v = b.vertex({std::sin(a) * r, floorY, std::cos(a) * r}, {0, 1, 0},
                                {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    if (i > 0) b.tri(centre, prev, v);
    prev = v;
  }
}

}  // namespace

// Kept by hand alongside the branches of buildMesh: a shape added there needs its name here too.
const std::vector<std::string_view>& meshNames() {
  static const std::vector<std::string_view> names = {"box",   "roundedBox", "cylinder",   "disc",
                                                      "cone",  "sphere",     "hemisphere", "capsule",
                                                      "torus", "pan",        "quad",       "plane"};
  return names;
}

bool buildMesh(std::string_view name, const std::vector<float>& p, MeshData& out) {
  Builder b(out);
  bool known = true;
  if (name == "roundedBox") {
    const Vec3 size(positive(param(p, 0, 1), 1), positive(param(p, 1, 1), 1), positive(param(p, 2, 1), 1));
    // The radius skips positive(), so 0 or less is accepted and means sharp edges.
    roundedBox(b, size, param(p, 3, 0.1f), segmentsParam(p, 4, 4, 1, 16),
               static_cast<unsigned>(segmentsParam(p, 5, 0, 0, 63)));
  } else if (name == "cylinder" || name == "disc") {
    const bool disc = name == "disc";
    const float r = positive(param(p, 0, 0.5f), 0.5f);
    const float h = positive(param(p, 1, disc ? 0.05f : 1.f), disc ? 0.05f : 1.f);
    cylinderLike(b, r, r, -h * 0.5f, h * 0.5f, segmentsParam(p, 2, disc ? 32 : 24, 3, 256), true, true);
  } else if (name == "cone") {
    const float r = positive(param(p, 0, 0.5f), 0.5f), h = positive(param(p, 1, 1.f), 1.f);
    cylinderLike(b, r, 0.f, -h * 0.5f, h * 0.5f, segmentsParam(p, 2, 24, 3, 256), true, false);
  } else if (name == "sphere") {
    sphereBand(b, positive(param(p, 0, 0.5f), 0.5f), 0.f, 0.f, kPi, segmentsParam(p, 1, 12, 2, 128),
               segmentsParam(p, 2, 24, 3, 256), 1.f, 0.f);
  } else if (name == "hemisphere") {
    const float r = positive(param(p, 0, 0.5f), 0.5f);
    const int seg = segmentsParam(p, 2, 24, 3, 256);
    sphereBand(b, r, 0.f, 0.f, kPi * 0.5f, segmentsParam(p, 1, 6, 1, 64), seg, 1.f, 0.f);
    // Top and bottom share one height, so the side triangles have no area and are dropped, leaving
    // just the downward cap.
    cylinderLike(b, r, r, 0.f, 0.f, seg, true, false);
  } else if (name == "capsule") {
    const float r = positive(param(p, 0, 0.25f), 0.25f);
    // The height includes both round ends, so it is at least twice the radius. Radius 0.25 with
    // height 0.3 becomes 0.5, the half length is 0, and the two halves meet as a sphere with no
    // side.
    const float h = std::max(param(p, 1, 1.f), 2.f * r);
    const int seg = segmentsParam(p, 2, 16, 3, 256);
    const int rings = std::max(2, seg / 4);
    const float half = h * 0.5f - r;
    sphereBand(b, r, half, 0.f, kPi * 0.5f, rings, seg, 1.f, 0.75f);
    if (half > 0.f) cylinderLike(b, r, r, -half, half, seg, false, false);
    sphereBand(b, r, -half, kPi * 0.5f, kPi, rings, seg, 0.25f, 0.f);
  } else if (name == "torus") {
    const float R = positive(param(p, 0, 0.4f), 0.4f), t = positive(param(p, 1, 0.1f), 0.1f);
    const int seg = segmentsParam(p, 2, 24, 3, 256), tube = segmentsParam(p, 3, 12, 3, 128);
    b.grid(seg, tube, [&](int i, int j) {
      const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
      const float c = 2.f * kPi * static_cast<float>(j) / static_cast<float>(tube);
      const Vec3 radial(std::sin(a), 0.f, std::cos(a));
      // The tube angle starts at the outer edge and rises: with the defaults, 0 lies at radius 0.5
      // and a quarter turn at radius 0.4, height 0.1.
      const Vec3 n = radial * std::cos(c) + Vec3(0, std::sin(c), 0);
      b.vertex(radial * R + n * t, n,
               {static_cast<float>(i) / static_cast<float>(seg),
                static_cast<float>(j) / static_cast<float>(tube)});
    });
  } else if (name == "pan") {
    pan(b, positive(param(p, 0, 0.5f), 0.5f), positive(param(p, 1, 0.12f), 0.12f),
        positive(param(p, 2, 0.04f), 0.04f), segmentsParam(p, 3, 32, 6, 256));
  } else if (name == "quad") {
    const float w = positive(param(p, 0, 1), 1) * 0.5f, h = positive(param(p, 1, 1), 1) * 0.5f;
    b.grid(1, 1, [&](int i, int j) {
      b.vertex({i ? w : -w, j ? h : -h, 0.f}, {0, 0, -1}, {static_cast<float>(i), static_cast<float>(j)});
    });
  } else if (name == "plane") {
    const float w = positive(param(p, 0, 1), 1) * 0.5f, d = positive(param(p, 1, 1), 1) * 0.5f;
    b.grid(1, 1, [&](int i, int j) {
      b.vertex({i ? w : -w, 0.f, j ? d : -d}, {0, 1, 0}, {static_cast<float>(i), static_cast<float>(j)});
    });
  } else {
    // Box and unknown names share this branch; an unknown name ignores its parameters and gets a
    // unit box, so the caller has something to draw even on false.
    known = name == "box";
    const Vec3 size =
        known ? Vec3(positive(param(p, 0, 1), 1), positive(param(p, 1, 1), 1), positive(param(p, 2, 1), 1))
              : Vec3(1.f);
    roundedBox(b, size, 0.f, 0);
  }
  b.finish();
  return known;
}

}  // namespace platform::sdl
