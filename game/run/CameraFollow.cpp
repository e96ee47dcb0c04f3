/*
 * Each late frame puts this object at its target plus dist: exactly on x, by a capped share of the
 * gap on y, and at its own z.
 */
#include "game/run/CameraFollow.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

const platform::TypeInfo& CameraFollow::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<CameraFollow>("CameraFollow")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(CameraFollow, isFollowing)
                                             .SKILLET_FIELD(CameraFollow, FollowObject)
                                             .SKILLET_FIELD(CameraFollow, dist)
                                             .SKILLET_FIELD(CameraFollow, lerpSpeed)
                                             .build();
  return info;
}

void CameraFollow::start() {
  // With no target here, dist keeps its preset value. A target swapped in later inherits the old
  // offset, because nothing measures it again.
  if (FollowObject) dist = object().position() - FollowObject->position();
}

// After the tweens of the frame, so a camera never lags one frame behind a tweened target.
void CameraFollow::lateUpdate() {
  if (!isFollowing || !FollowObject) return;
  const platform::Vec3 t = FollowObject->position();
  const platform::Vec3 p = object().position();
  // The cap stops a long frame from overshooting: at lerpSpeed 2, 0.1 s closes 0.2 of the gap,
  // while 0.6 s gives 1.2, cut to 1.
  const float blend = std::min(1.f, lerpSpeed * object().engine().time().deltaTime);
  object().setPosition(platform::Vec3(t.x + dist.x, p.y + (t.y + dist.y - p.y) * blend, p.z));
}
