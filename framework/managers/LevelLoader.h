#pragma once
// Turns the overall level number into the level scene to load. In the application's first scene it
// loads at once (in its creation step); in level scenes (preventLoadOnAwake set) it waits for the
// next-level button, which reaches it through Instance().
#include "framework/records/BooleanList.h"
#include "framework/records/StringList.h"
#include "framework/singleton/NonPersistentSingleton.h"
#include "platform/core/Reflect.h"

namespace Reusable::Managers {

class LevelLoader : public Singleton::NonPersistentSingleton<LevelLoader> {
  SKILLET_COMPONENT(LevelLoader)
 public:
  bool preventLoadOnAwake = false;                                  ///< do not load in the creation step
  platform::RecordRef<DataRecords::StringList> sceneNames;          ///< the level scenes, in order
  platform::RecordRef<DataRecords::BooleanList> sceneActiveStatus;  ///< per name: takes part in the rotation
  bool printSceneStatus = false;                                    ///< editor toggle: log the scene list once

  void awake() override;
  /// Editor hook: logs the scene list when printSceneStatus is set.
  void onValidate() override;

  /// Loads the level scene for the save system's currentLevel in place of the current scene. With no
  /// active scene, or an index past the name list, logs one error and the current scene stays.
  void LoadSaveFile();

 private:
  int GetActiveSceneCount() const;
};

}  // namespace Reusable::Managers
