/*
 * Turns pulse kinds into names and trace lines, with both implementations sending pulses through
 * one helper so that a pulse reads the same in the trace whichever plays it.
 */
#include "platform/services/Haptics.h"

#include "platform/services/Json.h"
#include "platform/services/Trace.h"

namespace platform {

const EnumDesc& EnumTraits<HapticType>::desc() {
  // Built on the first call and shared after that; each number equals its enumerator's value, so
  // the entries must follow the enumeration.
  static const EnumDesc d{"HapticType",
                          {{"Warning", 0}, {"Failure", 1}, {"Success", 2}, {"Light", 3}, {"Medium", 4}, {"Heavy", 5}}};
  return d;
}

std::string_view hapticName(HapticType type) {
  switch (type) {
    case HapticType::Warning: return "warning";
    case HapticType::Failure: return "failure";
    case HapticType::Success: return "success";
    case HapticType::Light: return "light";
    case HapticType::Medium: return "medium";
    case HapticType::Heavy: return "heavy";
  }
  // Reached only by a value cast from outside the six kinds; tracePulse writes nothing for such a
  // value.
  return "unknown";
}

namespace {
void tracePulse(HapticType type) {
  // Literal fields: a pulse builds no string when no trace is open.
  switch (type) {
    case HapticType::Warning: Trace::write("haptic", "\"type\":\"warning\""); break;
    case HapticType::Failure: Trace::write("haptic", "\"type\":\"failure\""); break;
    case HapticType::Success: Trace::write("haptic", "\"type\":\"success\""); break;
    case HapticType::Light: Trace::write("haptic", "\"type\":\"light\""); break;
    case HapticType::Medium: Trace::write("haptic", "\"type\":\"medium\""); break;
    case HapticType::Heavy: Trace::write("haptic", "\"type\":\"heavy\""); break;
  }
}
}  // namespace

void DesktopHaptics::play(HapticType type) { tracePulse(type); }

void RecordingHaptics::play(HapticType type) {
  played_.push_back(type);
  tracePulse(type);
}

}  // namespace platform
