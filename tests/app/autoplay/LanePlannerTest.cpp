// The autoplayer's lane choice: from the values written on the doors ahead and the doneness labels seen so
// far, the lanes that bring the meal to a cooked plate, with as few tosses as that takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay/LanePlanner.h"

using app::autoplay::DonenessBelief;
using app::autoplay::Doneness;
using app::autoplay::DoorRow;
using app::autoplay::Lane;
using app::autoplay::planLanes;

namespace {

std::string lanesOf(const app::autoplay::LanePlan& p) {
  std::string s;
  for (int i = 0; i < p.rows; ++i) s += p.lanes[static_cast<std::size_t>(i)] == Lane::Left ? 'L' : 'R';
  return s;
}

}  // namespace

TEST(LanePlanner, ChoosesTheLanesThatEndNearestTheCookedMiddle) {
  struct Case {
    const char* what;
    std::vector<DoorRow> rows;
    float value;
    Lane lane;
    bool canTossFirst;
    float gap;  // rows are 10 units apart; a gap above that forbids tosses between rows
    const char* lanes;
    float finalValue;
    int tosses;
  };
  const std::vector<Case> cases = {
      {"stay when the lane already leads to the middle", {{10, 20, -10}, {20, 30, 0}}, 0, Lane::Left, true, 5, "LL", 50, 0},
      {"toss at once for the better first door", {{10, -10, 25}, {20, 0, 25}}, 0, Lane::Left, true, 5, "RR", 50, 1},
      {"no room before the first row: switch between rows", {{10, -10, 25}, {20, 0, 50}}, 0, Lane::Left, false, 5, "LR", 50, 1},
      {"rows too close for any toss", {{10, 30, 50}, {20, 30, 0}}, 0, Lane::Left, false, 50, "LL", 60, 0},
      {"values clamp at 0 and 100 in order", {{10, -40, 100}, {20, 50, -50}}, 20, Lane::Left, true, 5, "LL", 50, 0},
      {"a door across both lanes counts either way", {{10, 40, 40}, {20, 10, -30}}, 0, Lane::Right, true, 5, "RL", 50, 1},
      {"no doors: nothing to do", {}, 0, Lane::Right, true, 5, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DonenessBelief belief;
    const auto plan = planLanes(c.rows, c.value, c.lane, c.canTossFirst, c.gap, belief);
    ASSERT_TRUE(plan.valid);
    EXPECT_EQ(lanesOf(plan), c.lanes);
    EXPECT_FLOAT_EQ(plan.finalValue, c.rows.empty() ? c.value : c.finalValue);
    EXPECT_EQ(plan.tosses, c.tosses);
  }
}

// What the label showed moves the aim: a value seen "WELL!" is preferred to the untried middle, and values
// seen raw or burnt are avoided even when they are nearer the middle.
TEST(LanePlanner, TheLabelsSeenMoveTheAim) {
  const std::vector<DoorRow> rows = {{10, 50, 70}};
  DonenessBelief belief;
  EXPECT_EQ(lanesOf(planLanes(rows, 0, Lane::Left, true, 5, belief)), "L");
  belief.observe(70, Doneness::Well);
  EXPECT_EQ(lanesOf(planLanes(rows, 0, Lane::Left, true, 5, belief)), "R");

  DonenessBelief wary;
  wary.observe(55, Doneness::Raw);
  const std::vector<DoorRow> rows2 = {{10, 50, 80}};
  EXPECT_EQ(lanesOf(planLanes(rows2, 0, Lane::Left, true, 5, wary)), "R") << "50 is at or below a value seen raw";
  wary.observe(80, Doneness::Burnt);
  EXPECT_GE(wary.cost(80), 1000.f);
  EXPECT_GE(wary.cost(40), 1000.f);
  EXPECT_LT(wary.cost(60), 1000.f);
}

TEST(LanePlanner, LabelsAndClamping) {
  EXPECT_EQ(app::autoplay::parseDoneness("RAW!"), Doneness::Raw);
  EXPECT_EQ(app::autoplay::parseDoneness("MEDIUM!"), Doneness::Medium);
  EXPECT_EQ(app::autoplay::parseDoneness("WELL!"), Doneness::Well);
  EXPECT_EQ(app::autoplay::parseDoneness("BURNT!"), Doneness::Burnt);
  EXPECT_EQ(app::autoplay::parseDoneness(""), Doneness::Unknown);
  EXPECT_FLOAT_EQ(app::autoplay::addDoorValue(90, 30), 100);
  EXPECT_FLOAT_EQ(app::autoplay::addDoorValue(10, -30), 0);
}
