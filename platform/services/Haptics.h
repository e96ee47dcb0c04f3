#pragma once
// The haptics facility: six pulse kinds. Phones vibrate; the desktop build writes each pulse to the
// trace; the in-memory recorder (tests, runs with no data folder) also keeps the list of pulses.
#include <string_view>
#include <vector>

#include "platform/core/Reflect.h"

namespace platform {

enum class HapticType { Warning, Failure, Success, Light, Medium, Heavy };

template <>
struct EnumTraits<HapticType> {
  static const EnumDesc& desc();
};

/// "warning", "failure", "success", "light", "medium", "heavy".
std::string_view hapticName(HapticType type);

class Haptics {
 public:
  virtual ~Haptics() = default;
  /// Plays one pulse.
  virtual void play(HapticType type) = 0;
};

/// Desktop haptics: a trace line {"kind":"haptic","type":"light"} per pulse.
class DesktopHaptics : public Haptics {
 public:
  void play(HapticType type) override;
};

/// Keeps every pulse (and traces it like the desktop one).
class RecordingHaptics : public Haptics {
 public:
  RecordingHaptics() { played_.reserve(64); }
  void play(HapticType type) override;
  const std::vector<HapticType>& played() const { return played_; }
  void clear() { played_.clear(); }

 private:
  std::vector<HapticType> played_;
};

}  // namespace platform
