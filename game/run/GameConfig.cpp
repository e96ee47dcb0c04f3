#include "game/run/GameConfig.h"

const platform::TypeInfo& GameConfig::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<GameConfig>("GameConfig")
                                             .SKILLET_FIELD(GameConfig, movementSpeed)
                                             .SKILLET_FIELD(GameConfig, panMaxHeat)
                                             .SKILLET_FIELD(GameConfig, mealMaxValue)
                                             .SKILLET_FIELD(GameConfig, mealCookingFirstSpeed)
                                             .SKILLET_FIELD(GameConfig, finalMealCookingSpeedMultiplier)
                                             .SKILLET_FIELD(GameConfig, plateInBandSpeed)
                                             .SKILLET_FIELD(GameConfig, whiteSmokeStartHeat)
                                             .SKILLET_FIELD(GameConfig, whiteSmokeStopHeat)
                                             .SKILLET_FIELD(GameConfig, graySmokeStartHeat)
                                             .SKILLET_FIELD(GameConfig, graySmokeStopHeat)
                                             .SKILLET_FIELD(GameConfig, blackSmokeStartHeat)
                                             .SKILLET_FIELD(GameConfig, blackSmokeStopHeat)
                                             .SKILLET_FIELD(GameConfig, rawMealHeatRange)
                                             .SKILLET_FIELD(GameConfig, cookedMealHeatRange)
                                             .SKILLET_FIELD(GameConfig, burntMealHeatRange)
                                             .SKILLET_FIELD(GameConfig, mealGoodCookedMoneyValue)
                                             .SKILLET_FIELD(GameConfig, mealBadCookedMoneyValue)
                                             .SKILLET_FIELD(GameConfig, bonusMealFirstCount)
                                             .SKILLET_FIELD(GameConfig, incomeFirstUpgradeCost)
                                             .SKILLET_FIELD(GameConfig, incomeUpgradeCostChange)
                                             .SKILLET_FIELD(GameConfig, bonusFirstUpgradeCost)
                                             .SKILLET_FIELD(GameConfig, bonusUpgradeCostChange)
                                             .SKILLET_FIELD(GameConfig, progressionAddValueForFirstMeal)
                                             .SKILLET_FIELD(GameConfig, progressionAddValue)
                                             .build();
  return info;
}
