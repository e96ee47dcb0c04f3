#pragma once
// Hands out the level's tuning records. The framework's own is the drag tuning of the runner-style
// touch input; a game with a tuning record of its own derives a component from this one that adds a
// reference to it. Readers go through Instance() at the moment of use.
#include "framework/records/RunnerTouchConfig.h"
#include "framework/singleton/NonPersistentSingleton.h"

namespace Reusable::Singleton {

class LevelConfigBehaviour : public NonPersistentSingleton<LevelConfigBehaviour> {
  SKILLET_COMPONENT(LevelConfigBehaviour)
 public:
  platform::RecordRef<DataRecords::RunnerTouchConfig> runnerTouchCfg;
};

}  // namespace Reusable::Singleton
