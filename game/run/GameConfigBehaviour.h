#pragma once
// The level's tuning records as the cooking game's scenes author them: the framework's drag tuning
// (runnerTouchCfg, read by the drag input) and the cooking game's own GameConfig (cfg).
#include "framework/singleton/LevelConfigBehaviour.h"
#include "game/run/GameConfig.h"

class GameConfigBehaviour : public Reusable::Singleton::LevelConfigBehaviour {
  SKILLET_COMPONENT(GameConfigBehaviour)
 public:
  platform::RecordRef<GameConfig> cfg;

  /// The registered instance when it is the cooking game's; nullptr otherwise.
  static const GameConfigBehaviour* Instance() {
    return dynamic_cast<const GameConfigBehaviour*>(Reusable::Singleton::LevelConfigBehaviour::Instance());
  }
  /// The tuning record of the running level, read at the moment of use; nullptr when the scene has none.
  static const GameConfig* currentConfig() {
    const GameConfigBehaviour* b = Instance();
    return (b && b->cfg) ? b->cfg.get() : nullptr;
  }
};
