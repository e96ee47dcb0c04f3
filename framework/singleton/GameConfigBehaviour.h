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
};

}  // namespace Reusable::Singleton
