#pragma once
// Application settings applied when a level scene starts: the target frame rate.
#include "framework/singleton/NonPersistentSingleton.h"

namespace Reusable::Managers {

class SettingsManager : public Singleton::NonPersistentSingleton<SettingsManager> {
  SKILLET_COMPONENT(SettingsManager)
 public:
  /// Frames per second the game asks the platform for.
  static constexpr int kTargetFrameRate = 300;

  void awake() override;
};

}  // namespace Reusable::Managers
