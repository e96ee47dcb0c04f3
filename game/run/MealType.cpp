/*
 * Builds the kinds' name and number table once from SKILLET_MEAL_KINDS, beginning with steak, 0.
 */
#include "game/run/MealType.h"

const platform::EnumDesc& platform::EnumTraits<MealType>::desc() {
#define SKILLET_MEAL_ENTRY(name) {#name, static_cast<int>(MealType::name)},
  static const EnumDesc d{"MealType", {SKILLET_MEAL_KINDS(SKILLET_MEAL_ENTRY)}};
#undef SKILLET_MEAL_ENTRY
  return d;
}
