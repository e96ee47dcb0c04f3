#include "game/run/MealProgressionInfo.h"

const platform::TypeInfo& MealProgressionInfo::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<MealProgressionInfo>("MealProgressionInfo")
                                             .field("mealBackgroundPanel", &MealProgressionInfo::mealBackgroundPanel)
                                             .field("mealGhostImage", &MealProgressionInfo::mealGhostImage)
                                             .field("mealFillableImage", &MealProgressionInfo::mealFillableImage)
                                             .field("mealName", &MealProgressionInfo::mealName)
                                             .field("mealResolutionInProgress",
                                                    &MealProgressionInfo::mealResolutionInProgress)
                                             .build();
  return info;
}
