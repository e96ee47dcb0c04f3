#include "framework/singleton/GameConfigBehaviour.h"

namespace Reusable::Singleton {

const platform::TypeInfo& GameConfigBehaviour::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<GameConfigBehaviour>("GameConfigBehaviour")
                                             .base(platform::Component::staticType())
                                             .field("cfg", &GameConfigBehaviour::cfg)
                                             .field("runnerTouchCfg", &GameConfigBehaviour::runnerTouchCfg)
                                             .build();
  return info;
}

}  // namespace Reusable::Singleton
