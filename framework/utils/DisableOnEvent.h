#pragma once
// What the hide-on-event components share: each hides its own scene object when one event of the hub is
// raised. It registers before the first frame and again every time it becomes active, and takes one
// registration back every time it becomes inactive: an object active from the start is registered
// twice, so the first event runs the handler twice and leaves one registration behind.
#include "framework/actions/GameFlowActions.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace Reusable::Utils {

/// `Self` names its handler `DisableSelf` (with the event's arguments); `Event` is the hub's list.
template <class Self, auto Event>
class DisableOnEvent : public platform::Component {
 public:
  void start() override { addHandler(); }
  void onEnable() override { addHandler(); }
  void onDisable() override {
    if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance())
      (hub->*Event).template remove<&Self::DisableSelf>(static_cast<Self&>(*this));
  }

 protected:
  void hideSelf() { object().setActive(false); }

 private:
  void addHandler() {
    if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance())
      (hub->*Event).template add<&Self::DisableSelf>(static_cast<Self&>(*this));
  }
};

}  // namespace Reusable::Utils
