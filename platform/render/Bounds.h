#pragma once
// Axis-aligned boxes and the view volume of a camera, for culling what a camera cannot see: a mesh's
// box in its own space is carried into world space by its object's world matrix (still an axis-aligned
// box, one that holds the turned one), and a box is out of view when it lies wholly beyond one plane of
// the volume.
#include "platform/core/Math.h"

namespace platform {

struct Bounds {
  Vec3 min{0.f};
  Vec3 max{0.f};

  Vec3 centre() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  /// The axis-aligned box holding this box carried by `m` (rotation, scale, translation; mirrored too).
  Bounds transformed(const Mat4& m) const;
};

/// The six planes of a view-projection matrix's clip volume (-w..w on every axis), pointing inwards.
struct Frustum {
  Vec4 planes[6];
  /// Planes of `viewProj` (the GL clip volume, depth -1..1).
  static Frustum of(const Mat4& viewProj);
  /// False when the box lies wholly outside one of the planes (it may still be outside in a corner).
  bool intersects(const Bounds& b) const;
};

}  // namespace platform
