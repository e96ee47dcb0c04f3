#pragma once
// A virtual camera: a candidate view for the main camera. The camera brain lets the enabled virtual
// camera with the highest priority drive the main camera (raising a camera's priority to 15 hands it
// the view). With a follow target, the virtual camera's object is kept at the target's world position
// plus followOffset. Its noise module shakes the view: amplitudeGain scales the noise profile's sizes,
// frequencyGain its speed; with both gains at 0 there is no shake. The noise moves only the main camera,
// never the virtual camera's own object.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace platform {

class VirtualCamera : public Component {
  SKILLET_COMPONENT(VirtualCamera)

 public:
  VirtualCamera() = default;
  VirtualCamera(const VirtualCamera& other);

  int priority = 10;
  ObjectRef follow;
  /// World offset from the follow target.
  Vec3 followOffset{0, 0, 0};
  /// Noise module gains (0 = still).
  float amplitudeGain = 0.f;
  float frequencyGain = 0.f;
  /// Noise profile: shake size at gain 1, world units along the camera's own axes.
  Vec3 noisePositionAmplitude{0.1f, 0.1f, 0.1f};
  /// Noise profile: shake size at gain 1, degrees about the camera's own axes (Euler order).
  Vec3 noiseRotationAmplitude{1.f, 1.f, 1.f};
  /// Noise profile: speed at gain 1, cycles per second.
  float noiseFrequency = 1.f;

  /// Position offset of the shake now, in the camera's own axes.
  Vec3 noisePositionOffset() const;
  /// Rotation of the shake now, applied after the camera's own rotation.
  Quat noiseRotationOffset() const;
  /// Advances the noise by `dt` seconds (the brain calls it in the Late stage).
  void advanceNoise(float dt);

  /// Order in which virtual cameras became enabled (ties of priority go to the latest).
  uint32_t enableSequence() const { return enableSequence_; }

  void onEnable() override;
  void onDisable() override;

 private:
  float noisePhase_ = 0.f;  ///< noise time in profile cycles
  uint32_t enableSequence_ = 0;
};

}  // namespace platform
