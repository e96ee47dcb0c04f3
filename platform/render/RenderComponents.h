#pragma once
// Registration of the render model's components with the type registry (scene files name them).

namespace platform {

/// Adds Camera, MeshRenderer, ParticleEffect, Animator and VirtualCamera to TypeRegistry::global().
/// Safe to call more than once.
void registerRenderComponents();

}  // namespace platform
