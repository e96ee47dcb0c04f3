#pragma once
// Sits on the root of each level layout and names that layout's finish area for the run controller.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace Reusable::Managers {

class LevelScript : public platform::Component {
  SKILLET_COMPONENT(LevelScript)
 public:
  platform::ObjectRef finishArea;
};

}  // namespace Reusable::Managers
