#include "framework/utils/DisableOnLevelComplete.h"

#include "framework/actions/GameFlowActions.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Utils {

const platform::TypeInfo& DisableOnLevelComplete::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<DisableOnLevelComplete>("DisableOnLevelComplete")
                                             .base(platform::Component::staticType())
                                             .build();
  return info;
}

void DisableOnLevelComplete::start() { addHandler(); }

void DisableOnLevelComplete::onEnable() { addHandler(); }

void DisableOnLevelComplete::onDisable() {
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) hub->onLevelCompleted.remove<&DisableOnLevelComplete::DisableSelf>(*this);
}

void DisableOnLevelComplete::addHandler() {
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) hub->onLevelCompleted.add<&DisableOnLevelComplete::DisableSelf>(*this);
}

void DisableOnLevelComplete::DisableSelf(Enumeration::LevelType) { object().setActive(false); }

}  // namespace Reusable::Utils
