#pragma once
// Writes the level number into the level's labels once, when the scene starts: the current and the
// next level, each alone ("3") or after the prefix ("Level 3").
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/TextLabel.h"

namespace Reusable::UI {

class LevelTextUI : public platform::Component {
  SKILLET_COMPONENT(LevelTextUI)
 public:
  std::string textPrefix = "Level ";  ///< put before the number in the full labels
  std::vector<platform::CompRef<platform::TextLabel>> currentLevelNumberOnlyTexts;
  std::vector<platform::CompRef<platform::TextLabel>> nextLevelNumberOnlyTexts;
  std::vector<platform::CompRef<platform::TextLabel>> currentLevelTexts;
  std::vector<platform::CompRef<platform::TextLabel>> nextLevelTexts;
  std::string stringBuilder;  ///< reused to build the four texts
  int32_t currentLevel = 1;   ///< the level shown, taken when the labels are written

  void awake() override;

 private:
  void SetCurrentLevelTexts();
  void SetNextLevelTexts();
  void SetCurrentNumberLevelTexts();
  void SetNextLevelNumberTexts();
  void write(const std::vector<platform::CompRef<platform::TextLabel>>& labels, bool withPrefix, int32_t number);
};

}  // namespace Reusable::UI
