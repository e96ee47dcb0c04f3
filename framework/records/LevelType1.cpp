/*
 * Builds the reflection table of LevelType1, whose single field is the layout index, on first use.
 */
#include "framework/records/LevelType1.h"

namespace Reusable::DataRecords::Level {

const platform::TypeInfo& LevelType1::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<LevelType1>("LevelType1").SKILLET_FIELD(LevelType1, levelIndex).build();
  return info;
}

}  // namespace Reusable::DataRecords::Level
