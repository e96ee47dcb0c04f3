/*
 * Picks the background's shared material from the player's overall level. start() checks the
 * settings, reads the level from SaveSystem and passes it to materialIndex(), then gives the
 * chosen name to the renderer. The choice is made once, so a level counted later in the same scene
 * does not change the background.
 */
#include "framework/misc/BackgroundColorChange.h"

#include <string>

#include "framework/save/SaveSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Misc {

const platform::TypeInfo& BackgroundColorChange::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<BackgroundColorChange>("BackgroundColorChange")
          .base(platform::Component::staticType())
          .SKILLET_FIELD(BackgroundColorChange, levelCountToChangeColor)
          .SKILLET_FIELD(BackgroundColorChange, mr)
          .SKILLET_FIELD(BackgroundColorChange, bgMaterials)
          .build();
  return info;
}

// Integer division groups the levels and the remainder wraps round the list: with 5 levels per
// material and 3 materials, level 4 gives 0, level 5 gives 1 and level 15 gives 3 % 3 = 0. Both
// divisors must be nonzero, which start() checks first.
int BackgroundColorChange::materialIndex(int32_t level, int32_t levelCountToChangeColor, int materialCount) {
  const int32_t group = level / levelCountToChangeColor;
  const int32_t i = group % materialCount;
  return i < 0 ? i + materialCount : i;  // a damaged stored level below 0 still picks a material
}

void BackgroundColorChange::start() {
  // An empty list leaves the background alone without a warning.
  if (bgMaterials.empty()) return;
  const std::string who = "BackgroundColorChange on '" + object().path() + "': ";
  if (levelCountToChangeColor < 1) {
    platform::log::warning(who + "levelCountToChangeColor is " + std::to_string(levelCountToChangeColor) +
                           ", it must be at least 1; the background keeps its material");
    return;
  }
  platform::MeshRenderer* renderer = mr.get();
  if (!renderer) {
    platform::log::warning(who + "mr (the background's renderer) is not set; the background keeps its material");
    return;
  }
  const Save::SaveSystem* save = Save::SaveSystem::Instance();
  if (!save) platform::log::warning(who + "no SaveSystem in the scene; the background takes the colours of level 1");
  const int32_t level = save ? save->currentLevel : 1;
  const int index = materialIndex(level, levelCountToChangeColor, static_cast<int>(bgMaterials.size()));
  renderer->setSharedMaterial(bgMaterials[static_cast<std::size_t>(index)]);
}

}  // namespace Reusable::Misc
