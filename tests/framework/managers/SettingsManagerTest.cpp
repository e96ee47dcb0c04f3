/*
 * Adds a SettingsManager to a fresh engine and checks what it does to platform state: the target
 * frame rate, the registered instance, and the sound, music and vibration switches read from the
 * preference store. Values are written to the store before the component is added, because the
 * checks follow the add directly with no frame stepped in between.
 */
#include <gtest/gtest.h>

#include "../support/FrameworkTestSupport.h"
#include "framework/managers/SettingsManager.h"
#include "framework/save/FrameworkPrefs.h"
#include "framework/singleton/Haptic.h"
#include "platform/services/Services.h"

TEST(SettingsManager, AsksForThreeHundredFramesASecondAndRegisters) {
  platform::Engine engine;
  // The starting value is checked first, so the 300 below can only come from adding the component.
  EXPECT_EQ(engine.time().targetFrameRate, -1);
  auto& settings = fwtest::addOn<Reusable::Managers::SettingsManager>(engine, "Settings");
  EXPECT_EQ(engine.time().targetFrameRate, 300);
  EXPECT_EQ(Reusable::Managers::SettingsManager::Instance(), &settings);
}


TEST(SettingsManager, StoredSwitchesAreHandedToTheAudioAndTheHapticsWhenTheSceneStarts) {
  using Reusable::Managers::SettingsManager;
  // stored values of Sound, Music, Vibration (-1: absent) -> what the platform gets
  const struct {
    int sound, music, vibration;
    bool soundOn, musicOn, vibrationOn;
  } cases[] = {
      {-1, -1, -1, true, true, true},
      {0, 1, 0, false, true, false},
      {1, 0, 1, true, false, true},
      {7, 0, 0, true, false, false},  // any value but 0 is on
  };
  for (const auto& c : cases) {
    platform::Engine engine;
    platform::PrefsStore& prefs = Reusable::Save::frameworkPrefs();
    const std::pair<std::string_view, int> stored[] = {
        {SettingsManager::kSoundKey, c.sound}, {SettingsManager::kMusicKey, c.music}, {SettingsManager::kVibrationKey, c.vibration}};
    // A -1 leaves its key out of the store, so the first row tests the defaults, which are on for
    // all three.
    for (const auto& [key, value] : stored)
      if (value >= 0) prefs.setInt(key, value);
    fwtest::addOn<Reusable::Singleton::Haptic>(engine, "Haptic");
    fwtest::addOn<SettingsManager>(engine, "Settings");
    platform::Services& services = platform::Services::get();
    EXPECT_EQ(services.audio().soundEnabled(), c.soundOn) << c.sound;
    EXPECT_EQ(services.audio().musicEnabled(), c.musicOn) << c.music;
    EXPECT_EQ(services.vibrationEnabled(), c.vibrationOn) << c.vibration;
    // The pulse goes through the vibration switch: row {0, 1, 0} must record nothing, row {1, 0,
    // 1} exactly one.
    Reusable::Singleton::Haptic::Instance()->Success();
    EXPECT_EQ(services.recordedHaptics().played().size(), c.vibrationOn ? 1u : 0u);
  }
}
