/*
 * Chooses the haptics and analytics implementation afresh on each call, so a changed setting
 * counts from the next call.
 */
#include "platform/services/Services.h"

namespace platform {

Services::Services(Engine& engine) { (void)engine; }

Haptics& Services::haptics() {
  // Comes before the override, so the switch silences that too.
  if (!vibrationOn_) return mutedHaptics_;
  if (hapticsOverride_) return *hapticsOverride_;
  if (dataFolder_.isSet()) return desktopHaptics_;
  return recordingHaptics_;
}

Analytics& Services::analytics() {
  if (analyticsOverride_) return *analyticsOverride_;
  if (!dataFolder_.isSet()) return recordingAnalytics_;
  // A new generation replaces the object, which ends references from earlier calls.
  if (!desktopAnalytics_ || desktopAnalyticsGeneration_ != dataFolder_.generation()) {
    desktopAnalytics_ = std::make_unique<DesktopAnalytics>(dataFolder_.path() / "analytics.jsonl");
    desktopAnalyticsGeneration_ = dataFolder_.generation();
  }
  return *desktopAnalytics_;
}

}  // namespace platform
