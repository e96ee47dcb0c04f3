/*
 * Moves a tutorial hand along a row of waypoints, waits at the end, then starts over. start()
 * gathers what draws the hand and begins the first pass through StartTutorial. Each frame,
 * update() either runs the end delay or picks a target and steps towards it. The waypoint index
 * and shouldMove tie these steps together, and the delay timer leads back into StartTutorial.
 */
#include "framework/tutorial/TutorialHandSwipeAB.h"

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace Reusable::Tutorial {

const platform::TypeInfo& TutorialHandSwipeAB::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<TutorialHandSwipeAB>("TutorialHandSwipeAB")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(TutorialHandSwipeAB, movementSpeed)
                                             .SKILLET_FIELD(TutorialHandSwipeAB, delayBeforeRestart)
                                             .SKILLET_FIELD(TutorialHandSwipeAB, followOffset)
                                             .SKILLET_FIELD(TutorialHandSwipeAB, waypoints)
                                             .SKILLET_FIELD(TutorialHandSwipeAB, shouldMove)
                                             .op("StartTutorial", &TutorialHandSwipeAB::StartTutorial)
                                             .op("DisableTutorial", &TutorialHandSwipeAB::DisableTutorial)
                                             .build();
  return info;
}

namespace {
template <class T>
void addEnabled(const platform::SceneObject& hand, std::vector<platform::CompRef<platform::Component>>& out) {
  std::vector<T*> found;
  hand.getComponentsInChildren(found, true);
  // Parts that are switched off at this point are left out, so that showing the hand later does
  // not switch them on.
  for (T* c : found)
    if (c->enabled()) out.emplace_back(static_cast<platform::Component*>(c));
}
}  // namespace

void TutorialHandSwipeAB::start() {
  mr = getComponent<platform::MeshRenderer>();
  drawers_.clear();
  addEnabled<platform::MeshRenderer>(object(), drawers_);
  addEnabled<platform::Image>(object(), drawers_);
  addEnabled<platform::TextLabel>(object(), drawers_);
  // Hiding has to follow the gathering above: it disables the drawers, and addEnabled would then
  // skip them all. StartTutorial shows them again if the first waypoint exists.
  setShown(false);
  shouldMove = false;
  StartTutorial();
}

// On false, `out` keeps its earlier value, which SetTargetPosition relies on when a waypoint has
// gone.
bool TutorialHandSwipeAB::waypointPosition(int32_t i, platform::Vec3& out) const {
  if (i < 0 || static_cast<std::size_t>(i) >= waypoints.size()) return false;
  const platform::SceneObject* w = waypoints[static_cast<std::size_t>(i)].get();
  if (!w) return false;
  out = w->position();
  return true;
}

void TutorialHandSwipeAB::StartTutorial() {
  platform::Vec3 first{0.f};
  if (waypoints.empty() || !waypointPosition(0, first)) {
    platform::log::warning("Please provide waypoints to TutorialHand!");
    // Hidden and still; a restart at the end of a pass whose waypoints have gone ends the tutorial here
    // instead of asking again every frame.
    shouldMove = false;
    setShown(false);
    return;
  }
  object().setPosition(first + followOffset);
  waypointCount = static_cast<int32_t>(waypoints.size());
  // The hand already stands on waypoint 0, so the first one to head for is 1.
  currentWaypointIndex = 1;
  timer = 0.f;
  shouldMove = true;
  setShown(true);
}

void TutorialHandSwipeAB::setShown(bool shown) {
  // A drawer destroyed since start() leaves an empty reference, which is skipped.
  for (const platform::CompRef<platform::Component>& d : drawers_)
    if (d) d->setEnabled(shown);
}

// Switches off the whole object, unlike setShown, which only disables the parts that draw.
void TutorialHandSwipeAB::DisableTutorial() {
  shouldMove = false;
  object().setActive(false);
}

void TutorialHandSwipeAB::update() {
  if (!shouldMove) return;
  if (HasReachedLastWaypoint()) {
    // Waiting at the end; a restart places the hand on the first waypoint and it moves from next frame.
    ProcessDelayTimer();
    return;
  }
  SetTargetPosition();
  MoveToTargetPosition();
}

// The timer is zeroed by StartTutorial, so the wait is counted afresh on each pass. With a delay
// of 1 second and frames of 0.25, the fourth waiting frame restarts the hand.
void TutorialHandSwipeAB::ProcessDelayTimer() {
  timer += object().engine().time().deltaTime;
  if (timer >= delayBeforeRestart) StartTutorial();
}

// Reads the waypoint's position again every frame, so a waypoint that moves is followed. The order
// of the test matters: HasReachedTarget compares against the position just read.
void TutorialHandSwipeAB::SetTargetPosition() {
  // A waypoint that has gone from the scene is passed over.
  if (!waypointPosition(currentWaypointIndex, currentTargetPosition) || HasReachedTarget()) {
    ++currentWaypointIndex;
    // If the next waypoint is gone too, the old target stands for this frame and the next frame
    // steps past the gap; the index moves by at most one per frame.
    if (!HasReachedLastWaypoint()) waypointPosition(currentWaypointIndex, currentTargetPosition);
  }
}

void TutorialHandSwipeAB::MoveToTargetPosition() {
  // The index may have just run off the end in SetTargetPosition, leaving no new target to move
  // to.
  if (HasReachedLastWaypoint()) return;
  const platform::Vec3 here = object().position();
  const platform::Vec3 to = currentTargetPosition + followOffset;
  const platform::Vec3 delta = to - here;
  const float distance = glm::length(delta);
  const float step = movementSpeed * object().engine().time().deltaTime;
  // Lands exactly on the target when it is within one step, so the hand cannot overshoot. With
  // speed 3 and a frame of 0.5 the step is 1.5: a target 2 away is approached by 0.75 of the gap,
  // one 1 away is reached. The second test keeps a zero distance out of the division even if the
  // step is negative.
  object().setPosition(distance <= step || distance <= 0.f ? to : here + delta * (step / distance));
}

bool TutorialHandSwipeAB::HasReachedTarget() const {
  const platform::Vec3 d = object().position() - (currentTargetPosition + followOffset);
  // Compares squared lengths, which saves a square root; the limit is therefore squared as well,
  // so a radius of 0.5 would be written as 0.25.
  return glm::dot(d, d) < kReachedSquaredDistance;
}

}  // namespace Reusable::Tutorial
