#pragma once
// The level types. Each value's number indexes the save system's per-type counters and forms the
// per-type stored key ("GAME_TYPE_0" ...). A game with one kind of level completes LevelType_1 alone.
#include <cstdint>

#include "platform/core/Reflect.h"

namespace Reusable::Enumeration {

enum class LevelType : int32_t {
  LevelType_1 = 0,
  LevelType_2 = 1,
  LevelType_3 = 2,
};

/// Number of LevelType values; the save system keeps one counter per value.
inline constexpr int kLevelTypeCount = 3;

/// The value's number (0, 1 or 2).
constexpr int levelTypeNumber(LevelType t) {
  return static_cast<int>(t);
}

}  // namespace Reusable::Enumeration

template <>
struct platform::EnumTraits<Reusable::Enumeration::LevelType> {
  static const platform::EnumDesc& desc();
};
