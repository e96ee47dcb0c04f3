#pragma once
// Follows a target: sideways at once, vertically with smoothing, never along Z. The finish area's money
// camera uses it while the money stack rises.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class CameraFollow : public platform::Component {
  SKILLET_COMPONENT(CameraFollow)
 public:
  bool isFollowing = true;         ///< while false nothing moves
  platform::ObjectRef FollowObject;  ///< the target; may be replaced at any time
  platform::Vec3 dist{0, 0, 0};    ///< offset from the target, measured once before the first frame
  float lerpSpeed = 2;             ///< vertical smoothing, per second

  void start() override;
  void lateUpdate() override;
};
