#pragma once
// Singleton base for touch handling: touches are ignored for the first quarter second of the scene,
// and the first accepted touch announces level-started on the hub. Derived classes fill in the
// set-up and touch steps (and the per-frame step, update()).
#include "framework/singleton/NonPersistentSingleton.h"
#include "platform/core/Handle.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routines.h"

namespace Reusable::Interaction {

class TouchControl : public Singleton::NonPersistentSingleton<TouchControl> {
  SKILLET_COMPONENT(TouchControl)
 public:
  bool isTouched = false;                    ///< the screen is held (as reported by the touch steps)
  int touchCount = 0;                        ///< 0 until the first accepted touch, then 1
  float initialDelayToPreventInput = 0.25f;  ///< seconds after the first frame before touches count

  void start() override;
  /// Whether touches are accepted yet.
  bool isInteractionEnabled() const { return interactionEnabled; }

 protected:
  /// Called once before the first frame, after the delayed enabling has begun.
  virtual void Setup() {}
  /// A touch began: ignored until interaction is enabled; the first accepted one raises level-started.
  virtual void TouchDown();
  /// The touch ended (ignored until interaction is enabled).
  virtual void TouchUp();

  platform::CompRef<platform::Camera> cam;  ///< screen conversions; the main camera when not set

 private:
  void EnableInteraction();
  void DisableInteraction();
  platform::Routine DelayedEnable();

  bool interactionEnabled = false;
};

}  // namespace Reusable::Interaction
