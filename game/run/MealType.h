#pragma once
// The meal kinds. A kind's number indexes every per-kind list: a pan's rawMealList, a deposit area's
// mealRefList, a diner plate's anchors. SKILLET_MEAL_KINDS is the one list of them in C++: the enum, its
// names in the scene files and the count all come from it; tools/gen_content.py holds the content's list
// and checks it against this one (python3 tools/gen_content.py --check).
#include <cstdint>

#include "platform/core/Reflect.h"

// Each kind once, in number order: steak is 0.
#define SKILLET_MEAL_KINDS(X) \
  X(steak)                    \
  X(pancake)                  \
  X(pizza)                    \
  X(egg)                      \
  X(bacon)                    \
  X(fish)                     \
  X(sosis)                    \
  X(hamburger)                \
  X(chicken)                  \
  X(chicken2)

#define SKILLET_MEAL_ENUMERATOR(name) name,
enum class MealType : int32_t { SKILLET_MEAL_KINDS(SKILLET_MEAL_ENUMERATOR) };
#undef SKILLET_MEAL_ENUMERATOR

/// Number of meal kinds the game knows.
#define SKILLET_MEAL_ONE(name) +1
inline constexpr int kMealTypeCount = 0 SKILLET_MEAL_KINDS(SKILLET_MEAL_ONE);
#undef SKILLET_MEAL_ONE

/// The kind's number (its index into the per-kind lists).
constexpr int mealTypeNumber(MealType t) {
  return static_cast<int>(t);
}

template <>
struct platform::EnumTraits<MealType> {
  static const platform::EnumDesc& desc();
};
