/*
 * Supplies the descriptor that pairs each MealType value with its name, built on first use; a kind
 * added to the enum needs an entry here with the same number.
 */
#include "game/run/MealType.h"

const platform::EnumDesc& platform::EnumTraits<MealType>::desc() {
  static const EnumDesc d{"MealType",
                          {{"steak", 0},
                           {"pancake", 1},
                           {"pizza", 2},
                           {"egg", 3},
                           {"bacon", 4},
                           {"fish", 5},
                           {"sosis", 6},
                           {"hamburger", 7},
                           {"chicken", 8},
                           {"chicken2", 9}}};
  return d;
}
