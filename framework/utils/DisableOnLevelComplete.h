#pragma once
// Hides its own scene object on the level's completion (see DisableOnEvent for when it registers).
#include "framework/enumeration/LevelType.h"
#include "framework/utils/DisableOnEvent.h"

namespace Reusable::Utils {

class DisableOnLevelComplete : public DisableOnEvent<DisableOnLevelComplete, &Actions::GameFlowActions::onLevelCompleted> {
  SKILLET_COMPONENT(DisableOnLevelComplete)
 public:
  void DisableSelf(Enumeration::LevelType) { hideSelf(); }
};

}  // namespace Reusable::Utils
