#pragma once
// The game-flow hub: the four moments of a level. Producers (level managers, touch input, the run's
// outcome) and consumers (save system, canvases, progress bar, analytics) know only this hub.
// Subscribers add and remove their own handlers on the public lists.
#include "framework/actions/HandlerList.h"
#include "framework/enumeration/LevelType.h"
#include "framework/interfaces/ILevelOutcomeFlags.h"
#include "framework/singleton/NonPersistentSingleton.h"

namespace Reusable::Actions {

class GameFlowActions : public Singleton::NonPersistentSingleton<GameFlowActions> {
  SKILLET_COMPONENT(GameFlowActions)
 public:
  HandlerList<> onLevelStarted;                          ///< the player's first accepted touch
  HandlerList<> onLevelCreated;                          ///< the level manager chose and created the level
  HandlerList<Enumeration::LevelType> onLevelCompleted;  ///< the level was won
  HandlerList<> onLevelFailed;                           ///< the level was lost

  void LevelStarted();
  void LevelCreated();
  /// Marks the level manager's level as completed, then raises onLevelCompleted.
  void LevelCompleted(Enumeration::LevelType levelType);
  /// Marks the level manager's level as over, then raises onLevelFailed.
  void LevelFailed();

  /// The scene's level manager (its singleton instance) registers its outcome flags here as it is
  /// created; they read absent once its object is gone. A scene without one still raises the events.
  void SetOutcomeFlags(platform::Component& manager, Interfaces::ILevelOutcomeFlags& flags);

 private:
  Interfaces::ILevelOutcomeFlags* outcomeFlags() const { return outcomeOwner_ ? outcomeFlags_ : nullptr; }
  platform::ObjectRef outcomeOwner_;
  Interfaces::ILevelOutcomeFlags* outcomeFlags_ = nullptr;
};

}  // namespace Reusable::Actions
