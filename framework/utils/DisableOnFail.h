#pragma once
// Hides its own scene object on the level's failure. It registers before the first frame and again
// every time it becomes active, and takes one registration back every time it becomes inactive: an
// object active from the start is registered twice, so the first event runs the handler twice and
// leaves one registration behind.

#include "platform/core/Component.h"

namespace Reusable::Utils {

class DisableOnFail : public platform::Component {
  SKILLET_COMPONENT(DisableOnFail)
 public:
  void start() override;
  void onEnable() override;
  void onDisable() override;

  void DisableSelf();

 private:
  void addHandler();
};

}  // namespace Reusable::Utils
