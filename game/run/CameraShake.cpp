/*
 * Shake raises two noise gains on the camera that start() found, and a delayed call by name to
 * StopNoise zeroes them again.
 */
#include "game/run/CameraShake.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/VirtualCamera.h"
#include "platform/routine/Routines.h"

const platform::TypeInfo& CameraShake::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<CameraShake>("CameraShake")
                                             .base(platform::Component::staticType())
                                             .op("StopNoise", &CameraShake::StopNoise)
                                             .build();
  return info;
}

void CameraShake::start() {
  vcam = getComponent<platform::VirtualCamera>();
  if (!vcam) platform::log::warning("CameraShake " + object().path() + ": no VirtualCamera on this object");
}

void CameraShake::Shake(float amplitudeGain, float frequencyGain, float stopTime) {
  // Before start() has run, or with no camera on the object, the gains are skipped but the stop is
  // still scheduled; StopNoise makes the same check.
  if (platform::VirtualCamera* cam = vcam.get()) {
    cam->amplitudeGain = amplitudeGain;
    cam->frequencyGain = frequencyGain;
  }
  // The string must match the op name registered in staticType, so rename both together.
  platform::invoke(*this, "StopNoise", stopTime);
}

void CameraShake::StopNoise() {
  if (platform::VirtualCamera* cam = vcam.get()) {
    cam->amplitudeGain = 0.f;
    cam->frequencyGain = 0.f;
  }
}
