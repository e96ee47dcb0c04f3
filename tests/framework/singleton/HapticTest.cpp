/*
 * Checks that haptic requests reach the platform's recorded pulses, through the component's
 * methods, through an operation looked up by name, and through a chosen enum value. Each test has
 * its own engine and compares the full list played, so a missing, extra or reordered pulse fails.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../support/FrameworkTestSupport.h"
#include "framework/singleton/Haptic.h"
#include "platform/services/Services.h"

using platform::HapticType;
using Reusable::Singleton::Haptic;

TEST(Haptic, EachOperationAsksForItsPulse) {
  platform::Engine engine;
  fwtest::addOn<Haptic>(engine, "Haptic");
  Haptic& h = *Haptic::Instance();
  h.Warning();
  h.Failure();
  h.Success();
  h.Light();
  h.Medium();
  h.Heavy();
  EXPECT_EQ(platform::Services::get().recordedHaptics().played(),
            (std::vector<HapticType>{HapticType::Warning, HapticType::Failure, HapticType::Success,
                                     HapticType::Light, HapticType::Medium, HapticType::Heavy}));
}

TEST(Haptic, PulsesCanBeBoundByName) {
  platform::Engine engine;
  Haptic& h = fwtest::addOn<Haptic>(engine, "Haptic");
  const platform::OperationInfo* op = h.type().findOperation("Success");
  ASSERT_NE(op, nullptr);
  op->call(h);
  EXPECT_EQ(platform::Services::get().recordedHaptics().played(),
            std::vector<HapticType>{HapticType::Success});
}

TEST(Haptic, AChosenPulseIsThePlatformKindOfItsNameAndNoneIsStill) {
  platform::Engine engine;
  const platform::EnumDesc& pulses = platform::EnumTraits<Reusable::Singleton::Pulse>::desc();
  const platform::EnumDesc& kinds = platform::EnumTraits<HapticType>::desc();
  std::vector<HapticType> expected;
  for (const auto& [name, value] : pulses.values) {
    // Called on the class with no Haptic object in the scene; None is played too but adds nothing
    // to the expected list.
    Haptic::Play(static_cast<Reusable::Singleton::Pulse>(value));
    int kind = -1;
    if (name != "None") {
      ASSERT_TRUE(kinds.valueOf(name, kind)) << name << " is no pulse kind of the platform";
      expected.push_back(static_cast<HapticType>(kind));
    }
  }
  // With each name but None matched above, one extra value means that no platform kind is left
  // without a pulse.
  EXPECT_EQ(pulses.values.size(), kinds.values.size() + 1);
  EXPECT_EQ(platform::Services::get().recordedHaptics().played(), expected);
}
