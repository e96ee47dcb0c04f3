/*
 * Gates touches behind a short delay and turns the first accepted one into the hub's level-started
 * event. start() launches the DelayedEnable() routine, which waits and then sets
 * interactionEnabled; until then TouchDown() and TouchUp() change nothing. A game subscribed to
 * the hub, such as a tap game, therefore starts through this class without knowing it.
 */
#include "framework/interaction/TouchControl.h"

#include "framework/actions/GameFlowActions.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Interaction {

const platform::TypeInfo& TouchControl::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<TouchControl>("TouchControl")
          .base(platform::Component::staticType())
          .SKILLET_FIELD(TouchControl, cam)
          .SKILLET_FIELD(TouchControl, isTouched)
          .SKILLET_FIELD(TouchControl, interactionEnabled)
          .SKILLET_FIELD(TouchControl, touchCount)
          .SKILLET_FIELD(TouchControl, initialDelayToPreventInput)
          // A tap game binds its touch surface to these directly; a drag input overrides them.
          .op("TouchDown", &TouchControl::TouchDown)
          .op("TouchUp", &TouchControl::TouchUp)
          .build();
  return info;
}

void TouchControl::start() {
  if (!cam) cam = platform::Camera::main();
  EnableInteraction();
  Setup();
}

void TouchControl::EnableInteraction() {
  platform::startRoutine(*this, DelayedEnable());
}

void TouchControl::DisableInteraction() {
  interactionEnabled = false;
}

platform::Routine TouchControl::DelayedEnable() {
  // The wait suspends this routine alone, so start() goes on to Setup() while touches are still
  // refused.
  co_await platform::wait(initialDelayToPreventInput);
  interactionEnabled = true;
}

void TouchControl::TouchDown() {
  if (!interactionEnabled) return;
  isTouched = true;
  if (touchCount == 0) {
    // Counted before the event goes out, because the hub's handlers run synchronously; a touch
    // arriving from one of them cannot raise level-started twice.
    touchCount = 1;
    if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance())
      hub->LevelStarted();
    else
      platform::log::error("TouchControl on '" + object().path() +
                           "': no GameFlowActions in the scene; level-started not raised");
  }
}

void TouchControl::TouchUp() {
  if (interactionEnabled) isTouched = false;
}

}  // namespace Reusable::Interaction
