#pragma once
// Opens and closes the settings panel for the gear button and the panel's close button. The panel object
// is shown by Open() (its PanelBehaviour plays the opening) and hidden by Close(); its full-screen
// backdrop catches every touch, so a tap on the open panel never reaches the game below.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace Reusable::UI {

class SettingsPanel : public platform::Component {
  SKILLET_COMPONENT(SettingsPanel)
 public:
  platform::ObjectRef panel;  ///< the settings canvas (inactive until opened)

  void Open();
  void Close();
};

}  // namespace Reusable::UI
