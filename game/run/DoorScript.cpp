#include "game/run/DoorScript.h"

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
                                             .SKILLET_FIELD(DoorScript, heatEffect)
                                             .SKILLET_FIELD(DoorScript, isTriggered)
                                             .op("DoorTriggered", &DoorScript::DoorTriggered)
                                             .build();
  return info;
}

std::string DoorScript::FormatHeat(float value) {
  return DoorEffect{DoorEffectKind::add, value}.sign();
}

void DoorScript::start() {
  if (hotDoor) hotDoor->setActive(false);
  if (coldDoor) coldDoor->setActive(false);
  const DoorEffect e = effect();
  if (!e.shown()) return;
  if (e.hot()) {
    if (hotDoor) hotDoor->setActive(true);
    if (hotDoorText) hotDoorText->text = e.sign();
  } else {
    if (coldDoor) coldDoor->setActive(true);
    if (coldDoorText) coldDoorText->text = e.sign();
  }
}

void DoorScript::DoorTriggered() {
  if (isTriggered) return;
  // Set before the routine starts, so a second touch during its wait is already refused.
  isTriggered = true;
  platform::startRoutine(*this, DoorRoutine());
}

platform::Routine DoorScript::DoorRoutine() {
  const DoorEffect e = effect();
  if (e.shown() && e.hot()) {
    if (hotDoorCenter) hotDoorCenter->setActive(false);
    hideLabelPanel(hotDoorText);
  } else if (e.shown()) {
    if (coldDoorCenter) coldDoorCenter->setActive(false);
    hideLabelPanel(coldDoorText);
  }
  co_await platform::wait(kRoutineWait);
}
