/*
 * Stores the player's three switches in the framework preferences and passes them to the platform
 * services. Set writes and saves a switch, then reapplies all three from the store, so the store
 * is the single source for what is applied. The same step runs in awake, after the target frame
 * rate is set.
 */
#include "framework/managers/SettingsManager.h"

#include "framework/save/FrameworkPrefs.h"
#include "platform/services/Services.h"

namespace Reusable::Managers {

const platform::TypeInfo& SettingsManager::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<SettingsManager>("SettingsManager")
                                             .base(platform::Component::staticType())
                                             .op("ToggleSound", &SettingsManager::ToggleSound)
                                             .op("ToggleMusic", &SettingsManager::ToggleMusic)
                                             .op("ToggleVibration", &SettingsManager::ToggleVibration)
                                             .build();
  return info;
}

void SettingsManager::awake() {
  NonPersistentSingleton::awake();
  object().engine().time().targetFrameRate = kTargetFrameRate;
  ApplyStoredSettings();
}

std::string_view SettingsManager::keyOf(Setting s) {
  switch (s) {
    case Setting::Sound: return kSoundKey;
    case Setting::Music: return kMusicKey;
    case Setting::Vibration: return kVibrationKey;
  }
  // Reached only by a value outside the enumerators; it falls back to the sound key.
  return kSoundKey;
}

// The default of 1 makes a switch that was never stored read as on.
bool SettingsManager::IsOn(Setting s) { return Save::frameworkPrefs().getInt(keyOf(s), 1) != 0; }

void SettingsManager::Set(Setting s, bool on) {
  platform::PrefsStore& prefs = Save::frameworkPrefs();
  prefs.setInt(keyOf(s), on ? 1 : 0);
  prefs.save();
  // Reads the values back from the store, so it must follow setInt.
  ApplyStoredSettings();
}

void SettingsManager::ApplyStoredSettings() {
  platform::Services& services = platform::Services::get();
  services.audio().setSoundEnabled(IsOn(Setting::Sound));
  services.audio().setMusicEnabled(IsOn(Setting::Music));
  services.setVibrationEnabled(IsOn(Setting::Vibration));
}

}  // namespace Reusable::Managers

const platform::EnumDesc& platform::EnumTraits<Reusable::Managers::Setting>::desc() {
  // These numbers must match the order of the enumerators in Setting.
  static const EnumDesc d{"Setting", {{"Sound", 0}, {"Music", 1}, {"Vibration", 2}}};
  return d;
}
