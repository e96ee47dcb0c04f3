/*
 * Turns each haptic pulse into a "haptic" trace line, and holds the two sets of names for the
 * pulse types. Both play() methods pass through tracePulse(), which adds the moment when one is
 * given; RecordingHaptics also keeps the type in a list first. No motor is driven here, so the
 * trace line is the whole effect of DesktopHaptics.
 */
#include "platform/services/Haptics.h"

#include <string>

#include "platform/services/Json.h"
#include "platform/services/Trace.h"

namespace platform {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its capitalised names are separate from the lower-case ones in the trace.
const EnumDesc& EnumTraits<HapticType>::desc() {
  static const EnumDesc d{"HapticType",
                          {{"Warning", 0},
                           {"Failure", 1},
                           {"Success", 2},
                           {"Light", 3},
                           {"Medium", 4},
                           {"Heavy", 5},
                           {"Selection", 6},
                           {"Soft", 7},
                           {"Rigid", 8}}};
  return d;
}

std::string_view hapticName(HapticType type) {
  switch (type) {
    case HapticType::Warning:
      return "warning";
    case HapticType::Failure:
      return "failure";
    case HapticType::Success:
      return "success";
    case HapticType::Light:
      return "light";
    case HapticType::Medium:
      return "medium";
    case HapticType::Heavy:
      return "heavy";
    case HapticType::Selection:
      return "selection";
    case HapticType::Soft:
      return "soft";
    case HapticType::Rigid:
      return "rigid";
  }
  // Reached only by a value outside the listed types, such as one cast from an integer.
  return "unknown";
}

void tracePulse(HapticType type, std::string_view moment) {
  if (!moment.empty()) {
    // Built in a buffer kept between pulses: no allocation once it has grown.
    static std::string fields;
    // assign() replaces the previous pulse's text. The moment goes in unescaped, so it must hold
    // no quotes, backslashes or control characters.
    fields.assign("\"type\":\"")
        .append(hapticName(type))
        .append("\",\"moment\":\"")
        .append(moment)
        .append("\"");
    Trace::write("haptic", fields);
    return;
  }
  // Literal fields: a pulse builds no string when no trace is open.
  switch (type) {
    // These spellings repeat those of hapticName(); change both together, or a type's trace name
    // would depend on whether a moment was given.
    case HapticType::Warning:
      Trace::write("haptic", "\"type\":\"warning\"");
      break;
    case HapticType::Failure:
      Trace::write("haptic", "\"type\":\"failure\"");
      break;
    case HapticType::Success:
      Trace::write("haptic", "\"type\":\"success\"");
      break;
    case HapticType::Light:
      Trace::write("haptic", "\"type\":\"light\"");
      break;
    case HapticType::Medium:
      Trace::write("haptic", "\"type\":\"medium\"");
      break;
    case HapticType::Heavy:
      Trace::write("haptic", "\"type\":\"heavy\"");
      break;
    case HapticType::Selection:
      Trace::write("haptic", "\"type\":\"selection\"");
      break;
    case HapticType::Soft:
      Trace::write("haptic", "\"type\":\"soft\"");
      break;
    case HapticType::Rigid:
      Trace::write("haptic", "\"type\":\"rigid\"");
      break;
  }
}

void DesktopHaptics::play(HapticType type, std::string_view moment) {
  tracePulse(type, moment);
}

void RecordingHaptics::play(HapticType type, std::string_view moment) {
  played_.push_back(type);
  tracePulse(type, moment);
}

}  // namespace platform
