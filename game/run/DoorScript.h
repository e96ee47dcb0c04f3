#pragma once
// A hot or cold door on the track. It adds its value to a passing meal's cooking value (a hot door a
// positive one, a cold door a negative one: "+10°C", "-15°C"), or, set to multiply, multiplies the value
// by it ("×0.5" halves it; a factor above 1 is a hot door). The meal applies it (MealScript, with
// CookingRules' DoorEffect); the door then hides its centre and label, once.
#include <string>

#include "game/run/CookingRules.h"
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
  float heatValue = 0;  ///< edited: > 0 hot, < 0 cold, 0 shows no door (to add); the factor (to multiply)
  DoorEffectKind heatEffect = DoorEffectKind::add;  ///< edited: what heatValue does to a passing meal
  bool isTriggered = false;                         ///< the door's routine has run (it runs once)

  void start() override;
  /// A meal touched this door's trigger: the door's routine runs the first time only.
  void DoorTriggered();

  /// What a passing meal's cooking value gets from this door.
  DoorEffect effect() const { return DoorEffect{heatEffect, heatValue}; }

  /// The label text of a door value: "+10°C", "-15°C", "+2.5°C" (general float form, 7 digits).
  static std::string FormatHeat(float value);

 private:
  platform::Routine DoorRoutine();
};
