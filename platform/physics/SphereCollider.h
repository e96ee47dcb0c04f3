#pragma once
// A sphere collider: `radius` in local units, scaled by the largest absolute component of the object's
// lossy scale (a sphere stays a sphere under non-uniform scale).
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
  SKILLET_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;  ///< local units (at run time: setRadius)
  void setRadius(float r) {
    radius = r;
    volumeChanged();
  }

  ColliderShape shape() const override { return ColliderShape::Sphere; }
};

}  // namespace platform
