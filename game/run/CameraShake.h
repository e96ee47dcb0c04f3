#pragma once
// Shakes the virtual camera on this object for a while through its noise gains. Placed and bound in the
// scene; no game code calls it.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace platform {
class VirtualCamera;
}

class CameraShake : public platform::Component {
  SKILLET_COMPONENT(CameraShake)
 public:
  /// The virtual camera on this object, fetched before the first frame. Its noise module (amplitude and
  /// frequency gains) is part of the engine's virtual camera, so it is reached through it.
  platform::CompRef<platform::VirtualCamera> vcam;

  void start() override;
  /// Sets the noise gains and schedules "StopNoise" after stopTime seconds. Every call schedules its own
  /// stop, so the first stop of two overlapping shakes ends both.
  void Shake(float amplitudeGain, float frequencyGain, float stopTime);

 private:
  /// Delayed call "StopNoise": both gains back to 0.
  void StopNoise();
};
