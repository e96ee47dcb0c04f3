#pragma once
// The cooking game's tuning record (records/GameConfig.json), authored with the level and read-only at
// run time. Every value
// comes from the record file; the zeros below only keep an unset field defined.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

struct GameConfig : platform::Reflected {
  SKILLET_RECORD(GameConfig)
  float movementSpeed = 0;                    ///< forward speed of the cook, world units per second
  float panMaxHeat = 0;                       ///< maximum heat of a pan (cooking-value scale)
  float mealMaxValue = 0;                     ///< full scale of a meal's cooking value
  float mealCookingFirstSpeed = 0;            ///< base cooking speed of the final game
  float finalMealCookingSpeedMultiplier = 0;  ///< multiplier of the final-game cooking rate
  float plateInBandSpeed = 0;                 ///< plate speed on a deposit band, world units per second
  float whiteSmokeStartHeat = 0;              ///< white smoke band [start, stop)
  float whiteSmokeStopHeat = 0;
  float graySmokeStartHeat = 0;  ///< gray smoke band [start, stop)
  float graySmokeStopHeat = 0;
  float blackSmokeStartHeat = 0;  ///< black smoke band [start, stop]
  float blackSmokeStopHeat = 0;
  platform::Vec2 rawMealHeatRange{0, 0};     ///< raw band; only the upper bound is used
  platform::Vec2 cookedMealHeatRange{0, 0};  ///< cooked band [first, second)
  platform::Vec2 burntMealHeatRange{0, 0};   ///< burnt band [first, second]
  int32_t mealGoodCookedMoneyValue = 0;      ///< base money for a cooked meal
  int32_t mealBadCookedMoneyValue = 0;       ///< money for a raw or burnt meal
  int32_t bonusMealFirstCount = 0;           ///< bonus meals at bonus upgrade level 1
  int32_t incomeFirstUpgradeCost = 0;        ///< income upgrade cost = first + change * (level - 1)
  int32_t incomeUpgradeCostChange = 0;
  int32_t bonusFirstUpgradeCost = 0;  ///< bonus upgrade cost, same rule
  int32_t bonusUpgradeCostChange = 0;
  float progressionAddValueForFirstMeal =
      0;                          ///< unlock percent points per won level while the first meal is current
  float progressionAddValue = 0;  ///< unlock percent points per won level otherwise
};
