#pragma once
// A list of colours authored as a record (the level colours of a zone), the colour counterpart of
// StringList and BooleanList.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace Reusable::DataRecords {

struct ColorList : platform::Reflected {
  SKILLET_RECORD(ColorList)
  std::vector<platform::Color> items;  ///< used in turn, one per level
};

}  // namespace Reusable::DataRecords
