/*
 * Loads the level scene that follows from the save system's currentLevel and the list of active
 * flags. The level number is wrapped by the count of active flags, turned into an index into
 * sceneNames and passed to the scene manager. This runs from awake unless preventLoadOnAwake is
 * set, or later when LoadSaveFile is called. A failed check logs an error and ends the attempt
 * before any load.
 */
#include "framework/managers/LevelLoader.h"

#include <string>

#include "framework/save/SaveSystem.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"

namespace Reusable::Managers {

const platform::TypeInfo& LevelLoader::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<LevelLoader>("LevelLoader")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(LevelLoader, preventLoadOnAwake)
                                             .SKILLET_FIELD(LevelLoader, sceneNames)
                                             .SKILLET_FIELD(LevelLoader, sceneActiveStatus)
                                             .SKILLET_FIELD(LevelLoader, printSceneStatus)
                                             .op("LoadSaveFile", &LevelLoader::LoadSaveFile)
                                             .build();
  return info;
}

void LevelLoader::awake() {
  NonPersistentSingleton::awake();
  // Loading here needs the SaveSystem instance to exist already; otherwise LoadSaveFile refuses.
  if (!preventLoadOnAwake) LoadSaveFile();
}

// Dereferences sceneActiveStatus without a check, so callers must make sure it is set.
int LevelLoader::GetActiveSceneCount() const {
  int n = 0;
  for (bool active : sceneActiveStatus->items)
    if (active) ++n;
  return n;
}

void LevelLoader::LoadSaveFile() {
  const std::string who = "LevelLoader on '" + object().path() + "': ";
  // Returns nothing, which lets each check below log its reason and leave in a single statement.
  auto refuse = [&](const std::string& why) { platform::log::error(who + why + "; the current scene stays"); };
  const Save::SaveSystem* save = Save::SaveSystem::Instance();
  if (!save) return refuse("no SaveSystem in the scene, so the level number is unknown");
  if (!sceneActiveStatus) return refuse("sceneActiveStatus is not set");
  if (!sceneNames) return refuse("sceneNames is not set");

  const int active = GetActiveSceneCount();
  // Also protects the remainder below from a division by zero.
  if (active == 0) return refuse("no scene is active in sceneActiveStatus (" + sceneActiveStatus.path + ")");
  const int level = save->currentLevel;
  // Brings the level into 0 to active - 1: level 7 with 3 active flags gives 1. In C++ the
  // remainder of a negative number is not positive, so -1 gives -1, and the next line makes it 2.
  int k = level % active;
  if (k < 0) k += active;  // a damaged stored level below 1 still picks a scene in range
  int index = 0;
  for (int i = 0; i < k; ++i)
    if (sceneActiveStatus->items[static_cast<std::size_t>(i)]) ++index;
  const std::vector<std::string>& names = sceneNames->items;
  // The two lists are separate records and may differ in length, so the index is checked against
  // the names before use.
  if (index >= static_cast<int>(names.size()))
    return refuse("level " + std::to_string(level) + " needs scene " + std::to_string(index) + " but sceneNames (" +
                  sceneNames.path + ") holds " + std::to_string(names.size()) + " names");
  platform::SceneManager::get().loadScene(names[static_cast<std::size_t>(index)]);
}

void LevelLoader::onValidate() {
  if (!printSceneStatus || !sceneActiveStatus) return;
  // Cleared before the other checks, so one tick of the toggle gives one report even when
  // sceneNames is missing.
  printSceneStatus = false;
  if (!sceneNames) {
    platform::log::warning("Please create and assign a String List Asset to Scene Names variable!");
    return;
  }
  const std::vector<std::string>& names = sceneNames->items;
  if (names.empty()) platform::log::warning("Scene name list is empty! Open asset and write scene names!");
  const auto& flags = sceneActiveStatus->items;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names beyond the end of the flag list count as inactive.
    const bool active = i < flags.size() && flags[i];
    platform::log::info(names[i] + (active ? ": Active" : ": Inactive"));
  }
}

}  // namespace Reusable::Managers
