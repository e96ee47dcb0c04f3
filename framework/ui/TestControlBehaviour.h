#pragma once
// Developer tool: key N completes the level once per level manager present in the scene; editing
// simulateWin / simulateFail in the editor raises the test hub's events.
#include "platform/core/Component.h"

namespace Reusable::UI {

class TestControlBehaviour : public platform::Component {
  SKILLET_COMPONENT(TestControlBehaviour)
 public:
  bool simulateWin = false;   ///< editor toggle: raise TestActions.onLevelCompleted once
  bool simulateFail = false;  ///< editor toggle: raise TestActions.onLevelFailed once

  void update() override;
  void onValidate() override;
};

}  // namespace Reusable::UI
