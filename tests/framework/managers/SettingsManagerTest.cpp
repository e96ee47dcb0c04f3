#include <gtest/gtest.h>

#include "../support/FrameworkTestSupport.h"
#include "framework/managers/SettingsManager.h"

TEST(SettingsManager, AsksForThreeHundredFramesASecondAndRegisters) {
  platform::Engine engine;
  EXPECT_EQ(engine.time().targetFrameRate, -1);
  auto& settings = fwtest::addOn<Reusable::Managers::SettingsManager>(engine, "Settings");
  EXPECT_EQ(engine.time().targetFrameRate, 300);
  EXPECT_EQ(Reusable::Managers::SettingsManager::Instance(), &settings);
}
