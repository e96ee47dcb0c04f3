#pragma once
// A list of names authored as a record (the level scenes' names, in order).
#include <string>
#include <vector>

#include "platform/core/Reflect.h"

namespace Reusable::DataRecords {

struct StringList : platform::Reflected {
  SKILLET_RECORD(StringList)
  std::vector<std::string> items;
};

}  // namespace Reusable::DataRecords
