/*
 * Carries level progress through one scene. The creation step loads the overall level and the
 * per-type counters, the completion event moves them on and writes them out, and quitting can
 * erase them. The completion handler works from the values loaded at creation, so awake has to run
 * before a level can complete. The subscription to the event lasts from onEnable to onDisable.
 */
#include "framework/save/SaveSystem.h"

#include "framework/actions/GameFlowActions.h"
#include "framework/constants/PlayerPrefConstants.h"
#include "framework/save/FrameworkPrefs.h"
#include "platform/core/Log.h"

namespace Reusable::Save {

using Constants::PlayerPrefConstants;
using Enumeration::LevelType;

const platform::TypeInfo& SaveSystem::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<SaveSystem>("SaveSystem")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(SaveSystem, resetSaveFile)
                                             .SKILLET_FIELD(SaveSystem, currentLevelsForEachGameType)
                                             .SKILLET_FIELD(SaveSystem, currentLevel)
                                             .SKILLET_FIELD(SaveSystem, levelCountIncreased)
                                             .build();
  return info;
}

// The base call registers the instance and comes first. A duplicate still runs the rest, which
// only reads the store.
void SaveSystem::awake() {
  NonPersistentSingleton::awake();
  platform::PrefsStore& prefs = frameworkPrefs();
  currentLevelsForEachGameType.clear();
  currentLevelsForEachGameType.reserve(Enumeration::kLevelTypeCount);
  // Position in the list equals the level type's number, and LevelCompleted indexes by that. A key
  // not yet stored gives 1, the first level.
  for (int t = 0; t < Enumeration::kLevelTypeCount; ++t)
    currentLevelsForEachGameType.push_back(readStoredInRange(
        prefs, PlayerPrefConstants::gameTypeKey(static_cast<LevelType>(t)), 1, 1, kMaxLevelNumber));
  currentLevel = readStoredInRange(prefs, PlayerPrefConstants::CURRENT_LEVEL_KEY, 1, 1, kMaxLevelNumber);
}

void SaveSystem::onEnable() {
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance())
    hub->onLevelCompleted.add<&SaveSystem::LevelCompleted>(*this);
  else
    platform::log::error(
        "SaveSystem on '" + object().path() +
        "': no GameFlowActions in the scene (it must be created first); level completions will not be saved");
}

// The hub may already have been destroyed when a scene goes, in which case Instance() gives
// nullptr and there is nothing to unsubscribe from.
void SaveSystem::onDisable() {
  Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance();
  if (hub && !hub->onLevelCompleted.empty()) hub->onLevelCompleted.remove<&SaveSystem::LevelCompleted>(*this);
}

void SaveSystem::LevelCompleted(LevelType levelType) {
  levelCountIncreased = true;
  // Decided before the increment, because levelBeingPlayed() subtracts 1 only if the number really
  // moved. Completing level 7 gives currentLevel 8 and still reports 7; completing level 100000000
  // leaves the number alone and reports it unchanged.
  advanced_ = currentLevel < kMaxLevelNumber;
  if (advanced_) ++currentLevel;
  platform::PrefsStore& prefs = frameworkPrefs();
  const int t = Enumeration::levelTypeNumber(levelType);
  // Guards the index below. A type outside the list costs only its own counter, as the overall
  // level is still stored.
  if (t >= 0 && t < static_cast<int>(currentLevelsForEachGameType.size())) {
    // The list in memory keeps the scene-start value; the next scene reads the new one.
    const int32_t counter = currentLevelsForEachGameType[static_cast<std::size_t>(t)];
    // With a counter of 4 loaded at scene start, this stores 5 while the list goes on saying 4.
    prefs.setInt(PlayerPrefConstants::gameTypeKey(levelType),
                 counter < kMaxLevelNumber ? counter + 1 : counter);
  } else {
    platform::log::error("SaveSystem on '" + object().path() + "': completed level type " +
                         std::to_string(t) + " has no counter; only the overall level is saved");
  }
  prefs.setInt(PlayerPrefConstants::CURRENT_LEVEL_KEY, currentLevel);
  // On disk before the win is shown or reported: a phone may kill the game right after it.
  prefs.commitNow();
}

void SaveSystem::onApplicationQuit() {
  if (!resetSaveFile) return;
  platform::PrefsStore& prefs = frameworkPrefs();
  // Deleting the keys is enough for a reset, since awake reads an absent key as level 1.
  for (int t = 0; t < Enumeration::kLevelTypeCount; ++t)
    prefs.deleteKey(PlayerPrefConstants::gameTypeKey(static_cast<LevelType>(t)));
  prefs.deleteKey(PlayerPrefConstants::CURRENT_LEVEL_KEY);
  platform::log::info("Reset save file successful!");
}

}  // namespace Reusable::Save
