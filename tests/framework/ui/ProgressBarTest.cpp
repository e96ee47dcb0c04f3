/*
 * Checks how ProgressBar fills a slider towards a target at a fixed rate and colours the
 * next-level marker when a level is completed. The fixture wires hub, slider, marker and bar
 * inside one load batch. Each test then steps one frame before it uses the bar, because that step
 * resets the slider and derives the share per item from goalCount.
 */
#include <gtest/gtest.h>

#include "../support/FrameworkTestSupport.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/ui/ProgressBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

using platform::Engine;
using Reusable::Actions::GameFlowActions;
using Reusable::Enumeration::LevelType;
using Reusable::UI::ProgressBar;

namespace {

struct ProgressScene : ::testing::Test {
  Engine engine;
  platform::LogCapture log;
  GameFlowActions* hub = nullptr;
  ProgressBar* bar = nullptr;
  platform::Slider* slider = nullptr;
  platform::Image* marker = nullptr;
  const platform::Color gold{1.f, 0.8f, 0.1f, 1.f};

  void SetUp() override {
    platform::log::setEchoToStderr(false);
    engine.beginLoadBatch();
    hub = &fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
    slider = &fwtest::addOn<platform::Slider>(engine, "Bar");
    // Not zero, so that the reset before the first frame can be seen.
    slider->setValue(0.3f);
    marker = &fwtest::addOn<platform::Image>(engine, "NextLevelBg");
    bar = &fwtest::addOn<ProgressBar>(engine, "Progress");
    bar->slider = slider;
    bar->nextLevelBgImage = marker;
    bar->barForegroundColor = gold;
    engine.endLoadBatch();
  }
  void TearDown() override { platform::log::setEchoToStderr(true); }
};

}  // namespace

TEST_F(ProgressScene, GoalFourTwoIncrementsFillsToHalfInAboutPointEightSeconds) {
  // Has to be set before the first step, which turns it into the share per item: 1 / 4 = 0.25.
  bar->goalCount = 4;
  engine.step(fwtest::kDt);  // before the first frame: the slider is reset, the step size taken
  EXPECT_FLOAT_EQ(bar->percentIncreasePerItem, 0.25f);
  EXPECT_FLOAT_EQ(slider->value(), 0.f);
  bar->IncrementProgress(1);
  bar->IncrementProgress(1);
  EXPECT_FLOAT_EQ(bar->targetProgress, 0.5f);

  int frames = 0;
  float last = slider->value();
  // The cap of 200 ends the loop if the bar never stops; the frame that changes nothing is not
  // counted.
  while (frames < 200) {
    engine.step(fwtest::kDt);
    if (slider->value() == last) break;  // stopped growing
    last = slider->value();
    ++frames;
  }
  // 0.5 / 0.625 per second = 0.8 s = 48 frames; float sums may need one more frame.
  EXPECT_GE(frames, 48);
  EXPECT_LE(frames, 49);
  // The bar may pass its target, but by less than the growth of one frame.
  EXPECT_GE(slider->value(), 0.5f);
  EXPECT_LT(slider->value(), 0.5f + 0.625f * fwtest::kDt);
}

TEST_F(ProgressScene, SetProgressAndTheSlidersOwnLimit) {
  engine.step(fwtest::kDt);
  bar->SetProgress(3.f);  // beyond the bar: the slider stops at 1
  // More than enough: a full bar takes 1 / 0.625 = 1.6 s, or 96 frames.
  fwtest::stepFrames(engine, 200);
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
  bar->SetProgress(0.2f);  // the bar never empties by itself
  fwtest::stepFrames(engine, 10);
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
}

TEST_F(ProgressScene, CompletionColoursTheMarkerAndTheHandlerLeavesWithTheBar) {
  engine.step(fwtest::kDt);
  EXPECT_EQ(hub->onLevelCompleted.size(), 1u);
  EXPECT_NE(marker->color, gold);
  hub->LevelCompleted(LevelType::LevelType_2);
  EXPECT_EQ(marker->color, gold);
  engine.destroyImmediate(bar->object());
  EXPECT_EQ(hub->onLevelCompleted.size(), 0u);
}

TEST_F(ProgressScene, GoalCountBelowOneIsReportedAndIncrementsDoNothing) {
  bar->goalCount = 0;
  engine.step(fwtest::kDt);
  EXPECT_TRUE(log.contains("goalCount is 0, it must be at least 1", platform::LogLevel::Warning));
  // With a goal of 0 an item has no share of the bar, so the target stays at 0.
  bar->IncrementProgress(2);
  EXPECT_FLOAT_EQ(bar->targetProgress, 0.f);
  fwtest::stepFrames(engine, 5);
  EXPECT_FLOAT_EQ(slider->value(), 0.f);
}
