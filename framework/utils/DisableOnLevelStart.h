#pragma once
// Hides its own scene object when the level starts (the player's first accepted touch); see DisableOnEvent.
#include "framework/utils/DisableOnEvent.h"

namespace Reusable::Utils {

class DisableOnLevelStart : public DisableOnEvent<DisableOnLevelStart, &Actions::GameFlowActions::onLevelStarted> {
  SKILLET_COMPONENT(DisableOnLevelStart)
 public:
  void DisableSelf() { hideSelf(); }
};

}  // namespace Reusable::Utils
