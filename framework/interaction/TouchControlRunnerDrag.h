#pragma once
// Runner-style horizontal dragging. Starts like TouchControl (touches count a quarter second after
// the first frame; the first accepted one raises level-started) and, while the screen is held,
// follows the pointer's horizontal position. The drag is measured in viewport widths from the
// screen's centre and carries on from where the previous touch ended, so a drag from the centre to
// the right edge adds 0.5. The scene's UI calls TouchDown / TouchUp (e.g. from a TouchSurface).
#include "platform/core/Handle.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routines.h"

namespace Reusable::Interaction {

class TouchControlRunnerDrag : public platform::Component {
  SKILLET_COMPONENT(TouchControlRunnerDrag)
 public:
  platform::CompRef<platform::Camera> cam;   ///< screen conversions; the main camera when not set
  bool interactionEnabled = false;           ///< touches are accepted
  int touchCount = 0;                        ///< 0 until the first accepted touch, then 1
  float initialDelayToPreventInput = 0.25f;  ///< seconds before touches count
  float startingOffset = 0;                  ///< pointer at touch-down, viewport widths from the centre
  float lastOffset = 0;                      ///< the drag kept when the last touch ended
  float difference = 0;                      ///< the current drag, viewport widths
  /// difference x sensitivity, limited to +-horizontalClampValue of the runner touch configuration.
  /// Worked out every drag step for whoever wants to steer with it; nothing is moved by it here.
  float clampedDifference = 0;

  void start() override;
  void update() override;

  /// A touch began (called by the scene's UI).
  void TouchDown();
  /// The touch ended (called by the scene's UI).
  void TouchUp();
  bool isHeld() const { return isTouched; }

 private:
  void EnableInteraction();
  void DisableInteraction();
  void SetOffset(float offset);
  platform::Routine DelayedEnable();
  /// The pointer's horizontal viewport position (0 left edge .. 1 right edge).
  float pointerViewportX() const;

  bool isTouched = false;
  bool warnedNoConfig = false;
};

}  // namespace Reusable::Interaction
