#include "framework/utils/DisableOnFail.h"

#include "framework/actions/GameFlowActions.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Utils {

const platform::TypeInfo& DisableOnFail::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<DisableOnFail>("DisableOnFail")
                                             .base(platform::Component::staticType())
                                             .op("DisableSelf", &DisableOnFail::DisableSelf)
                                             .build();
  return info;
}

void DisableOnFail::start() { addHandler(); }

void DisableOnFail::onEnable() { addHandler(); }

void DisableOnFail::onDisable() {
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) hub->onLevelFailed.remove<&DisableOnFail::DisableSelf>(*this);
}

void DisableOnFail::addHandler() {
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) hub->onLevelFailed.add<&DisableOnFail::DisableSelf>(*this);
}

void DisableOnFail::DisableSelf() { object().setActive(false); }

}  // namespace Reusable::Utils
