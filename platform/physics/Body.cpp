/*
 * Tells Physics to refresh which of the object's colliders count as moving whenever a Body is
 * enabled or disabled.
 */
#include "platform/physics/Body.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace platform {

const TypeInfo& Body::staticType() {
  static const TypeInfo info = TypeBuilder<Body>("Body").base(Component::staticType()).build();
  return info;
}

void Body::onEnable() {
  Physics::of(object().engine()).refreshMoving(object(), nullptr);
}

void Body::onDisable() {
  // Passes itself along on the way out, and does nothing without a Physics system.
  if (Physics* p = object().engine().findSystem<Physics>()) p->refreshMoving(object(), this);
}

}  // namespace platform
