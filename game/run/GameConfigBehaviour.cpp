#include "game/run/GameConfigBehaviour.h"

const platform::TypeInfo& GameConfigBehaviour::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<GameConfigBehaviour>("GameConfigBehaviour")
                                             .base(Reusable::Singleton::LevelConfigBehaviour::staticType())
                                             .SKILLET_FIELD(GameConfigBehaviour, cfg)
                                             .build();
  return info;
}
