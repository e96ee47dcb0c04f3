#include "platform/render/Bounds.h"

#include <cmath>

namespace platform {

Bounds Bounds::transformed(const Mat4& m) const {
  const Vec3 c = centre(), e = extents();
  const Vec3 wc = Vec3(m * Vec4(c, 1.f));
  // Each world axis reaches as far as the box's half sizes along it, through the absolute matrix.
  Vec3 we(0.f);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) we[row] += std::abs(m[col][row]) * e[col];
  return {wc - we, wc + we};
}

Frustum Frustum::of(const Mat4& vp) {
  // Rows of the matrix (glm keeps columns): a point is inside where row3 +- rowN >= 0.
  const auto row = [&](int r) { return Vec4(vp[0][r], vp[1][r], vp[2][r], vp[3][r]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  f.planes[0] = r3 + r0;
  f.planes[1] = r3 - r0;
  f.planes[2] = r3 + r1;
  f.planes[3] = r3 - r1;
  f.planes[4] = r3 + r2;
  f.planes[5] = r3 - r2;
  return f;
}

bool Frustum::intersects(const Bounds& b) const {
  const Vec3 c = b.centre(), e = b.extents();
  for (const Vec4& p : planes) {
    const Vec3 n(p);
    // The box's corner furthest along the plane's normal.
    const float reach = std::abs(n.x) * e.x + std::abs(n.y) * e.y + std::abs(n.z) * e.z;
    if (glm::dot(n, c) + p.w + reach < 0.f) return false;
  }
  return true;
}

}  // namespace platform
