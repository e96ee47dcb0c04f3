/*
 * Puts the type descriptions of six render components, ModelPicture among them, into the global
 * registry; a new render component needs its own line in registerRenderComponents() to be added
 * with them.
 */
#include "platform/render/RenderComponents.h"

#include "platform/core/Reflect.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelPicture.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

void registerRenderComponents() {
  TypeRegistry& r = TypeRegistry::global();
  r.add(Camera::staticType());
  r.add(MeshRenderer::staticType());
  r.add(ParticleEffect::staticType());
  r.add(Animator::staticType());
  r.add(VirtualCamera::staticType());
  r.add(ModelPicture::staticType());
}

}  // namespace platform
