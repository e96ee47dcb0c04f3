/*
 * Gives three creator components their type descriptions and a CreateLevel that only logs a shared
 * reminder. The level managers call CreateLevel after choosing their content and before announcing
 * level-created, so whatever a creator builds is in place when that event is raised.
 */
#include "framework/managers/LevelCreators.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"

namespace Reusable::Managers {
namespace {
// One text serves the three creators, so the log line does not tell which of them was called.
constexpr const char* kCreateLevelHint = "Your create level logic here:Spawning prefabsPre-calculating variables etc.";
}

// Each description is a function-local static, built on the first call and reused later.
// CreateLevel is registered as an operation under its own name.
const platform::TypeInfo& LevelCreator::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<LevelCreator>("LevelCreator")
                                             .base(platform::Component::staticType())
                                             .op("CreateLevel", &LevelCreator::CreateLevel)
                                             .build();
  return info;
}
const platform::TypeInfo& Level2Creator::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<Level2Creator>("Level2Creator")
                                             .base(platform::Component::staticType())
                                             .op("CreateLevel", &Level2Creator::CreateLevel)
                                             .build();
  return info;
}
const platform::TypeInfo& Level3Creator::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<Level3Creator>("Level3Creator")
                                             .base(platform::Component::staticType())
                                             .op("CreateLevel", &Level3Creator::CreateLevel)
                                             .build();
  return info;
}

void LevelCreator::CreateLevel() { platform::log::warning(kCreateLevelHint); }
void Level2Creator::CreateLevel() { platform::log::warning(kCreateLevelHint); }
void Level3Creator::CreateLevel() { platform::log::warning(kCreateLevelHint); }

}  // namespace Reusable::Managers
