/*
 * Computes the shake of a virtual camera and signs the camera on and off with the CameraBrain.
 * advanceNoise() moves one phase forward, and the two offset methods turn that phase into a
 * position and a rotation without changing it, so reading them again between steps gives the same
 * shake. The amplitudes and their gain are read at each call, so a change shows at once.
 */
#include "platform/render/VirtualCamera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CameraBrain.h"

namespace platform {

const TypeInfo& VirtualCamera::staticType() {
  static const TypeInfo info = TypeBuilder<VirtualCamera>("VirtualCamera")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(VirtualCamera, priority)
                                   .SKILLET_FIELD(VirtualCamera, follow)
                                   .SKILLET_FIELD(VirtualCamera, followOffset)
                                   .SKILLET_FIELD(VirtualCamera, amplitudeGain)
                                   .SKILLET_FIELD(VirtualCamera, frequencyGain)
                                   .SKILLET_FIELD(VirtualCamera, noisePositionAmplitude)
                                   .SKILLET_FIELD(VirtualCamera, noiseRotationAmplitude)
                                   .SKILLET_FIELD(VirtualCamera, noiseFrequency)
                                   .build();
  return info;
}

// noisePhase_ and enableSequence_ are not copied: the copy starts its shake at phase 0 and gets
// its own sequence number when enabled.
VirtualCamera::VirtualCamera(const VirtualCamera& o)
    : Component(o),
      priority(o.priority),
      follow(o.follow),
      followOffset(o.followOffset),
      amplitudeGain(o.amplitudeGain),
      frequencyGain(o.frequencyGain),
      noisePositionAmplitude(o.noisePositionAmplitude),
      noiseRotationAmplitude(o.noiseRotationAmplitude),
      noiseFrequency(o.noiseFrequency) {}

namespace {
// Smooth noise in [-1, 1]: two sines per channel at unrelated rates, so the shake never visibly repeats.
float wave(float phase, float a, float b, float offset) {
  constexpr float kTwoPi = 6.2831853f;
  // The sines peak at 1 and 0.5, so dividing by 1.5 keeps the sum within -1 and 1.
  return (std::sin(kTwoPi * (phase * a + offset)) + 0.5f * std::sin(kTwoPi * (phase * b + offset * 1.7f))) / 1.5f;
}
}  // namespace

Vec3 VirtualCamera::noisePositionOffset() const {
  if (amplitudeGain == 0.f) return {0, 0, 0};
  const Vec3 n{wave(noisePhase_, 1.00f, 2.31f, 0.13f), wave(noisePhase_, 0.87f, 2.73f, 0.41f),
               wave(noisePhase_, 1.13f, 1.97f, 0.67f)};
  return n * noisePositionAmplitude * amplitudeGain;
}

Quat VirtualCamera::noiseRotationOffset() const {
  if (amplitudeGain == 0.f) return {1, 0, 0, 0};
  const Vec3 n{wave(noisePhase_, 0.93f, 2.11f, 0.29f), wave(noisePhase_, 1.07f, 2.53f, 0.83f),
               wave(noisePhase_, 0.79f, 2.89f, 0.05f)};
  return quatFromEuler(n * noiseRotationAmplitude * amplitudeGain);
}

// A step of 0.5 s at gain 2 and frequency 1 adds one cycle. The rates passed to wave() have two
// decimals, so 1000 cycles of phase are whole turns for each sine (rate 2.31 gives 2310) and the
// wrap causes no visible jump.
void VirtualCamera::advanceNoise(float dt) {
  noisePhase_ += dt * frequencyGain * noiseFrequency;
  // Keep the phase small so float precision does not coarsen a long shake.
  if (noisePhase_ > 1000.f || noisePhase_ < -1000.f) noisePhase_ = std::fmod(noisePhase_, 1000.f);
}

void VirtualCamera::onEnable() { enableSequence_ = CameraBrain::of(object().engine()).add(this); }
void VirtualCamera::onDisable() { CameraBrain::of(object().engine()).remove(this); }

}  // namespace platform
