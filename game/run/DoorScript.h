#pragma once
// A hot (positive value) or cold (negative value) door on the track. It shows its value ("+10°C",
// "-15°C"); a meal passing through it gets the value added to its cooking value (MealScript), and the
// door then hides its centre and label, once.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/routine/Routine.h"

namespace platform {
class TextLabel;
}

class DoorScript : public platform::Component {
  SKILLET_COMPONENT(DoorScript)
 public:
  platform::ObjectRef hotDoor;                         ///< body of the hot door, with the "HotDoor" trigger
  platform::ObjectRef hotDoorCenter;                   ///< hidden once a meal has passed
  platform::CompRef<platform::TextLabel> hotDoorText;  ///< value label; its parent panel hides once passed
  platform::ObjectRef coldDoor;                        ///< body of the cold door, with the "ColdDoor" trigger
  platform::ObjectRef coldDoorCenter;
  platform::CompRef<platform::TextLabel> coldDoorText;
  float heatValue = 0;       ///< edited: > 0 hot, < 0 cold, 0 shows no door
  bool isTriggered = false;  ///< the door's routine has run (it runs once)

  void start() override;
  /// A meal touched this door's trigger: the door's routine runs the first time only.
  void DoorTriggered();

  /// The label text of a door value: "+10°C", "-15°C", "+2.5°C" (general float form, 7 digits).
  static std::string FormatHeat(float value);

 private:
  platform::Routine DoorRoutine();
};
