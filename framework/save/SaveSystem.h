#pragma once
// The player's level progress in the stored preferences: one overall level number and one counter
// per level type. Read when the level scene starts; advanced and saved when the level is completed.
// The level being played is currentLevel - 1 once levelCountIncreased is set, else currentLevel
// (see levelBeingPlayed()).
#include <cstdint>
#include <vector>

#include "framework/enumeration/LevelType.h"
#include "framework/singleton/NonPersistentSingleton.h"

namespace Reusable::Save {

class SaveSystem : public Singleton::NonPersistentSingleton<SaveSystem> {
  SKILLET_COMPONENT(SaveSystem)
 public:
  bool resetSaveFile = false;                         ///< erase the level progress when the application quits
  std::vector<int32_t> currentLevelsForEachGameType;  ///< per LevelType, 1-based, as read at scene start
  int32_t currentLevel = 1;          ///< 1-based overall level; the next one once completed here
  bool levelCountIncreased = false;  ///< the completion handler has run in this scene

  /// The overall number of the level being played, whether or not its completion has been counted. At
  /// the top level a completion leaves currentLevel where it is, so it is that level still.
  int32_t levelBeingPlayed() const {
    return levelCountIncreased && advanced_ ? currentLevel - 1 : currentLevel;
  }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onApplicationQuit() override;

 private:
  void LevelCompleted(Enumeration::LevelType levelType);

  bool advanced_ = false;  ///< the last completion moved currentLevel on (not at the top level)
};

}  // namespace Reusable::Save
