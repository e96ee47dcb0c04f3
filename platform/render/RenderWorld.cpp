#include "platform/render/RenderWorld.h"

#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace platform {

RenderWorld::RenderWorld(Engine& engine) : engine_(engine) {
  cameras_.reserve(8);
  renderers_.reserve(1024);
  particles_.reserve(64);
  animators_.reserve(16);
}

void RenderWorld::setScreenSize(int widthPixels, int heightPixels) {
  screenWidth_ = widthPixels > 0 ? widthPixels : 1;
  screenHeight_ = heightPixels > 0 ? heightPixels : 1;
}

void RenderWorld::add(MeshRenderer* r) {
  if (r->worldIndex_ >= 0) return;
  r->worldIndex_ = static_cast<int32_t>(renderers_.size());
  renderers_.push_back(r);
}

void RenderWorld::remove(MeshRenderer* r) {
  if (r->worldIndex_ < 0) return;
  renderers_[static_cast<std::size_t>(r->worldIndex_)] = nullptr;
  r->worldIndex_ = -1;
  ++rendererHoles_;
  // Many holes and nobody reading: close up now, so the list never grows without bound.
  if (rendererHoles_ > 4096 && rendererHoles_ * 2 > renderers_.size()) compactRenderers();
}

void RenderWorld::compactRenderers() const {
  std::size_t out = 0;
  for (MeshRenderer* r : renderers_) {
    if (!r) continue;
    r->worldIndex_ = static_cast<int32_t>(out);
    renderers_[out++] = r;
  }
  renderers_.resize(out);
  rendererHoles_ = 0;
}

void RenderWorld::onStage(FrameStage stage) {
  const float dt = engine_.time().deltaTime;
  // Index loops: an animation event or a disabled effect may change the lists while they are stepped.
  if (stage == FrameStage::Update) {
    for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->advance(dt);
  } else if (stage == FrameStage::Late) {
    for (std::size_t i = 0; i < particles_.size(); ++i) particles_[i]->simulate(dt);
  }
}

}  // namespace platform
