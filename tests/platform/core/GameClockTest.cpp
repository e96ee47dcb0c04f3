// The game's clock stopped (the game's pause): frames go on, game time and everything that runs on it wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../physics/PhysicsTestScene.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"

using namespace platform;
using physics_test::Scene;

namespace {

/// Notes the game time at which its routine's wait and its delayed call end.
class Kitchen : public Component {
  SKILLET_COMPONENT(Kitchen)
 public:
  double waited = -1.0, called = -1.0;
  float updateSeconds = 0.f;  ///< game seconds seen by the update step
  void update() override { updateSeconds += object().engine().time().deltaTime; }
  void Ring() { called = object().engine().time().time; }
  Routine Wait(float seconds) {
    co_await wait(seconds);
    waited = object().engine().time().time;
  }
};

const TypeInfo& Kitchen::staticType() {
  static const TypeInfo info = TypeBuilder<Kitchen>("GameClockKitchen")
                                   .base(Component::staticType())
                                   .op("Ring", &Kitchen::Ring)
                                   .build();
  return info;
}

}  // namespace

TEST(GameClock, AStoppedClockHoldsTweensRoutinesDelayedCallsAndContactsWhileFramesAndSessionTimeGoOn) {
  Scene s;
  Engine& e = s.engine;
  SceneObject& cook = e.createObject("Cook");
  Kitchen& k = cook.addComponent<Kitchen>();
  s.box("Door", {0, 0, 5}, {1, 1, 1}, true, false);
  SceneObject& meal = s.sphere("Meal", {0, 0, 0}, 0.3f, false, true);
  s.step();  // started

  Tweens::of(e).moveTo(cook, Vec3(0, 0, 10), 1.f);
  startRoutine(k, k.Wait(1.f));
  invoke(k, "Ring", 1.f);
  s.step(30);  // half a second of game time
  const double stoppedAt = e.time().time;
  const double sessionAt = e.time().sessionTime;
  const Vec3 stoppedPos = cook.position();
  const float updatedBefore = k.updateSeconds;

  e.setGameClockStopped(true);
  EXPECT_TRUE(e.gameClockStopped());
  meal.setPosition({0, 0, 5});  // into the door while stopped: no contact yet
  const int64_t frame = e.time().frameCount;
  s.step(120);
  EXPECT_EQ(e.time().frameCount, frame + 120);
  EXPECT_DOUBLE_EQ(e.time().time, stoppedAt);
  EXPECT_NEAR(e.time().sessionTime - sessionAt, 2.0, 1e-6);
  EXPECT_FLOAT_EQ(e.time().deltaTime, 0.f);
  EXPECT_FLOAT_EQ(e.time().frameDeltaTime, physics_test::kDt);
  EXPECT_EQ(cook.position(), stoppedPos);
  EXPECT_FLOAT_EQ(k.updateSeconds, updatedBefore);  // updates ran, on no game time
  EXPECT_LT(k.waited, 0.0);
  EXPECT_LT(k.called, 0.0);
  EXPECT_TRUE(s.journal.empty());

  e.setGameClockStopped(false);
  s.step();
  EXPECT_EQ(s.journal, (std::vector<std::string>{"Meal <- Door", "Door <- Meal"}));
  s.step(31);
  // Everything ends one game second after it began, the stop left out.
  EXPECT_NEAR(k.waited, 1.0 + (stoppedAt - 0.5), 2 * physics_test::kDt);
  EXPECT_NEAR(k.called, 1.0 + (stoppedAt - 0.5), 2 * physics_test::kDt);
  EXPECT_NEAR(cook.position().z, 10.f, 1e-4f);
  EXPECT_NEAR(e.time().sessionTime - e.time().time, 2.0, 1e-6);
}
