#pragma once
// Level content record: which of the run controller's level layouts a level uses.
#include <cstdint>

#include "platform/core/Reflect.h"

namespace Reusable::DataRecords {
namespace Level {

struct LevelType1 : platform::Reflected {
  SKILLET_RECORD(LevelType1)
  int32_t levelIndex = 0;  ///< position of the level's layout in the run controller's layout list
};

}  // namespace Level
using Level::LevelType1;
}  // namespace Reusable::DataRecords
