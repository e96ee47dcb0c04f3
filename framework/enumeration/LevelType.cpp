/*
 * Ties the level type names to their numbers for reflection.
 */
#include "framework/enumeration/LevelType.h"

const platform::EnumDesc& platform::EnumTraits<Reusable::Enumeration::LevelType>::desc() {
  static const EnumDesc d{"LevelType", {{"LevelType_1", 0}, {"LevelType_2", 1}, {"LevelType_3", 2}}};
  return d;
}
