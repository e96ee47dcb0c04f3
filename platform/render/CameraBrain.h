#pragma once
// Chooses which virtual camera drives the main camera: the enabled one with the highest priority, the
// most recently enabled among equals. In the Late stage (after the components' lateUpdate, so follow
// scripts have moved their cameras) it places followed virtual cameras, advances their noise and copies
// the live one's pose, shake added, onto the main camera. A switch of live camera cuts unless a blend
// time is set.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace platform {

class VirtualCamera;
class Camera;

class CameraBrain : public EngineSystem {
 public:
  SystemOrder order() const override;
  explicit CameraBrain(Engine& engine);
  static CameraBrain& of(Engine& engine) { return engine.system<CameraBrain>(); }
  static CameraBrain& get() { return of(Engine::current()); }

  /// The virtual camera driving the main camera now (as of the last Late stage, or chosen now when
  /// asked before any); nullptr when none is enabled.
  VirtualCamera* liveCamera() const;
  /// Seconds of an ease-in-out blend when the live camera changes; 0 (the default) cuts.
  void setBlendTime(float seconds) { blendTime_ = seconds > 0.f ? seconds : 0.f; }
  float blendTime() const { return blendTime_; }
  const std::vector<VirtualCamera*>& cameras() const { return cameras_; }

  /// Runs the brain's step now (the Late stage calls it every frame).
  void update(float dt);

  void onStage(FrameStage stage) override;
  void onComponentDestroyed(Component& c) override;

  // ---- registration (VirtualCamera::onEnable / onDisable) ----
  uint32_t add(VirtualCamera* vcam);
  void remove(VirtualCamera* vcam);

 private:
  VirtualCamera* choose() const;
  Engine& engine_;
  std::vector<VirtualCamera*> cameras_;
  uint32_t nextSequence_ = 1;
  float blendTime_ = 0.f;
  VirtualCamera* live_ = nullptr;
  // Blend in progress: from the main camera's pose at the switch towards the new live camera.
  float blendElapsed_ = 0.f;
  bool blending_ = false;
  Vec3 blendFromPosition_{0, 0, 0};
  Quat blendFromRotation_{1, 0, 0, 0};
};

}  // namespace platform
