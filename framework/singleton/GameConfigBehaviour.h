#pragma once
// Hands out the level's tuning records. Readers go through Instance() at the moment of use.
#include "framework/records/GameConfig.h"
#include "framework/records/RunnerTouchConfig.h"
#include "framework/singleton/NonPersistentSingleton.h"

namespace Reusable::Singleton {

class GameConfigBehaviour : public NonPersistentSingleton<GameConfigBehaviour> {
  SKILLET_COMPONENT(GameConfigBehaviour)
 public:
  platform::RecordRef<DataRecords::GameConfig> cfg;
  platform::RecordRef<DataRecords::RunnerTouchConfig> runnerTouchCfg;

  /// The tuning record of the running level, read at the moment of use; nullptr when the scene has none.
  static const DataRecords::GameConfig* currentConfig() {
    const GameConfigBehaviour* b = Instance();
    return (b && b->cfg) ? b->cfg.get() : nullptr;
  }
};

}  // namespace Reusable::Singleton
