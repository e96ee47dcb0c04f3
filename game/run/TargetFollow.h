#pragma once
// Keeps this object at a fixed world offset from a target, optionally at its starting height.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace Reusable::CameraSc {

class TargetFollow : public platform::Component {
  SKILLET_COMPONENT(TargetFollow)
 public:
  bool keepStartingYPosition = false;    ///< keep the world Y this object had before its first frame
  platform::Vec3 followOffset{0, 0, 0};  ///< world offset from the target
  platform::ObjectRef followTarget;      ///< the target
  float startingYPosition = 0;           ///< world Y taken before the first frame

  void start() override;
  void lateUpdate() override;
  /// Edited in the editor: snap to the target at once (target + offset).
  void onValidate() override;
};

}  // namespace Reusable::CameraSc
