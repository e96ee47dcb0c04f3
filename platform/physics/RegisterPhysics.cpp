/*
 * Nothing here runs at program start: the physics component types enter the global registry when
 * the function below is called.
 */
#include "platform/physics/RegisterPhysics.h"

#include "platform/core/Reflect.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

void registerPhysicsComponents() {
  TypeRegistry& r = TypeRegistry::global();
  r.add(BoxCollider::staticType());
  r.add(SphereCollider::staticType());
  r.add(Body::staticType());
}

}  // namespace platform
