/*
 * Picks one level record from a manager's lists, using the save system's counter for the manager's
 * level type. The counter is looked up and checked first, then test mode may override the choice,
 * then the index falls in allLevels or wraps through repeatLevels. Each failure logs an error
 * naming the manager and yields an empty record, so callers must expect one.
 */
#include "framework/managers/LevelContentChoice.h"

#include <string>

#include "framework/constants/PlayerPrefConstants.h"
#include "framework/save/SaveSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Managers {
namespace {
std::string who(const platform::Component& manager) {
  return manager.type().name + " on '" + manager.object().path() + "'";
}
}  // namespace

LevelRecord chooseLevelContent(const platform::Component& manager, const LevelContentLists& lists) {
  const Save::SaveSystem* save = Save::SaveSystem::Instance();
  const int typeNumber = Enumeration::levelTypeNumber(lists.levelType);
  const std::string counterKey = Constants::PlayerPrefConstants::gameTypeKey(lists.levelType);
  if (!save) {
    platform::log::error(who(manager) + ": no SaveSystem in the scene, so the level counter " + counterKey +
                         " is unknown; no level content chosen");
    return {};
  }
  // Both ends are checked before the cast below, where a negative number would turn into a huge
  // index.
  if (typeNumber < 0 || typeNumber >= static_cast<int>(save->currentLevelsForEachGameType.size())) {
    platform::log::error(who(manager) + ": levelType " + std::to_string(typeNumber) +
                         " has no counter in the SaveSystem; no level content chosen");
    return {};
  }
  const int counter = save->currentLevelsForEachGameType[static_cast<std::size_t>(typeNumber)];

  // Tested after the counter checks, so test mode also needs a SaveSystem and a valid levelType.
  // The counter's value plays no part in the result.
  if (lists.testMode) {
    if (!lists.testRecord || !*lists.testRecord)
      platform::log::error(who(manager) + ": testMode is set but levelType1ToTest is missing");
    return lists.testRecord ? *lists.testRecord : LevelRecord{};
  }

  const std::string counterText = "counter " + counterKey + " = " + std::to_string(counter);
  // A counter of 1 gives index 0 when the first level is entry zero, otherwise index 1.
  const int index = lists.firstLevelIsEntryZero ? counter - 1 : counter;
  if (index < 0) {
    platform::log::error(who(manager) + ": " + counterText + " gives no level (levels count from 1)");
    return {};
  }
  // A named empty vector gives the two references something to bind to when a list pointer is
  // null; it must outlive them.
  const std::vector<LevelRecord> none;
  const std::vector<LevelRecord>& all = lists.allLevels ? *lists.allLevels : none;
  const std::vector<LevelRecord>& repeat = lists.repeatLevels ? *lists.repeatLevels : none;
  const std::size_t i = static_cast<std::size_t>(index);
  // An empty entry inside allLevels is returned as it is; repeatLevels does not fill the gap.
  if (i < all.size()) {
    if (!all[i]) platform::log::error(who(manager) + ": allLevels[" + std::to_string(i) + "] is missing (" + counterText + ")");
    return all[i];
  }
  // Must precede the remainder, which would divide by zero. With 5 entries in allLevels and 3 in
  // repeatLevels, index 5 gives 5 % 3 = 2, so repeating begins at repeatLevels[2], not at its
  // first entry.
  if (repeat.empty()) {
    platform::log::error(who(manager) + ": " + counterText + " is past allLevels (" + std::to_string(all.size()) +
                         " entries) and repeatLevels is empty; no level content chosen");
    return {};
  }
  // The remainder of the whole index, not of the index less the length of allLevels.
  const std::size_t r = i % repeat.size();
  if (!repeat[r])
    platform::log::error(who(manager) + ": repeatLevels[" + std::to_string(r) + "] is missing (" + counterText + ")");
  return repeat[r];
}

}  // namespace Reusable::Managers
