/*
 * Describes the box collider to the type system: the fields of Collider plus its own `size`, built
 * once on the first call.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/SceneObject.h"

namespace platform {

const TypeInfo& BoxCollider::staticType() {
  static const TypeInfo info = TypeBuilder<BoxCollider>("BoxCollider")
                                   .base(Collider::staticType())
                                   .SKILLET_FIELD(BoxCollider, size)
                                   .build();
  return info;
}

}  // namespace platform
