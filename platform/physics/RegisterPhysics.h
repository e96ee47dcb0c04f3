#pragma once

namespace platform {

/// Adds BoxCollider, SphereCollider and Body to TypeRegistry::global() (twice is harmless). The abstract
/// Collider base is not added: content cannot create one.
void registerPhysicsComponents();

}  // namespace platform
