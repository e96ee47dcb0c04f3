/*
 * Turns named pulses into requests to the platform's haptics service. The six plain methods are
 * registered as operations under their own names, each with a fixed kind. Play instead takes a
 * kind chosen in content and looks it up in a table. No state is kept here, so calls may come in
 * any order.
 */
#include "framework/singleton/Haptic.h"

#include <iterator>

#include "platform/services/Services.h"

namespace Reusable::Singleton {

const platform::TypeInfo& Haptic::staticType() {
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

void Haptic::Warning() {
  platform::Services::get().haptics().play(platform::HapticType::Warning);
}
void Haptic::Failure() {
  platform::Services::get().haptics().play(platform::HapticType::Failure);
}
void Haptic::Success() {
  platform::Services::get().haptics().play(platform::HapticType::Success);
}
void Haptic::Light() {
  platform::Services::get().haptics().play(platform::HapticType::Light);
}
void Haptic::Medium() {
  platform::Services::get().haptics().play(platform::HapticType::Medium);
}
void Haptic::Heavy() {
  platform::Services::get().haptics().play(platform::HapticType::Heavy);
}

// Being static and going straight to the service, this works without a Haptic component in the
// scene. Selection, Soft and Rigid can be asked for only through here, as they have no method of
// their own.
void Haptic::Play(Pulse pulse, std::string_view moment) {
  using platform::HapticType;
  // Must list the kinds in the order of Pulse, leaving out None; a kind inserted in one and not
  // the other would shift the pulses after it.
  static constexpr HapticType kKinds[] = {HapticType::Warning,   HapticType::Failure, HapticType::Success,
                                          HapticType::Light,     HapticType::Medium,  HapticType::Heavy,
                                          HapticType::Selection, HapticType::Soft,    HapticType::Rigid};
  // None is 0 in Pulse but has no table entry, hence the shift by one: Light is 4 and finds index
  // 3, while None becomes -1 and returns below.
  const int i = static_cast<int>(pulse) - 1;
  // The upper bound also stops a number beyond the enum, which a cast could produce, from reading
  // past the table.
  if (i < 0 || i >= static_cast<int>(std::size(kKinds))) return;
  platform::Services::get().haptics().play(kKinds[i], moment);
}

}  // namespace Reusable::Singleton

const platform::EnumDesc& platform::EnumTraits<Reusable::Singleton::Pulse>::desc() {
  // The numbers repeat the enumerators' positions in Pulse, so a new pulse needs a matching entry
  // here as well as in Play's table.
  static const EnumDesc d{"Pulse",
                          {{"None", 0},
                           {"Warning", 1},
                           {"Failure", 2},
                           {"Success", 3},
                           {"Light", 4},
                           {"Medium", 5},
                           {"Heavy", 6},
                           {"Selection", 7},
                           {"Soft", 8},
                           {"Rigid", 9}}};
  return d;
}
