/*
 * Resolves the material a renderer draws with and lists the renderer in RenderWorld between
 * onEnable and onDisable. The shared material is looked up by name and cached; an own instance,
 * once made, wins until setSharedMaterial drops it.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderWorld.h"

namespace platform {

const TypeInfo& MeshRenderer::staticType() {
  static const TypeInfo info = TypeBuilder<MeshRenderer>("MeshRenderer")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(MeshRenderer, mesh)
                                   .SKILLET_FIELD(MeshRenderer, meshParams)
                                   .field("material", &MeshRenderer::materialName)
                                   .build();
  return info;
}

// Leaves worldIndex_ at -1: with a copied index of 0 or more, RenderWorld::add would take the copy
// for already listed and skip it.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      mesh(other.mesh),
      meshParams(other.meshParams),
      materialName(other.materialName),
      instance_(other.instance_) {}

Material& MeshRenderer::sharedMaterial() {
  // materialName is public and can change without a setter, so the cached pointer counts only for
  // the name it was resolved from.
  if (!shared_ || sharedName_ != materialName) {
    shared_ = &MaterialLibrary::of(object().engine()).shared(materialName);
    sharedName_ = materialName;
  }
  return *shared_;
}

Material& MeshRenderer::makeInstance() {
  instance_.emplace(sharedMaterial());
  instance_->setName(sharedMaterial().name() + " (Instance)");
  return *instance_;
}

void MeshRenderer::setSharedMaterial(std::string name) {
  materialName = std::move(name);
  // Destroys the instance, so references obtained from material() must not outlive this call.
  instance_.reset();
}

void MeshRenderer::setMaterial(const Material& m) {
  instance_.emplace(m);
}

const Material& MeshRenderer::renderMaterial() {
  return instance_ ? *instance_ : sharedMaterial();
}

void MeshRenderer::onEnable() {
  RenderWorld::of(object().engine()).add(this);
}
void MeshRenderer::onDisable() {
  RenderWorld::of(object().engine()).remove(this);
}

}  // namespace platform
