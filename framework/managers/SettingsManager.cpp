#include "framework/managers/SettingsManager.h"

namespace Reusable::Managers {

const platform::TypeInfo& SettingsManager::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<SettingsManager>("SettingsManager")
                                             .base(platform::Component::staticType())
                                             .build();
  return info;
}

void SettingsManager::awake() {
  NonPersistentSingleton::awake();
  object().engine().time().targetFrameRate = kTargetFrameRate;
}

}  // namespace Reusable::Managers
