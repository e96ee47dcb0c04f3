/*
 * Passes level events on to subscribers, and for a win or a loss first records the outcome on the
 * registered level manager.
 */
#include "framework/actions/GameFlowActions.h"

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

// The flag is set before the raise, so a handler that asks the manager about the outcome already
// sees the level as completed.
void GameFlowActions::LevelCompleted(Enumeration::LevelType levelType) {
  // A scene without a LevelManager (a test scene, a menu) still announces the completion.
  if (Interfaces::ILevelOutcomeFlags* f = outcomeFlags()) f->MarkLevelCompleted();
  onLevelCompleted.raise(levelType);
}

void GameFlowActions::LevelFailed() {
  if (Interfaces::ILevelOutcomeFlags* f = outcomeFlags()) f->MarkGameOver();
  onLevelFailed.raise();
}

void GameFlowActions::SetOutcomeFlags(platform::Component& manager, Interfaces::ILevelOutcomeFlags& flags) {
  // The owner is kept beside the raw interface pointer because the pointer cannot tell when its
  // object dies; outcomeFlags() tests the owner first.
  outcomeOwner_ = manager.object();
  outcomeFlags_ = &flags;
}

}  // namespace Reusable::Actions
