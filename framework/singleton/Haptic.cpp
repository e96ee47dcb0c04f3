/*
 * Passes six kinds of haptic pulse on to the platform's haptics service. The type table exposes
 * each method as a named operation, so a pulse can be triggered through reflection as well as by a
 * direct call. The component keeps no state of its own, so calls need no particular order between
 * them.
 */
#include "framework/singleton/Haptic.h"

#include "platform/services/Services.h"

namespace Reusable::Singleton {

const platform::TypeInfo& Haptic::staticType() {
  // The operation names are string literals separate from the method names, so renaming a method
  // leaves its string unchanged. A new pulse needs both a method and an op line.
  static const platform::TypeInfo info = platform::TypeBuilder<Haptic>("Haptic")
                                             .base(platform::Component::staticType())
                                             .op("Warning", &Haptic::Warning)
                                             .op("Failure", &Haptic::Failure)
                                             .op("Success", &Haptic::Success)
                                             .op("Light", &Haptic::Light)
                                             .op("Medium", &Haptic::Medium)
                                             .op("Heavy", &Haptic::Heavy)
                                             .build();
  return info;
}

void Haptic::Warning() { platform::Services::get().haptics().play(platform::HapticType::Warning); }
void Haptic::Failure() { platform::Services::get().haptics().play(platform::HapticType::Failure); }
void Haptic::Success() { platform::Services::get().haptics().play(platform::HapticType::Success); }
void Haptic::Light() { platform::Services::get().haptics().play(platform::HapticType::Light); }
void Haptic::Medium() { platform::Services::get().haptics().play(platform::HapticType::Medium); }
void Haptic::Heavy() { platform::Services::get().haptics().play(platform::HapticType::Heavy); }

}  // namespace Reusable::Singleton
