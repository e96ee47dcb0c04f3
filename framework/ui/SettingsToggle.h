#pragma once
// One switch of the settings panel (Sound, Music or Vibration) on a button: a click flips the stored
// setting through the SettingsManager, and the switch shows its state: the knob at the track's right end
// and the track in onColor when on, at the left end in offColor when off, the state label "ON" / "OFF".
#include "framework/managers/SettingsManager.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace platform {
class Image;
class TextLabel;
}  // namespace platform

namespace Reusable::UI {

class SettingsToggle : public platform::Component {
  SKILLET_COMPONENT(SettingsToggle)
 public:
  Managers::Setting setting = Managers::Setting::Sound;
  platform::ObjectRef knob;                      ///< moved between knobOffX and knobOnX (anchored x)
  platform::CompRef<platform::Image> track;      ///< tinted onColor / offColor
  platform::CompRef<platform::TextLabel> stateText;  ///< "ON" / "OFF"
  float knobOnX = 0.f;
  float knobOffX = 0.f;
  platform::Color onColor{0.26f, 0.85f, 0.42f, 1.f};
  platform::Color offColor{0.55f, 0.55f, 0.6f, 1.f};

  void onEnable() override { Refresh(); }
  /// Flips the setting (the button's click).
  void Toggle();
  /// Shows the stored state.
  void Refresh();
};

}  // namespace Reusable::UI
