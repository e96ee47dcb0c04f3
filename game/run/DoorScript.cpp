/*
 * The sign of heatValue picks which of two door bodies start() shows and labels. DoorTriggered
 * then lets a single routine through, and that routine tests the same sign to hide the matching
 * centre and label panel.
 */
#include "game/run/DoorScript.h"

#include <cstdio>

#include "platform/core/SceneObject.h"
#include "platform/routine/Routines.h"
#include "platform/ui/TextLabel.h"

namespace {
constexpr float kRoutineWait = 0.05f;

void hideLabelPanel(const platform::CompRef<platform::TextLabel>& label) {
  if (!label) return;
  // The parent goes inactive rather than the label, so whatever else sits on the panel disappears
  // with it. A label without a parent stays visible.
  if (platform::SceneObject* panel = label->object().parent()) panel->setActive(false);
}
}  // namespace

const platform::TypeInfo& DoorScript::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<DoorScript>("DoorScript")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(DoorScript, hotDoor)
                                             .SKILLET_FIELD(DoorScript, hotDoorCenter)
                                             .SKILLET_FIELD(DoorScript, hotDoorText)
                                             .SKILLET_FIELD(DoorScript, coldDoor)
                                             .SKILLET_FIELD(DoorScript, coldDoorCenter)
                                             .SKILLET_FIELD(DoorScript, coldDoorText)
                                             .SKILLET_FIELD(DoorScript, heatValue)
                                             .SKILLET_FIELD(DoorScript, isTriggered)
                                             .op("DoorTriggered", &DoorScript::DoorTriggered)
                                             .build();
  return info;
}

std::string DoorScript::FormatHeat(float value) {
  char digits[32];
  // %.7g drops trailing zeros, so 10 prints as "10" and not "10.00000". A negative value brings
  // its own minus, which is why only positive ones get a sign added below.
  std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(value));
  return (value > 0.f ? "+" : "") + std::string(digits) + "\u00B0C";
}

void DoorScript::start() {
  // Both bodies go off first, so the state saved in the scene doesn't matter and a value of 0
  // leaves neither showing.
  if (hotDoor) hotDoor->setActive(false);
  if (coldDoor) coldDoor->setActive(false);
  if (heatValue > 0.f) {
    if (hotDoor) hotDoor->setActive(true);
    if (hotDoorText) hotDoorText->text = FormatHeat(heatValue);
  } else if (heatValue < 0.f) {
    if (coldDoor) coldDoor->setActive(true);
    if (coldDoorText) coldDoorText->text = FormatHeat(heatValue);
  }
}

void DoorScript::DoorTriggered() {
  if (isTriggered) return;
  // Set before the routine starts, so a second touch during its wait is already refused.
  isTriggered = true;
  platform::startRoutine(*this, DoorRoutine());
}

platform::Routine DoorScript::DoorRoutine() {
  // The door body itself stays active; a value of 0 hides nothing.
  if (heatValue > 0.f) {
    if (hotDoorCenter) hotDoorCenter->setActive(false);
    hideLabelPanel(hotDoorText);
  } else if (heatValue < 0.f) {
    if (coldDoorCenter) coldDoorCenter->setActive(false);
    hideLabelPanel(coldDoorText);
  }
  co_await platform::wait(kRoutineWait);
}
