#pragma once
// Application settings applied when a level scene starts: the target frame rate, and the player's three
// switches, Sound, Music and Vibration. Each switch is a stored key (absent: on), read when the scene
// starts and handed to the platform at once: sound and music off silence the audio service, vibration off
// drops every haptic pulse. The settings panel's toggles flip them here.
#include <string_view>

#include "framework/singleton/NonPersistentSingleton.h"
#include "platform/core/Reflect.h"

namespace Reusable::Managers {

/// One of the player's switches.
enum class Setting { Sound, Music, Vibration };

class SettingsManager : public Singleton::NonPersistentSingleton<SettingsManager> {
  SKILLET_COMPONENT(SettingsManager)
 public:
  /// Frames per second the game asks the platform for.
  static constexpr int kTargetFrameRate = 300;
  /// Stored keys of the switches: 1 on, 0 off; absent reads as on.
  static constexpr std::string_view kSoundKey = "SOUND_ON";
  static constexpr std::string_view kMusicKey = "MUSIC_ON";
  static constexpr std::string_view kVibrationKey = "VIBRATION_ON";

  void awake() override;

  /// Whether a switch is on (as stored).
  static bool IsOn(Setting s);
  /// Stores a switch and applies it at once.
  static void Set(Setting s, bool on);
  /// Reads the three stored switches and hands them to the audio service and the haptics.
  static void ApplyStoredSettings();

  void ToggleSound() { Set(Setting::Sound, !IsOn(Setting::Sound)); }
  void ToggleMusic() { Set(Setting::Music, !IsOn(Setting::Music)); }
  void ToggleVibration() { Set(Setting::Vibration, !IsOn(Setting::Vibration)); }

  static std::string_view keyOf(Setting s);
};

}  // namespace Reusable::Managers

template <>
struct platform::EnumTraits<Reusable::Managers::Setting> {
  static const EnumDesc& desc();
};
