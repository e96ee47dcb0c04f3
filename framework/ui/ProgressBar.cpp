/*
 * Drives a slider towards a target progress and recolours a marker when the level is completed.
 * SetProgress and IncrementProgress change only the target; update moves the slider a little each
 * frame until it gets there. The size of one increment is worked out in start from goalCount, so
 * increments depend on start having run. The completion event of the GameFlowActions hub is
 * subscribed in start and released in onDestroy.
 */
#include "framework/ui/ProgressBar.h"

#include <string>

#include "framework/actions/GameFlowActions.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Reusable::UI {

namespace {
// FillNextLevelBar is overloaded, so its bare address is ambiguous. These typed constants pick one
// overload each: the event needs the one taking a level type, the named operation the one without
// arguments.
constexpr void (ProgressBar::*kOnCompleted)(Enumeration::LevelType) = &ProgressBar::FillNextLevelBar;
constexpr void (ProgressBar::*kFill)() = &ProgressBar::FillNextLevelBar;
}  // namespace

const platform::TypeInfo& ProgressBar::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<ProgressBar>("ProgressBar")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(ProgressBar, goalCount)
                                             .SKILLET_FIELD(ProgressBar, fillSpeed)
                                             .SKILLET_FIELD(ProgressBar, barForegroundColor)
                                             .SKILLET_FIELD(ProgressBar, nextLevelBgImage)
                                             .SKILLET_FIELD(ProgressBar, slider)
                                             .SKILLET_FIELD(ProgressBar, percentIncreasePerItem)
                                             .SKILLET_FIELD(ProgressBar, targetProgress)
                                             .op("FillNextLevelBar", kFill)
                                             .build();
  return info;
}

void ProgressBar::start() {
  if (goalCount >= 1) {
    // A goalCount of 8 makes each item worth 0.125 of the bar.
    percentIncreasePerItem = 1.f / static_cast<float>(goalCount);
  } else {
    // 1 / 0 would make every increment infinite (or NaN for an increment of 0).
    platform::log::warning("ProgressBar on '" + object().path() + "': goalCount is " + std::to_string(goalCount) +
                           ", it must be at least 1; increments leave the bar as it is");
    percentIncreasePerItem = 0.f;
  }
  // Only the slider is zeroed. A targetProgress set beforehand survives and is filled towards from
  // the first update.
  if (platform::Slider* s = slider.get()) s->setValue(0.f);
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance())
    hub->onLevelCompleted.add<kOnCompleted>(*this);
}

// The slider only ever grows: lowering the target stops it where it is instead of moving it back.
// At the default speed of 0.625, going from 0 to 0.25 takes 0.4 s.
void ProgressBar::update() {
  platform::Slider* s = slider.get();
  if (!s) return;
  // No clamp to the target: the bar may pass it by less than one frame's growth.
  if (s->value() < targetProgress) s->setValue(s->value() + fillSpeed * object().engine().time().deltaTime);
}

// Must name the same overload constant as start, so that the handler added there is the one
// removed.
void ProgressBar::onDestroy() {
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance())
    hub->onLevelCompleted.remove<kOnCompleted>(*this);
}

void ProgressBar::SetProgress(float newProgress) { targetProgress = newProgress; }

// Adds to the target without clamping: with a goalCount of 8, two items raise it by 0.25, and a
// ninth item would take it to 1.125. A negative amount lowers it.
void ProgressBar::IncrementProgress(int incrementAmount) {
  targetProgress += percentIncreasePerItem * static_cast<float>(incrementAmount);
}

void ProgressBar::FillNextLevelBar(Enumeration::LevelType) { FillNextLevelBar(); }

void ProgressBar::FillNextLevelBar() {
  // Replaces the marker's whole colour, alpha included, so calling it again changes nothing
  // further.
  if (platform::Image* marker = nextLevelBgImage.get()) marker->color = barForegroundColor;
}

}  // namespace Reusable::UI
