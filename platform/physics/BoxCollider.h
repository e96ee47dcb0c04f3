#pragma once
// An oriented box collider: `size` is the full edge length along the object's local axes, scaled by the
// object's lossy scale (absolute values; shear from rotated parents is ignored).
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
  SKILLET_COMPONENT(BoxCollider)
 public:
  Vec3 size{1, 1, 1};  ///< edge lengths in local units (at run time: setSize)
  void setSize(const Vec3& s) {
    size = s;
    volumeChanged();
  }

  ColliderShape shape() const override { return ColliderShape::Box; }
};

}  // namespace platform
