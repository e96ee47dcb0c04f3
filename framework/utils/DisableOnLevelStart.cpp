#include "framework/utils/DisableOnLevelStart.h"

#include "framework/actions/GameFlowActions.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Utils {

const platform::TypeInfo& DisableOnLevelStart::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<DisableOnLevelStart>("DisableOnLevelStart")
                                             .base(platform::Component::staticType())
                                             .op("DisableSelf", &DisableOnLevelStart::DisableSelf)
                                             .build();
  return info;
}

void DisableOnLevelStart::start() { addHandler(); }

void DisableOnLevelStart::onEnable() { addHandler(); }

void DisableOnLevelStart::onDisable() {
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) hub->onLevelStarted.remove<&DisableOnLevelStart::DisableSelf>(*this);
}

void DisableOnLevelStart::addHandler() {
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) hub->onLevelStarted.add<&DisableOnLevelStart::DisableSelf>(*this);
}

void DisableOnLevelStart::DisableSelf() { object().setActive(false); }

}  // namespace Reusable::Utils
