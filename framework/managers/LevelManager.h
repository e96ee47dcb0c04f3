#pragma once
// Chooses the level content for the level of its type about to be played, has its creator build the
// level and announces level-created on the hub, all in its creation step. Holds the level's
// started / completed / over flags.
#include <vector>

#include "framework/enumeration/LevelType.h"
#include "framework/interfaces/ILevelManager.h"
#include "framework/interfaces/ILevelOutcomeFlags.h"
#include "framework/managers/LevelContentChoice.h"
#include "framework/managers/LevelCreators.h"
#include "framework/records/LevelType1.h"
#include "framework/singleton/NonPersistentSingleton.h"

namespace Reusable::Managers {

/// What every level manager holds: the lists the level content is chosen from, the creator that builds
/// the level, and the chosen record.
template <class Self, class Creator>
class LevelManagerBase : public Singleton::NonPersistentSingleton<Self>, public Interfaces::ILevelManager {
 public:
  bool testMode = false;                    ///< use levelType1ToTest instead of the computed record
  LevelRecord levelType1ToTest;             ///< the record used in test mode
  platform::CompRef<Creator> levelCreator;  ///< builds the level
  Enumeration::LevelType levelType = Enumeration::LevelType::LevelType_1;  ///< counter that drives the choice
  std::vector<LevelRecord> allLevels;       ///< the first play-through, in order
  std::vector<LevelRecord> repeatLevels;    ///< cycled once the counter has passed allLevels
  LevelRecord currentLevelType1Content;     ///< the chosen record
};

class LevelManager : public LevelManagerBase<LevelManager, LevelCreator>, public Interfaces::ILevelOutcomeFlags {
  SKILLET_COMPONENT(LevelManager)
 public:
  bool levelCompleted = false;  ///< set by the hub when the level is won
  bool gameOver = false;        ///< set by the hub when the level is lost
  bool levelStarted = false;    ///< set at the player's first accepted touch

  void awake() override;
  void SetupLevelIndex() override;
  void MarkLevelCompleted() override { levelCompleted = true; }
  void MarkGameOver() override { gameOver = true; }

 protected:
  virtual void Initialize();

 private:
  void LevelStarted();
};

/// The managers of the second and third level types: the counter itself is the index into allLevels, and
/// they hold no flags of their own.
template <class Self, class Creator>
class CountedLevelManager : public LevelManagerBase<Self, Creator> {
 public:
  void awake() override;
  void SetupLevelIndex() override;
};

class Level2Manager : public CountedLevelManager<Level2Manager, Level2Creator> {
  SKILLET_COMPONENT(Level2Manager)
};

class Level3Manager : public CountedLevelManager<Level3Manager, Level3Creator> {
  SKILLET_COMPONENT(Level3Manager)
};

}  // namespace Reusable::Managers
