#include "game/run/CameraFollow.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

const platform::TypeInfo& CameraFollow::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<CameraFollow>("CameraFollow")
                                             .base(platform::Component::staticType())
                                             .field("isFollowing", &CameraFollow::isFollowing)
                                             .field("FollowObject", &CameraFollow::FollowObject)
                                             .field("dist", &CameraFollow::dist)
                                             .field("lerpSpeed", &CameraFollow::lerpSpeed)
                                             .build();
  return info;
}

void CameraFollow::start() {
  if (FollowObject) dist = object().position() - FollowObject->position();
}

// After the tweens of the frame, so a camera never lags one frame behind a tweened target.
void CameraFollow::lateUpdate() {
  if (!isFollowing || !FollowObject) return;
  const platform::Vec3 t = FollowObject->position();
  const platform::Vec3 p = object().position();
  const float blend = std::min(1.f, lerpSpeed * object().engine().time().deltaTime);
  object().setPosition(platform::Vec3(t.x + dist.x, p.y + (t.y + dist.y - p.y) * blend, p.z));
}
