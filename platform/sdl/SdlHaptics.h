#pragma once
// Haptic pulses through SDL's haptic API: on a phone SDL offers the vibrator as a haptic device with a
// rumble; each pulse kind is a rumble of its own strength and length. Every pulse is also written to the
// trace. With no haptic device (a desktop) open() returns false and the game keeps the desktop haptics,
// whose pulses stay in the trace.
#include "platform/services/Haptics.h"

struct _SDL_Haptic;

namespace platform::sdl {

class SdlHaptics : public Haptics {
 public:
  SdlHaptics() = default;
  ~SdlHaptics() override { close(); }
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  /// Opens the first haptic device that can rumble; false when there is none.
  bool open();
  void close();
  void play(HapticType type, std::string_view moment = {}) override;

  /// Strength 0..1 and length in milliseconds of each pulse kind.
  struct Pulse {
    float strength;
    unsigned ms;
  };
  static Pulse pulseOf(HapticType type);

 private:
  _SDL_Haptic* device_ = nullptr;
  bool started_ = false;
  DesktopHaptics trace_;
};

}  // namespace platform::sdl
