#include "framework/actions/GameFlowActions.h"

#include "framework/managers/LevelManager.h"

namespace Reusable::Actions {

const platform::TypeInfo& GameFlowActions::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<GameFlowActions>("GameFlowActions")
                                             .base(platform::Component::staticType())
                                             .op("LevelStarted", &GameFlowActions::LevelStarted)
                                             .op("LevelCreated", &GameFlowActions::LevelCreated)
                                             .op("LevelFailed", &GameFlowActions::LevelFailed)
                                             .build();
  return info;
}

void GameFlowActions::LevelStarted() { onLevelStarted.raise(); }

void GameFlowActions::LevelCreated() { onLevelCreated.raise(); }

void GameFlowActions::LevelCompleted(Enumeration::LevelType levelType) {
  // A scene without a LevelManager (a test scene, a menu) still announces the completion.
  if (Managers::LevelManager* m = Managers::LevelManager::Instance()) m->levelCompleted = true;
  onLevelCompleted.raise(levelType);
}

void GameFlowActions::LevelFailed() {
  if (Managers::LevelManager* m = Managers::LevelManager::Instance()) m->gameOver = true;
  onLevelFailed.raise();
}

}  // namespace Reusable::Actions
