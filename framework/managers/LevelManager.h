#pragma once
// Chooses the level content for the level of its type about to be played, has its creator build the
// level and announces level-created on the hub, all in its creation step. Holds the level's
// started / completed / over flags.
#include <vector>

#include "framework/enumeration/LevelType.h"
#include "framework/interfaces/ILevelManager.h"
#include "framework/managers/LevelContentChoice.h"
#include "framework/managers/LevelCreators.h"
#include "framework/records/LevelType1.h"
#include "framework/singleton/NonPersistentSingleton.h"

namespace Reusable::Managers {

class LevelManager : public Singleton::NonPersistentSingleton<LevelManager>, public Interfaces::ILevelManager {
  SKILLET_COMPONENT(LevelManager)
 public:
  bool testMode = false;                         ///< use levelType1ToTest instead of the computed record
  LevelRecord levelType1ToTest;                  ///< the record used in test mode
  platform::CompRef<LevelCreator> levelCreator;  ///< builds the level
  Enumeration::LevelType levelType = Enumeration::LevelType::LevelType_1;  ///< counter that drives the choice
  std::vector<LevelRecord> allLevels;            ///< the first play-through, in order
  std::vector<LevelRecord> repeatLevels;         ///< cycled once the counter has passed allLevels
  LevelRecord currentLevelType1Content;          ///< the chosen record
  bool levelCompleted = false;                   ///< set by the hub when the level is won
  bool gameOver = false;                         ///< set by the hub when the level is lost
  bool levelStarted = false;                     ///< set at the player's first accepted touch

  void awake() override;
  void SetupLevelIndex() override;

 protected:
  virtual void Initialize();

 private:
  void LevelStarted();
};

class Level2Manager : public Singleton::NonPersistentSingleton<Level2Manager>, public Interfaces::ILevelManager {
  SKILLET_COMPONENT(Level2Manager)
 public:
  bool testMode = false;
  LevelRecord levelType1ToTest;
  platform::CompRef<Level2Creator> levelCreator;
  Enumeration::LevelType levelType = Enumeration::LevelType::LevelType_1;
  std::vector<LevelRecord> allLevels;
  std::vector<LevelRecord> repeatLevels;
  LevelRecord currentLevelType1Content;

  void awake() override;
  void SetupLevelIndex() override;

 private:
  void Initialize();
};

class Level3Manager : public Singleton::NonPersistentSingleton<Level3Manager>, public Interfaces::ILevelManager {
  SKILLET_COMPONENT(Level3Manager)
 public:
  bool testMode = false;
  LevelRecord levelType1ToTest;
  platform::CompRef<Level3Creator> levelCreator;
  Enumeration::LevelType levelType = Enumeration::LevelType::LevelType_1;
  std::vector<LevelRecord> allLevels;
  std::vector<LevelRecord> repeatLevels;
  LevelRecord currentLevelType1Content;

  void awake() override;
  void SetupLevelIndex() override;

 private:
  void Initialize();
};

}  // namespace Reusable::Managers
