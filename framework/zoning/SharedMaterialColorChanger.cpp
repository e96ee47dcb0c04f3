/*
 * Picks a colour by a counter and writes it into a shared material. start() sets the counter from
 * the saved level, onValidate() moves it on by one, and both end in ApplyColor(), which does the
 * checks and the write. Steps made in the editor are not saved: start() overwrites colorCounter.
 */
#include "framework/zoning/SharedMaterialColorChanger.h"

#include <string>

#include "framework/save/SaveSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Zoning {

const platform::TypeInfo& SharedMaterialColorChanger::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<SharedMaterialColorChanger>("SharedMaterialColorChanger")
          .base(platform::Component::staticType())
          .SKILLET_FIELD(SharedMaterialColorChanger, updateColor)
          .SKILLET_FIELD(SharedMaterialColorChanger, sharedMaterialHolder)
          .SKILLET_FIELD(SharedMaterialColorChanger, colors)
          .SKILLET_FIELD(SharedMaterialColorChanger, colorCounter)
          .build();
  return info;
}

int SharedMaterialColorChanger::colorIndex(int32_t counter, int count) {
  // In C++ the remainder takes the sign of the counter, so a negative result is moved up by count.
  // With 5 colours, counter 7 gives 2, and counter -1 gives -1 and then 4. A count of 0 would
  // divide by zero; ApplyColor() returns on an empty list before calling this.
  const int32_t i = counter % count;
  return i < 0 ? i + count : i;
}

void SharedMaterialColorChanger::start() {
  const Save::SaveSystem* save = Save::SaveSystem::Instance();
  if (!save)
    platform::log::warning("SharedMaterialColorChanger on '" + object().path() +
                           "': no SaveSystem in the scene; the zone takes the colour of level 1");
  colorCounter = save ? save->currentLevel : 1;
  ApplyColor();
}

void SharedMaterialColorChanger::onValidate() {
  if (!updateColor) return;
  // Reset before the holder check, so one tick makes one attempt, even a failed one.
  updateColor = false;
  if (!sharedMaterialHolder) {
    platform::log::warning("Shared material holder is null! Assign an object with a mesh renderer component!");
    return;
  }
  // Reached only with a holder assigned, so a failed attempt does not use up a colour.
  ++colorCounter;
  ApplyColor();
}

void SharedMaterialColorChanger::ApplyColor() {
  const std::string who = "SharedMaterialColorChanger on '" + object().path() + "': ";
  platform::MeshRenderer* holder = sharedMaterialHolder.get();
  if (!holder) {
    platform::log::warning(who + "sharedMaterialHolder is not set; the shared material keeps its colour");
    return;
  }
  if (!colors || colors->items.empty()) {
    platform::log::warning(who + "the colour list " + (colors ? "'" + colors.path + "' is empty" : "(colors) is not set") +
                           "; the shared material keeps its colour");
    return;
  }
  const std::vector<platform::Color>& items = colors->items;
  const int index = colorIndex(colorCounter, static_cast<int>(items.size()));
  // The material asset itself, not this renderer's own copy: every user of the material changes.
  holder->sharedMaterial().setColor(BaseColor, items[static_cast<std::size_t>(index)]);
}

}  // namespace Reusable::Zoning
