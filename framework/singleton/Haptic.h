#pragma once
// Six named haptic pulses for the rest of the game, passed on to the platform's haptics service, and
// Play(Pulse) for a pulse the content chose (any of the platform's kinds, or none).
#include <string_view>

#include "framework/singleton/NonPersistentSingleton.h"
#include "platform/core/Reflect.h"

namespace Reusable::Singleton {

/// A pulse the content chooses for a moment: one of the platform's kinds, or None (the moment stays still).
enum class Pulse { None, Warning, Failure, Success, Light, Medium, Heavy, Selection, Soft, Rigid };

class Haptic : public NonPersistentSingleton<Haptic> {
  SKILLET_COMPONENT(Haptic)
 public:
  void Warning();
  void Failure();  ///< the defeat sequence
  void Success();  ///< the victory sequence
  void Light();    ///< a meal passing a hot door
  void Medium();
  void Heavy();

  /// Asks the haptics service for a chosen pulse, `moment` naming what it is for in the trace; None asks
  /// for nothing.
  static void Play(Pulse pulse, std::string_view moment = {});
};

}  // namespace Reusable::Singleton

template <>
struct platform::EnumTraits<Reusable::Singleton::Pulse> {
  static const EnumDesc& desc();
};
