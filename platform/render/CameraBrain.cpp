/*
 * Once per Late stage, moves the virtual cameras that follow something, advances their noise,
 * picks the winner and writes its shaken pose to the main camera, eased from the old pose while a
 * blend runs. Virtual cameras are held by plain pointer, so disabling or destroying one must clear
 * it as the live camera.
 */
#include "platform/render/CameraBrain.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

CameraBrain::CameraBrain(Engine& engine) : engine_(engine) { cameras_.reserve(16); }

uint32_t CameraBrain::add(VirtualCamera* vcam) {
  cameras_.push_back(vcam);
  return nextSequence_++;
}

void CameraBrain::remove(VirtualCamera* vcam) {
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), vcam), cameras_.end());
  if (live_ == vcam) live_ = nullptr;
}

void CameraBrain::onComponentDestroyed(Component& c) {
  if (live_ == &c) live_ = nullptr;
}

// On equal priority the larger enable sequence wins, so the result does not depend on list order.
VirtualCamera* CameraBrain::choose() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : cameras_)
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->enableSequence() > best->enableSequence()))
      best = v;
  return best;
}

VirtualCamera* CameraBrain::liveCamera() const { return live_ ? live_ : choose(); }

void CameraBrain::onStage(FrameStage stage) {
  if (stage == FrameStage::Late) update(engine_.time().deltaTime);
}

void CameraBrain::update(float dt) {
  // Follow positions are set before the pose is read below, otherwise the main camera would trail
  // its target by a frame. Noise advances on cameras that are not live too.
  for (VirtualCamera* v : cameras_) {
    if (SceneObject* target = v->follow.get()) v->object().setPosition(target->position() + v->followOffset);
    v->advanceNoise(dt);
  }
  VirtualCamera* next = choose();
  Camera* cam = Camera::main();
  if (!next || !cam) {
    live_ = next;
    blending_ = false;
    return;
  }
  SceneObject& camObj = cam->object();
  if (next != live_) {
    // The first live camera cuts, having nothing to blend from. A switch during a blend starts
    // again from the main camera's present pose, so the picture does not jump.
    blending_ = live_ != nullptr && blendTime_ > 0.f;
    blendElapsed_ = 0.f;
    blendFromPosition_ = camObj.position();
    blendFromRotation_ = camObj.rotation();
    live_ = next;
  }
  SceneObject& v = live_->object();
  // A virtual camera on the camera's own object would feed its shake back into itself.
  if (&v == &camObj) return;
  const Quat baseRot = v.rotation();
  Vec3 pos = v.position() + baseRot * live_->noisePositionOffset();
  Quat rot = baseRot * live_->noiseRotationOffset();
  if (blending_) {
    blendElapsed_ += dt;
    // With a blend time of 2 and 0.5 seconds elapsed, t is 0.25 and e is about 0.16. The target
    // pose is read afresh each frame, so a moving virtual camera is still met exactly at t = 1.
    const float t = std::min(blendElapsed_ / blendTime_, 1.f);
    const float e = t * t * (3.f - 2.f * t);  // ease in and out
    pos = blendFromPosition_ + (pos - blendFromPosition_) * e;
    rot = glm::slerp(blendFromRotation_, rot, e);
    if (t >= 1.f) blending_ = false;
  }
  camObj.setPosition(pos);
  camObj.setRotation(rot);
}

}  // namespace platform
