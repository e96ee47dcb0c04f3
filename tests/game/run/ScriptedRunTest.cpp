// A headless scripted run of the fixture level: the input script drives the touch surface like a finger,
// the meal changes lanes and passes the doors of its lane; the final cooking value and label follow
// from the script and the door layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/run/GameManager.h"
#include "game/run/MealScript.h"
#include "game/support/LevelFixture.h"
#include "platform/input/InputScript.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/TextLabel.h"

using gametest::LevelFixture;

namespace {

struct DoorPair {
  float z;            // world z of both doors
  float right, left;  // values of the right-lane and the left-lane door
};

/// Lane (+1 right, -1 left) the meal is in once the swipes of the script up to `t` have been made; the
/// meal starts in `startLane`. A swipe right moves it right, a swipe left moves it left.
float laneAt(const platform::InputScript& script, double t, float startLane) {
  float lane = startLane;
  float lastX = 0.f;
  bool held = false;
  for (const platform::ScriptEvent& e : script.events) {
    if (e.time > t) break;
    if (e.verb == platform::ScriptVerb::Down) {
      held = true;
      lastX = e.point.x;
    } else if (e.verb == platform::ScriptVerb::Up) {
      held = false;
    } else if (e.verb == platform::ScriptVerb::Move && held) {
      const float dx = (e.point.x - lastX) / gametest::kPixelsPerUnit;
      if (dx > 0.02f) lane = 1.f;
      if (dx < -0.02f) lane = -1.f;
      lastX = e.point.x;
    }
  }
  return lane;
}

/// The label the fixture's bands give a value (raw below 20, cooked [25, 75) halved, burnt [80, 100]).
std::string labelFor(const GameConfig& c, float v, const std::string& before) {
  if (v < c.rawMealHeatRange.y) return "RAW!";
  const float c0 = c.cookedMealHeatRange.x, c1 = c.cookedMealHeatRange.y;
  if (v >= c0 && v < c1) return v < c0 + (c1 - c0) * 0.5f ? "MEDIUM!" : "WELL!";
  if (v >= c.burntMealHeatRange.x && v <= c.burntMealHeatRange.y) return "BURNT!";
  return before;
}

}  // namespace

TEST(ScriptedRun, SwipesChooseTheDoorsAndTheCookingValueFollows) {
  platform::InputScript script;
  std::string error;
  ASSERT_TRUE(platform::loadInputScript(
      std::string(SKILLET_TEST_FIXTURES) + "/game/run/fixtures/swipe_right_left.input", script, error))
      << error;

  for (uint32_t seed : {1u, 2u, 3u, 4u}) {  // both starting pans
    SCOPED_TRACE(seed);
    LevelFixture f;
    f.seed = seed;
    f.build();
    const std::vector<DoorPair> doors = {{6.f, 30.f, -10.f}, {15.f, 40.f, 25.f}};
    for (const DoorPair& d : doors) {
      f.addDoor(d.right, d.z, 1.5f);
      f.addDoor(d.left, d.z, -1.5f);
    }
    platform::ScriptedInput::play(f.engine, script);
    f.step();
    const float startLane = f.mealLocalX() > 0.f ? 1.f : -1.f;

    // Expected: the cook starts at the first press and runs at movementSpeed; at each door pair the meal
    // is in the lane the swipes so far put it in.
    double pressTime = 0.0;
    for (const platform::ScriptEvent& e : script.events)
      if (e.verb == platform::ScriptVerb::Down) {
        pressTime = e.time;
        break;
      }
    float expected = 0.f;
    std::string label = "RAW!";
    for (const DoorPair& d : doors) {
      const double arrival = pressTime + d.z / f.config.movementSpeed;
      const float lane = laneAt(script, arrival, startLane);
      expected = std::clamp(expected + (lane > 0.f ? d.right : d.left), 0.f, 100.f);
      label = labelFor(f.config, expected, label);
    }

    f.stepSeconds(4.5f);
    EXPECT_TRUE(f.gm->isGameStarted);
    EXPECT_FALSE(f.gm->isTouched);
    EXPECT_GT(f.player->position().z, doors.back().z);
    EXPECT_FLOAT_EQ(f.mealValue(), expected);
    EXPECT_EQ(f.gm->mealStatusText->text, label);
    EXPECT_LT(f.mealLocalX(), 0.f) << "the last swipe left the meal in the left pan";
  }
}
