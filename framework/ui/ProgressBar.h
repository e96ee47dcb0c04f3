#pragma once
// The level's progress bar: the slider fills towards targetProgress at fillSpeed slider units per
// second, and the next-level marker takes the bar's colour when the level is completed.
#include <cstdint>

#include "framework/enumeration/LevelType.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace Reusable::UI {

class ProgressBar : public platform::Component {
  SKILLET_COMPONENT(ProgressBar)
 public:
  int32_t goalCount = 1;                             ///< items that fill the bar
  float fillSpeed = 0.625f;                          ///< slider units per second while filling
  platform::Color barForegroundColor = platform::Color::white();  ///< the marker's colour once completed
  platform::CompRef<platform::Image> nextLevelBgImage;  ///< the next-level marker
  platform::CompRef<platform::Slider> slider;          ///< the bar, 0..1
  float percentIncreasePerItem = 0.f;                 ///< 1 / goalCount, set before the first frame
  float targetProgress = 0.f;                         ///< what the slider fills towards

  void start() override;
  void update() override;
  void onDestroy() override;

  void SetProgress(float newProgress);
  void IncrementProgress(int incrementAmount);
  void FillNextLevelBar(Enumeration::LevelType obj);
  void FillNextLevelBar();
};

}  // namespace Reusable::UI
