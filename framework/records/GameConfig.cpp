/*
 * Describes the tuning record's numbers to the platform's reflection system by pairing a text name
 * with a member pointer for each one, so that code holding the description can reach a value by
 * name.
 */
#include "framework/records/GameConfig.h"

namespace Reusable::DataRecords {

// The names given here are plain strings, separate from the C++ members beside them. Renaming a
// member leaves its string as it was, and a member added to the record stays out of the
// description until it gets a line of its own. No base is named, whereas the component
// descriptions name platform::Component.
const platform::TypeInfo& GameConfig::staticType() {
  // Built during the first call; the language runs this initialisation once even if several
  // threads arrive together.
  static const platform::TypeInfo info =
      platform::TypeBuilder<GameConfig>("GameConfig")
          .field("movementSpeed", &GameConfig::movementSpeed)
          .field("panMaxHeat", &GameConfig::panMaxHeat)
          .field("mealMaxValue", &GameConfig::mealMaxValue)
          .field("mealCookingFirstSpeed", &GameConfig::mealCookingFirstSpeed)
          .field("finalMealCookingSpeedMultiplier", &GameConfig::finalMealCookingSpeedMultiplier)
          .field("plateInBandSpeed", &GameConfig::plateInBandSpeed)
          .field("whiteSmokeStartHeat", &GameConfig::whiteSmokeStartHeat)
          .field("whiteSmokeStopHeat", &GameConfig::whiteSmokeStopHeat)
          .field("graySmokeStartHeat", &GameConfig::graySmokeStartHeat)
          .field("graySmokeStopHeat", &GameConfig::graySmokeStopHeat)
          .field("blackSmokeStartHeat", &GameConfig::blackSmokeStartHeat)
          .field("blackSmokeStopHeat", &GameConfig::blackSmokeStopHeat)
          .field("rawMealHeatRange", &GameConfig::rawMealHeatRange)
          .field("cookedMealHeatRange", &GameConfig::cookedMealHeatRange)
          .field("burntMealHeatRange", &GameConfig::burntMealHeatRange)
          .field("mealGoodCookedMoneyValue", &GameConfig::mealGoodCookedMoneyValue)
          .field("mealBadCookedMoneyValue", &GameConfig::mealBadCookedMoneyValue)
          .field("bonusMealFirstCount", &GameConfig::bonusMealFirstCount)
          .field("incomeFirstUpgradeCost", &GameConfig::incomeFirstUpgradeCost)
          .field("incomeUpgradeCostChange", &GameConfig::incomeUpgradeCostChange)
          .field("bonusFirstUpgradeCost", &GameConfig::bonusFirstUpgradeCost)
          .field("bonusUpgradeCostChange", &GameConfig::bonusUpgradeCostChange)
          .field("progressionAddValueForFirstMeal", &GameConfig::progressionAddValueForFirstMeal)
          .field("progressionAddValue", &GameConfig::progressionAddValue)
          .build();
  return info;
}

}  // namespace Reusable::DataRecords
