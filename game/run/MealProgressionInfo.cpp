/*
 * Describes the record's five fields to the reflection system, so that code working through type
 * information can reach them by name.
 */
#include "game/run/MealProgressionInfo.h"

const platform::TypeInfo& MealProgressionInfo::staticType() {
  // Built on the first call and reused; a new field needs a line here as well.
  static const platform::TypeInfo info = platform::TypeBuilder<MealProgressionInfo>("MealProgressionInfo")
                                             .SKILLET_FIELD(MealProgressionInfo, mealBackgroundPanel)
                                             .SKILLET_FIELD(MealProgressionInfo, mealGhostImage)
                                             .SKILLET_FIELD(MealProgressionInfo, mealFillableImage)
                                             .SKILLET_FIELD(MealProgressionInfo, mealName)
                                             .SKILLET_FIELD(MealProgressionInfo, mealResolutionInProgress)
                                             .build();
  return info;
}
