#pragma once
// Names of the framework's stored preference keys.
#include <string>
#include <string_view>

#include "framework/enumeration/LevelType.h"

namespace Reusable::Constants {

struct PlayerPrefConstants {
  /// Overall number of the level to play (absent: 1).
  static constexpr std::string_view CURRENT_LEVEL_KEY = "CURRENT_LEVEL";
  /// Prefix of the per-level-type counters: "GAME_TYPE_0", "GAME_TYPE_1", "GAME_TYPE_2" (absent: 1).
  static constexpr std::string_view GAME_TYPE_KEY = "GAME_TYPE_";
  /// Reserved; nothing is stored under it.
  static constexpr std::string_view GAME_ACTIVE_STATUS_KEY = "GAME_ACTIVE_STATUS_";

  /// The counter key of one level type, e.g. "GAME_TYPE_1".
  static std::string gameTypeKey(Enumeration::LevelType type) {
    std::string key(GAME_TYPE_KEY);
    key += std::to_string(Enumeration::levelTypeNumber(type));
    return key;
  }
};

}  // namespace Reusable::Constants
