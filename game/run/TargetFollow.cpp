/*
 * Places this object at its target's position plus an offset in lateUpdate, after the frame's
 * ordinary updates have moved the target.
 */
#include "game/run/TargetFollow.h"

#include "platform/core/SceneObject.h"

namespace Reusable::CameraSc {

const platform::TypeInfo& TargetFollow::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<TargetFollow>("TargetFollow")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(TargetFollow, keepStartingYPosition)
                                             .SKILLET_FIELD(TargetFollow, followOffset)
                                             .SKILLET_FIELD(TargetFollow, followTarget)
                                             .SKILLET_FIELD(TargetFollow, startingYPosition)
                                             .build();
  return info;
}

void TargetFollow::start() { startingYPosition = object().position().y; }

void TargetFollow::lateUpdate() {
  if (!followTarget) return;
  const platform::Vec3 t = followTarget->position();
  // In this mode the Y part of followOffset has no effect, because the height recorded in start
  // replaces it.
  if (keepStartingYPosition)
    object().setPosition(platform::Vec3(t.x + followOffset.x, startingYPosition, t.z + followOffset.z));
  else
    object().setPosition(t + followOffset);
}

// The starting height is recorded only in start, so the snap uses the full offset even when
// keepStartingYPosition is set.
void TargetFollow::onValidate() {
  if (followTarget) object().setPosition(followTarget->position() + followOffset);
}

}  // namespace Reusable::CameraSc
