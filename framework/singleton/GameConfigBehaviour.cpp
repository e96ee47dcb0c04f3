/*
 * Builds the reflection table for the component that holds the scene's two tuning records, listing
 * both references as fields. Registration as the scene's instance comes from the awake() it
 * inherits.
 */
#include "framework/singleton/GameConfigBehaviour.h"

namespace Reusable::Singleton {

const platform::TypeInfo& GameConfigBehaviour::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<GameConfigBehaviour>("GameConfigBehaviour")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(GameConfigBehaviour, cfg)
                                             .SKILLET_FIELD(GameConfigBehaviour, runnerTouchCfg)
                                             .build();
  return info;
}

}  // namespace Reusable::Singleton
