/*
 * Switches the referenced panel object active or inactive and publishes both calls as named ops.
 * No open or closed state is kept here; the object's own active flag is the state, so repeated
 * calls are allowed.
 */
#include "framework/ui/SettingsPanel.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Reusable::UI {

const platform::TypeInfo& SettingsPanel::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<SettingsPanel>("SettingsPanel")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(SettingsPanel, panel)
                                             .op("Open", &SettingsPanel::Open)
                                             .op("Close", &SettingsPanel::Close)
                                             .build();
  return info;
}

void SettingsPanel::Open() {
  if (platform::SceneObject* p = panel.get())
    p->setActive(true);
  else
    platform::log::warning("SettingsPanel " + object().path() + ": no panel to open");
}

// An unset panel is passed over without the warning Open() gives, since there is nothing to hide.
void SettingsPanel::Close() {
  if (platform::SceneObject* p = panel.get()) p->setActive(false);
}

}  // namespace Reusable::UI
