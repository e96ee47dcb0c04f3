#pragma once
// The level content choice shared by the three level managers.
#include <string_view>
#include <vector>

#include "framework/enumeration/LevelType.h"
#include "framework/records/LevelType1.h"
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace Reusable::Managers {

using LevelRecord = platform::RecordRef<DataRecords::LevelType1>;

/// What a manager was set up with.
struct LevelContentLists {
  Enumeration::LevelType levelType = Enumeration::LevelType::LevelType_1;
  bool testMode = false;
  const LevelRecord* testRecord = nullptr;
  const std::vector<LevelRecord>* allLevels = nullptr;
  const std::vector<LevelRecord>* repeatLevels = nullptr;
  /// LevelManager counts its first level as allLevels[0] (index = counter - 1); the other two
  /// managers use the counter itself as the index.
  bool firstLevelIsEntryZero = true;
};

/// Picks the record for the level of `lists.levelType` about to be played, from the save system's
/// counter. A counter the lists do not cover (past allLevels with no repeatLevels, an empty entry,
/// no save system) logs one error naming the manager and the counter and gives an empty record.
LevelRecord chooseLevelContent(const platform::Component& manager, const LevelContentLists& lists);

}  // namespace Reusable::Managers
