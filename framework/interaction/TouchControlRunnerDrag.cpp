/*
 * Turns a held pointer into a horizontal drag that accumulates over successive touches.
 * TouchDown() records where the pointer landed, update() feeds its position to SetOffset() each
 * frame while held, and TouchUp() keeps the result as the base of the next drag. Positions are
 * fractions of the view width with the centre taken as 0. The first accepted touch also raises
 * level-started on the hub.
 */
#include "framework/interaction/TouchControlRunnerDrag.h"

#include <algorithm>
#include <cmath>

#include "framework/actions/GameFlowActions.h"
#include "framework/singleton/LevelConfigBehaviour.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

namespace Reusable::Interaction {

const platform::TypeInfo& TouchControlRunnerDrag::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<TouchControlRunnerDrag>("TouchControlRunnerDrag")
          .base(platform::Component::staticType())
          .SKILLET_FIELD(TouchControlRunnerDrag, cam)
          .SKILLET_FIELD(TouchControlRunnerDrag, interactionEnabled)
          .SKILLET_FIELD(TouchControlRunnerDrag, touchCount)
          .SKILLET_FIELD(TouchControlRunnerDrag, initialDelayToPreventInput)
          .SKILLET_FIELD(TouchControlRunnerDrag, startingOffset)
          .SKILLET_FIELD(TouchControlRunnerDrag, lastOffset)
          .SKILLET_FIELD(TouchControlRunnerDrag, difference)
          .op("TouchDown", &TouchControlRunnerDrag::TouchDown)
          .op("TouchUp", &TouchControlRunnerDrag::TouchUp)
          .build();
  return info;
}

void TouchControlRunnerDrag::start() {
  if (!cam) cam = platform::Camera::main();
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance())
    hub->onLevelCreated.add<&TouchControlRunnerDrag::EnableInteraction>(*this);
  else
    platform::log::error("TouchControlRunnerDrag on '" + object().path() +
                         "': no GameFlowActions in the scene; level-created will not re-enable touches");
  // Starts the delay without waiting for level-created, which may have been raised before the
  // handler above was added.
  EnableInteraction();
}

void TouchControlRunnerDrag::EnableInteraction() {
  platform::startRoutine(*this, DelayedEnable());
}

void TouchControlRunnerDrag::DisableInteraction() {
  interactionEnabled = false;
}

platform::Routine TouchControlRunnerDrag::DelayedEnable() {
  co_await platform::wait(initialDelayToPreventInput);
  interactionEnabled = true;
}

void TouchControlRunnerDrag::TouchDown() {
  isTouched = true;
  if (!interactionEnabled) return;
  if (touchCount == 0) {
    touchCount = 1;
    if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance())
      hub->LevelStarted();
    else
      platform::log::error("TouchControlRunnerDrag on '" + object().path() +
                           "': no GameFlowActions in the scene; level-started not raised");
  }
  // Taking the landing point as origin keeps the drag from jumping: at touch-down the offset
  // equals startingOffset, so difference equals lastOffset.
  startingOffset = pointerViewportX() - 0.5f;
}

void TouchControlRunnerDrag::TouchUp() {
  isTouched = false;
  // Carries over the raw drag, not the scaled and limited value.
  if (interactionEnabled) lastOffset = difference;
}

void TouchControlRunnerDrag::update() {
  if (interactionEnabled && isTouched) SetOffset(pointerViewportX() - 0.5f);
}

void TouchControlRunnerDrag::SetOffset(float offset) {
  // For example, with 0.2 kept from before, a touch at 0.6 of the width (0.1) moved to 0.8 (0.3)
  // gives 0.2 - 0.1 + 0.3 = 0.4.
  difference = lastOffset - startingOffset + offset;
  const Singleton::LevelConfigBehaviour* config = Singleton::LevelConfigBehaviour::Instance();
  const DataRecords::RunnerTouchConfig* touchCfg = config ? config->runnerTouchCfg.get() : nullptr;
  if (!touchCfg) {
    if (!warnedNoConfig) {
      warnedNoConfig = true;
      platform::log::warning("TouchControlRunnerDrag on '" + object().path() +
                             "': no LevelConfigBehaviour with a runnerTouchCfg; the drag is not scaled");
    }
    // difference is already updated here, while clampedDifference keeps its previous value.
    return;
  }
  // std::clamp needs its lower bound not above the upper one, so a negative setting is made
  // positive. With sensitivity 10 and limit 3, a drag of 0.4 scales to 4 and is cut to 3.
  const float limit = std::abs(touchCfg->horizontalClampValue);
  clampedDifference = std::clamp(difference * touchCfg->sensitivity, -limit, limit);
}

float TouchControlRunnerDrag::pointerViewportX() const {
  const platform::Vec2 p = platform::Input::get().pointerPosition();
  const platform::Camera* c = cam.get();
  const int width = c ? c->pixelWidth() : platform::Input::get().screenWidth();
  // A width of zero yields the centre, which avoids the division and reads as offset 0.
  return width > 0 ? p.x / static_cast<float>(width) : 0.5f;
}

}  // namespace Reusable::Interaction
