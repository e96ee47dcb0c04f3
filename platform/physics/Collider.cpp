/*
 * Ties a collider's life to the physics world: enabling joins it, disabling parks it, and
 * destruction removes it. Calls through `physics_` are skipped while it is null.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/Physics.h"

namespace platform {

Collider::Collider() = default;

// Leaves `physics_` out of the copy, so the new collider does not inherit the original's link to
// the world.
Collider::Collider(const Collider& other)
    : Component(other), center(other.center), isTrigger(other.isTrigger) {}

Collider::~Collider() {
  if (physics_) physics_->removeFromWorld(*this);
}

const TypeInfo& Collider::staticType() {
  static const TypeInfo info = TypeBuilder<Collider>("Collider")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(Collider, center)
                                   .SKILLET_FIELD(Collider, isTrigger)
                                   .build();
  return info;
}

void Collider::volumeChanged() {
  if (physics_) physics_->volumeChanged(*this);
}

void Collider::onEnable() {
  Physics::of(object().engine()).join(*this);
}

void Collider::onDisable() {
  if (physics_) physics_->park(*this);
}

}  // namespace platform
