#pragma once
// The haptics facility: nine pulse kinds, the six notification and impact pulses and three finer ones
// (a selection tick, a soft and a rigid impact) that phones offer for taps and landings. Phones vibrate; the
// desktop build writes each pulse to the trace; the in-memory recorder (tests, runs with no data folder) also
// keeps the list of pulses.
#include <string_view>
#include <vector>

#include "platform/core/Reflect.h"

namespace platform {

enum class HapticType { Warning, Failure, Success, Light, Medium, Heavy, Selection, Soft, Rigid };

template <>
struct EnumTraits<HapticType> {
  static const EnumDesc& desc();
};

/// "warning", "failure", "success", "light", "medium", "heavy", "selection", "soft", "rigid".
std::string_view hapticName(HapticType type);

class Haptics {
 public:
  virtual ~Haptics() = default;
  /// Plays one pulse; `moment` names what it is for in the trace ("toss"), "" for nothing.
  virtual void play(HapticType type, std::string_view moment = {}) = 0;
};

/// Desktop haptics: a trace line {"kind":"haptic","type":"light"} per pulse, with "moment":"toss" when
/// the caller named one.
class DesktopHaptics : public Haptics {
 public:
  void play(HapticType type, std::string_view moment = {}) override;
};

/// Writes a pulse's trace line (what every implementation does besides its own output).
void tracePulse(HapticType type, std::string_view moment);

/// Keeps every pulse (and traces it like the desktop one).
class RecordingHaptics : public Haptics {
 public:
  RecordingHaptics() { played_.reserve(64); }
  void play(HapticType type, std::string_view moment = {}) override;
  const std::vector<HapticType>& played() const { return played_; }
  void clear() { played_.clear(); }

 private:
  std::vector<HapticType> played_;
};

}  // namespace platform
