#pragma once
// Marks a moving object (a pan, a meal, a fork hand). Only the colliders on the Body's own object become
// moving colliders; a child object that moves on its own needs its own Body. Trigger entries are found
// only for pairs with at least one moving collider, so the static track (doors, deposit areas, band
// stoppers) never costs a contact test against itself. A disabled Body or one on an inactive object
// marks nothing.
#include "platform/core/Component.h"

namespace platform {

class Body : public Component {
  SKILLET_COMPONENT(Body)
 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace platform
