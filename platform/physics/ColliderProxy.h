#pragma once
// Bullet's side of a collider (private to platform/physics): the collision object and its shape. Both
// shapes live in the proxy so a collider never reallocates when its size changes.
#include <btBulletCollisionCommon.h>

namespace platform::detail {

struct ColliderProxy {
  btCollisionObject object;
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape sphere{0.5f};
  bool inTriggers = false;  ///< in the triggers' world (else the solids')

  ColliderProxy() {
    // No rounding margin: box half extents are exactly the collider's, so entries happen where the
    // volumes meet, not 0.04 units early.
    box.setMargin(0.f);
  }
  BT_DECLARE_ALIGNED_ALLOCATOR();
};

}  // namespace platform::detail
