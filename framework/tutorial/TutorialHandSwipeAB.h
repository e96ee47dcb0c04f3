#pragma once
// The tutorial hand: shows the swipe by moving the hand model from the first waypoint to the last at
// movementSpeed units per second, waiting delayBeforeRestart seconds at the end, jumping back to the
// first waypoint and going again, until it is switched off. The waypoints are read at every restart, so
// waypoints that move with the scene are followed.
//
// Whatever draws the hand (a mesh renderer, a UI image or label, on the hand's object or below it) is
// hidden while the tutorial does not run and shown while it does; what the scene had switched off stays off.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace Reusable::Tutorial {

class TutorialHandSwipeAB : public platform::Component {
  SKILLET_COMPONENT(TutorialHandSwipeAB)
 public:
  /// Squared distance (world units^2) below which the hand counts as on its waypoint.
  static constexpr float kReachedSquaredDistance = 0.02f;

  float movementSpeed = 5.f;                     ///< world units per second along the path
  float delayBeforeRestart = 2.5f;               ///< seconds at the end of the path before the next pass
  platform::Vec3 followOffset{0.f};              ///< added to every waypoint's world position
  std::vector<platform::ObjectRef> waypoints;    ///< the path, in order
  bool shouldMove = false;                       ///< the hand is running
  platform::CompRef<platform::MeshRenderer> mr;  ///< the hand's renderer, shown while the tutorial runs
  int32_t waypointCount = 0;                     ///< waypoints of the current pass
  int32_t currentWaypointIndex = 0;  ///< the waypoint headed for; waypointCount at the end of the path
  float timer = 0.f;                 ///< seconds waited at the end of the path
  platform::Vec3 currentTargetPosition{0.f};  ///< world position of that waypoint, without the offset

  void start() override;
  void update() override;

  /// (Re)starts the pass from the first waypoint and shows the hand.
  void StartTutorial();
  /// Stops the hand and switches its object off.
  void DisableTutorial();

 private:
  void ProcessDelayTimer();
  void SetTargetPosition();
  void MoveToTargetPosition();
  bool HasReachedTarget() const;
  bool HasReachedLastWaypoint() const { return currentWaypointIndex == waypointCount; }
  /// World position of waypoint i; false when that waypoint is gone.
  bool waypointPosition(int32_t i, platform::Vec3& out) const;
  /// Shows or hides everything that draws the hand.
  void setShown(bool shown);

  std::vector<platform::CompRef<platform::Component>> drawers_;  ///< enabled when the tutorial began
};

}  // namespace Reusable::Tutorial
