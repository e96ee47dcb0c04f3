#include "game/run/RunControllerRegistry.h"

#include "game/run/GameManager.h"

GameManager* RunControllerRegistry::current(platform::Engine& engine) {
  const RunControllerRegistry* r = engine.findSystem<RunControllerRegistry>();
  return r ? r->current_.get() : nullptr;
}

void RunControllerRegistry::add(GameManager& gm) {
  // The first live one stays current, as the first object named "GameManager" would be found.
  if (!current_) current_ = platform::CompRef<GameManager>(&gm);
}
