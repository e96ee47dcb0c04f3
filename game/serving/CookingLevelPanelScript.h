#pragma once
// A doneness panel that slides into view and names the meal's doneness in six steps (CookingRules'
// PanelDoneness): raw, the cooked band in quarters, burnt. No content places it yet; it is kept for
// levels that want the finer reading, and takes its bands and words from the rules like the status label.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class GameManager;
namespace platform {
class TextLabel;
}

class CookingLevelPanelScript : public platform::Component {
  SKILLET_COMPONENT(CookingLevelPanelScript)
 public:
  platform::CompRef<GameManager> gameManScr;                ///< found when created; gives the two colours
  platform::ObjectRef cookingLevelPanel;                    ///< this component's own object, set when created
  platform::CompRef<platform::TextLabel> cookingLevelText;  ///< the panel's doneness text

  void awake() override;
  /// Names the doneness of a cooking value and slides the panel 8 units left, then 1 unit down, then
  /// pulses it. Does nothing while the panel is still moving.
  void ActivateCookingLevelPanel(float mealValue);
};
