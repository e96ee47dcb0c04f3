// The autoplayer's lane choice: from the values written on the doors ahead and the doneness labels seen so
// far, the lanes that bring the meal to a cooked plate, with as few tosses as that takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay/LanePlanner.h"

using app::autoplay::DonenessBelief;
using app::autoplay::DoorRow;
using app::autoplay::Lane;
using app::autoplay::planLanes;

namespace {

DoorRow R(float z, float left, float right) {
  return DoorRow::adding(z, left, right);
}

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
      {"stay when the lane already leads to the middle",
       {R(10, 20, -10), R(20, 30, 0)},
       0,
       Lane::Left,
       true,
       5,
       "LL",
       50,
       0},
      {"toss at once for the better first door",
       {R(10, -10, 25), R(20, 0, 25)},
       0,
       Lane::Left,
       true,
       5,
       "RR",
       50,
       1},
      {"no room before the first row: switch between rows",
       {R(10, -10, 25), R(20, 0, 50)},
       0,
       Lane::Left,
       false,
       5,
       "LR",
       50,
       1},
      {"rows too close for any toss", {R(10, 30, 50), R(20, 30, 0)}, 0, Lane::Left, false, 50, "LL", 60, 0},
      {"values clamp at 0 and 100 in order",
       {R(10, -40, 100), R(20, 50, -50)},
       20,
       Lane::Left,
       true,
       5,
       "LL",
       50,
       0},
      {"a door across both lanes counts either way",
       {R(10, 40, 40), R(20, 10, -30)},
       0,
       Lane::Right,
       true,
       5,
       "RL",
       50,
       1},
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
  const std::vector<DoorRow> rows = {R(10, 50, 70)};
  DonenessBelief belief;
  EXPECT_EQ(lanesOf(planLanes(rows, 0, Lane::Left, true, 5, belief)), "L");
  belief.observe(70, Doneness::Well);
  EXPECT_EQ(lanesOf(planLanes(rows, 0, Lane::Left, true, 5, belief)), "R");

  DonenessBelief wary;
  wary.observe(55, Doneness::Raw);
  const std::vector<DoorRow> rows2 = {R(10, 50, 80)};
  EXPECT_EQ(lanesOf(planLanes(rows2, 0, Lane::Left, true, 5, wary)), "R")
      << "50 is at or below a value seen raw";
  wary.observe(80, Doneness::Burnt);
  EXPECT_GE(wary.cost(80), 1000.f);
  EXPECT_GE(wary.cost(40), 1000.f);
  EXPECT_LT(wary.cost(60), 1000.f);
}

// Doors read from the track join rows: adding doors in one lane add up, a multiplying door takes an empty
// lane or starts a row of its own, and a door further away than the merge distance starts a new row.
TEST(LanePlanner, DoorsJoinRowsByPlaceAndKind) {
  const DoorEffect add10{DoorEffectKind::add, 10}, add5{DoorEffectKind::add, 5},
      half{DoorEffectKind::multiply, 0.5f};
  std::vector<DoorRow> rows;
  app::autoplay::addDoorToRows(rows, 10.f, true, false, add10, 0.75f);
  app::autoplay::addDoorToRows(rows, 10.5f, true, true, add5, 0.75f);    // across both lanes, same row
  app::autoplay::addDoorToRows(rows, 10.6f, false, true, half, 0.75f);   // right lane holds an add: new row
  app::autoplay::addDoorToRows(rows, 20.f, false, true, half, 0.75f);    // too far: new row
  app::autoplay::addDoorToRows(rows, 20.2f, true, false, add10, 0.75f);  // the empty left lane takes it
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FLOAT_EQ(rows[0].left.amount, 15.f);
  EXPECT_FLOAT_EQ(rows[0].right.amount, 5.f);
  EXPECT_EQ(rows[1].right.kind, DoorEffectKind::multiply);
  EXPECT_FALSE(rows[1].left.shown());
  EXPECT_EQ(rows[2].right.kind, DoorEffectKind::multiply);
  EXPECT_FLOAT_EQ(rows[2].left.amount, 10.f);

  // A halving door is planned like any other: from 80 the halved lane ends cooked, the other burnt.
  std::vector<DoorRow> halving{DoorRow{10, half, {DoorEffectKind::add, 10}}};
  app::autoplay::DonenessBelief belief;
  const auto plan = planLanes(halving, 80, Lane::Right, true, 5, belief);
  EXPECT_EQ(lanesOf(plan), "L");
  EXPECT_FLOAT_EQ(plan.finalValue, 40.f);
}
