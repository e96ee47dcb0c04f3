#pragma once
// Six named haptic pulses for the rest of the game, passed on to the platform's haptics service.
#include "framework/singleton/NonPersistentSingleton.h"

namespace Reusable::Singleton {

class Haptic : public NonPersistentSingleton<Haptic> {
  SKILLET_COMPONENT(Haptic)
 public:
  void Warning();
  void Failure();  ///< the defeat sequence
  void Success();  ///< the victory sequence
  void Light();    ///< a meal passing a hot door
  void Medium();
  void Heavy();
};

}  // namespace Reusable::Singleton
