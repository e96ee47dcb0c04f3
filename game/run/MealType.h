#pragma once
// The meal kinds. A kind's number indexes every per-kind list: a pan's rawMealList, a deposit area's
// mealRefList, a diner plate's anchors.
#include <cstdint>

#include "platform/core/Reflect.h"

enum class MealType : int32_t {
  steak = 0,
  pancake = 1,
  pizza = 2,
  egg = 3,
  bacon = 4,
  fish = 5,
  sosis = 6,
  hamburger = 7,
  chicken = 8,
  chicken2 = 9,
};

/// Number of meal kinds the game knows.
inline constexpr int kMealTypeCount = 10;

/// The kind's number (its index into the per-kind lists).
constexpr int mealTypeNumber(MealType t) { return static_cast<int>(t); }

template <>
struct platform::EnumTraits<MealType> {
  static const platform::EnumDesc& desc();
};
