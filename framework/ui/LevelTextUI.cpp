/*
 * Fills four groups of labels with the current or next level number. The level is taken from the
 * save system once in awake, and four small setters pass it, or it plus one, to a shared write
 * method that builds the text and hands it to each label. Later changes to the save do not reach
 * the labels.
 */
#include "framework/ui/LevelTextUI.h"

#include "framework/save/SaveSystem.h"
#include "platform/core/SceneObject.h"

namespace Reusable::UI {

const platform::TypeInfo& LevelTextUI::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<LevelTextUI>("LevelTextUI")
          .base(platform::Component::staticType())
          .SKILLET_FIELD(LevelTextUI, textPrefix)
          .SKILLET_FIELD(LevelTextUI, currentLevelNumberOnlyTexts)
          .SKILLET_FIELD(LevelTextUI, nextLevelNumberOnlyTexts)
          .SKILLET_FIELD(LevelTextUI, currentLevelTexts)
          .SKILLET_FIELD(LevelTextUI, nextLevelTexts)
          .SKILLET_FIELD(LevelTextUI, currentLevel)
          .build();
  return info;
}

void LevelTextUI::awake() {
  // A scene without a save system (a UI test scene) shows the first level.
  const Save::SaveSystem* save = Save::SaveSystem::Instance();
  // Overwrites whatever value the registered currentLevel field held. With a saved level of 3 and
  // the default prefix the labels read "Level 3", "Level 4", "3" and "4".
  currentLevel = save ? save->currentLevel : 1;
  SetCurrentLevelTexts();
  SetNextLevelTexts();
  SetCurrentNumberLevelTexts();
  SetNextLevelNumberTexts();
}

void LevelTextUI::SetCurrentLevelTexts() { write(currentLevelTexts, true, currentLevel); }
void LevelTextUI::SetNextLevelTexts() { write(nextLevelTexts, true, currentLevel + 1); }
void LevelTextUI::SetCurrentNumberLevelTexts() { write(currentLevelNumberOnlyTexts, false, currentLevel); }
void LevelTextUI::SetNextLevelNumberTexts() { write(nextLevelNumberOnlyTexts, false, currentLevel + 1); }

void LevelTextUI::write(const std::vector<platform::CompRef<platform::TextLabel>>& labels, bool withPrefix,
                        int32_t number) {
  if (labels.empty()) return;
  // The buffer is a member shared by the four calls, so it must be emptied first or the new text
  // would be appended to the previous one.
  stringBuilder.clear();
  // Nothing is inserted between prefix and number, so the prefix has to bring its own trailing
  // space.
  if (withPrefix) stringBuilder += textPrefix;
  stringBuilder += std::to_string(number);
  for (const auto& label : labels)
    if (platform::TextLabel* l = label.get()) l->setText(stringBuilder);
}

}  // namespace Reusable::UI
