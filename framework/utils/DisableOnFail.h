#pragma once
// Hides its own scene object on the level's failure (see DisableOnEvent for when it registers).
#include "framework/utils/DisableOnEvent.h"

namespace Reusable::Utils {

class DisableOnFail : public DisableOnEvent<DisableOnFail, &Actions::GameFlowActions::onLevelFailed> {
  SKILLET_COMPONENT(DisableOnFail)
 public:
  void DisableSelf() { hideSelf(); }
};

}  // namespace Reusable::Utils
