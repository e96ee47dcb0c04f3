/*
 * Checks that a click on a settings switch does three things at once: it stores the new value,
 * applies it to the platform services and updates the knob, track and label. makeToggle builds the
 * switch with the same kind of button binding that content uses, so the test drives the whole path
 * from click to Toggle. A second, separate test opens and closes the settings panel.
 */
#include <gtest/gtest.h>

#include "../support/FrameworkTestSupport.h"
#include "framework/managers/SettingsManager.h"
#include "framework/save/FrameworkPrefs.h"
#include "framework/ui/SettingsPanel.h"
#include "framework/ui/SettingsToggle.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using Reusable::Managers::Setting;
using Reusable::Managers::SettingsManager;
using Reusable::UI::SettingsToggle;

namespace {
/// A switch of the settings panel as the content builds it: a button whose click calls Toggle, a track
/// image with a knob, a state label.
SettingsToggle& makeToggle(platform::Engine& e, Setting setting) {
  platform::SceneObject& row = e.createObject("Toggle");
  platform::SceneObject& track = e.createObject("Track", &row);
  platform::SceneObject& knob = e.createObject("Knob", &track);
  platform::SceneObject& state = e.createObject("State", &row);
  auto& image = track.addComponent<platform::Image>();
  auto& label = state.addComponent<platform::TextLabel>();
  auto& button = row.addComponent<platform::Button>();
  auto& toggle = row.addComponent<SettingsToggle>();
  toggle.setting = setting;
  toggle.knob = knob;
  toggle.track = &image;
  toggle.stateText = &label;
  toggle.knobOnX = 46.f;
  toggle.knobOffX = -46.f;
  // The binding refers to the component and the method by name, so renaming either one means
  // changing these strings too.
  button.onClick.bindings.push_back({platform::ObjectRef(row), "SettingsToggle", "Toggle"});
  // The fields were set after the component was added, so the switch has to be redrawn before a
  // test reads its label and knob.
  toggle.Refresh();
  return toggle;
}
}  // namespace

TEST(SettingsToggle, AClickFlipsTheStoredSwitchAppliesItAtOnceAndShowsIt) {
  const struct {
    Setting setting;
    std::string_view key;
  } cases[] = {{Setting::Sound, SettingsManager::kSoundKey},
               {Setting::Music, SettingsManager::kMusicKey},
               {Setting::Vibration, SettingsManager::kVibrationKey}};
  for (const auto& c : cases) {
    platform::Engine engine;
    fwtest::addOn<SettingsManager>(engine, "Settings");
    SettingsToggle& t = makeToggle(engine, c.setting);
    platform::Services& services = platform::Services::get();
    // Asks the services and not the switch, so a click that only changed the display would fail.
    auto applied = [&] {
      return c.setting == Setting::Sound   ? services.audio().soundEnabled()
             : c.setting == Setting::Music ? services.audio().musicEnabled()
                                           : services.vibrationEnabled();
    };
    // The test has stored nothing yet, and the switch starts as on.
    EXPECT_EQ(t.stateText->text, "ON");
    EXPECT_FLOAT_EQ(t.knob->anchoredPosition().x, 46.f);

    t.object().getComponent<platform::Button>()->click();
    // The fallback of -1 tells a missing key from a stored 0 (off) or 1 (on).
    EXPECT_EQ(Reusable::Save::frameworkPrefs().getInt(c.key, -1), 0);
    EXPECT_FALSE(applied());
    EXPECT_EQ(t.stateText->text, "OFF");
    EXPECT_FLOAT_EQ(t.knob->anchoredPosition().x, -46.f);
    EXPECT_EQ(t.track->color, t.offColor);

    t.object().getComponent<platform::Button>()->click();
    EXPECT_EQ(Reusable::Save::frameworkPrefs().getInt(c.key, -1), 1);
    EXPECT_TRUE(applied());
    EXPECT_EQ(t.track->color, t.onColor);
  }
}

TEST(SettingsPanel, OpensAndClosesItsPanel) {
  platform::Engine engine;
  platform::SceneObject& panel = engine.createObject("SettingsCanvas");
  panel.setActive(false);
  // The component sits on another object than the panel it shows, so hiding the panel leaves it
  // active.
  auto& sp = fwtest::addOn<Reusable::UI::SettingsPanel>(engine, "LevelUI");
  sp.panel = panel;
  sp.Open();
  EXPECT_TRUE(panel.activeSelf());
  sp.Close();
  EXPECT_FALSE(panel.activeSelf());
}
