#pragma once
// What the autoplayer sees of a level's track: the doors with what their signs say they do and the lane
// they stand in, the deposit areas, the finish line and the fork hands of the final stretch. Read once
// when the run begins (the track does not move; the cook does).
#include <cstdint>
#include <vector>

#include "game/run/CookingRules.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class DoorScript;
namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace app::autoplay {

/// World-space box of a trigger (rotation ignored): x from x0 to x1, z from z0 to z1.
struct TrackBox {
  float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
  float zMid() const { return (z0 + z1) * 0.5f; }
};

struct TrackDoor {
  platform::CompRef<DoorScript> door;
  platform::ObjectRef labelPanel;  ///< the panel of the value label, hidden once a meal has passed
  DoorEffect effect;               ///< what the door does (its DoorScript, which its sign shows)
  TrackBox box;                    ///< its trigger
  bool passed = false;             ///< a meal went through it (its label panel went away)
  bool inLeftLane() const { return box.x0 < 0.f; }
  bool inRightLane() const { return box.x1 > 0.f; }
};

struct TrackHand {
  platform::ObjectRef hand;
  TrackBox box;  ///< its trigger (the side it steals from is the side of the hand itself)
  int side = 1;  ///< +1 right, -1 left
};

struct TrackView {
  std::vector<TrackDoor> doors;  ///< by z
  std::vector<float> depositZ;   ///< the near edge of each deposit area's trigger, ascending
  std::vector<float> newMealZ;   ///< where the next raw meal drops in, ascending
  std::vector<TrackHand> hands;  ///< by z
  float finishZ = 0.f;           ///< near edge of the finish line (0 when none was seen)
  platform::ObjectRef finish;    ///< the finish line's trigger object (it goes away when met)

  /// Reads the active track of the scene. Allocates (called once per level, when the run begins).
  void scan(platform::Engine& engine);
  void clear();
  /// Marks the doors whose label panel has gone; returns how many changed, applying their effects to
  /// `value` as the meal does. A frame in which no object of the scanned engine went inactive or away
  /// costs nothing.
  int notePassedDoors(float& value);
  /// The first deposit area at or after world z (a large number when none is left).
  float nextDepositAfter(float z) const;

 private:
  const platform::Engine* engine_ = nullptr;  ///< the engine scanned
  uint64_t seenChanges_ = 0;                  ///< its hierarchy changes as of the last look at the doors
};

/// The world box of the first collider on `obj` (rotation ignored); false when it has none.
bool colliderBox(const platform::SceneObject& obj, TrackBox& out);

}  // namespace app::autoplay
