/*
 * Describes the component's reference to the drag tuning record to the reflection system, on top
 * of the platform component's own description, building it once on first use.
 */
#include "framework/singleton/LevelConfigBehaviour.h"

namespace Reusable::Singleton {

const platform::TypeInfo& LevelConfigBehaviour::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<LevelConfigBehaviour>("LevelConfigBehaviour")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(LevelConfigBehaviour, runnerTouchCfg)
                                             .build();
  return info;
}

}  // namespace Reusable::Singleton
