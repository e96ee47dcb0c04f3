#pragma once
// One entry of the meal-unlock sequence: the pictures of the win panel while this meal is being
// unlocked, and the name announced once it is.
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

struct MealProgressionInfo : platform::Reflected {
  SKILLET_RECORD(MealProgressionInfo)
  platform::PictureRef mealBackgroundPanel;      ///< background of the win panel
  platform::PictureRef mealGhostImage;           ///< faint picture behind the progress image
  platform::PictureRef mealFillableImage;        ///< the picture that fills with the unlock progress
  std::string mealName;                          ///< shown when this meal is unlocked
  platform::Vec2 mealResolutionInProgress{0, 0};  ///< size of both progress images, reference-canvas units
};
