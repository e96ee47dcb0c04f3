/*
 * Builds the sphere collider's type description once, on the first call; later calls return the
 * same object, so references to it stay valid.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/SceneObject.h"

namespace platform {

const TypeInfo& SphereCollider::staticType() {
  static const TypeInfo info = TypeBuilder<SphereCollider>("SphereCollider")
                                   .base(Collider::staticType())
                                   .SKILLET_FIELD(SphereCollider, radius)
                                   .build();
  return info;
}

}  // namespace platform
