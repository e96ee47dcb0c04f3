/*
 * Keeps one switch in step with its stored setting. The SettingsManager owns the value; this
 * component holds no copy, so Toggle() writes there and Refresh() reads it back before touching
 * the knob, track and label.
 */
#include "framework/ui/SettingsToggle.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace Reusable::UI {

const platform::TypeInfo& SettingsToggle::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<SettingsToggle>("SettingsToggle")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(SettingsToggle, setting)
                                             .SKILLET_FIELD(SettingsToggle, knob)
                                             .SKILLET_FIELD(SettingsToggle, track)
                                             .SKILLET_FIELD(SettingsToggle, stateText)
                                             .SKILLET_FIELD(SettingsToggle, knobOnX)
                                             .SKILLET_FIELD(SettingsToggle, knobOffX)
                                             .SKILLET_FIELD(SettingsToggle, onColor)
                                             .SKILLET_FIELD(SettingsToggle, offColor)
                                             .op("Toggle", &SettingsToggle::Toggle)
                                             .build();
  return info;
}

void SettingsToggle::Toggle() {
  // The write comes before Refresh(), which reads the manager again; in the other order the switch
  // would show the old state. Only this switch is redrawn here.
  Managers::SettingsManager::Set(setting, !Managers::SettingsManager::IsOn(setting));
  Refresh();
}

void SettingsToggle::Refresh() {
  const bool on = Managers::SettingsManager::IsOn(setting);
  // Knob, track and label are each optional: an unset one is skipped and the others still update.
  if (platform::SceneObject* k = knob.get()) {
    const platform::Vec2 p = k->anchoredPosition();
    // Just x changes, so the knob keeps the height set in the scene. With knobOnX 40 and knobOffX
    // -40, a knob at (-40, 3) goes to (40, 3).
    k->setAnchoredPosition(platform::Vec2(on ? knobOnX : knobOffX, p.y));
  }
  if (platform::Image* t = track.get()) t->color = on ? onColor : offColor;
  if (platform::TextLabel* l = stateText.get()) l->setText(on ? "ON" : "OFF");
}

}  // namespace Reusable::UI
