/*
 * Checks that the two simulate toggles of TestControlBehaviour act as one-shot triggers for the
 * TestActions hub. A test sets a toggle and calls editComponent, which makes the component react;
 * a listener on the hub records what was raised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../support/FrameworkTestSupport.h"
#include "framework/ui/TestActions.h"
#include "framework/ui/TestControlBehaviour.h"

using platform::Engine;
using Reusable::Enumeration::LevelType;
using Reusable::UI::TestActions;
using Reusable::UI::TestControlBehaviour;

namespace {

// Keeps every level type it receives, so a test can check both how often completion was raised and
// with which value.
class TestHubListener : public platform::Component {
  SKILLET_COMPONENT(TestHubListener)
 public:
  std::vector<LevelType> completed;
  int failed = 0;
  void OnCompleted(LevelType t) { completed.push_back(t); }
  void OnFailed() { ++failed; }
};
const platform::TypeInfo& TestHubListener::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<TestHubListener>("TestHubListener").build();
  return info;
}

}  // namespace

TEST(TestControlBehaviour, EditedTogglesRaiseTheTestHubOnceAndClearThemselves) {
  Engine engine;
  TestControlBehaviour& control = fwtest::addOn<TestControlBehaviour>(engine, "TestControl");
  control.simulateWin = true;
  engine.editComponent(control);  // no TestActions: nothing happens, the toggle stays
  EXPECT_TRUE(control.simulateWin);

  TestActions& test = fwtest::addOn<TestActions>(engine, "TestActions");
  TestHubListener& l = fwtest::addOn<TestHubListener>(engine, "Listener");
  test.onLevelCompleted.add<&TestHubListener::OnCompleted>(l);
  test.onLevelFailed.add<&TestHubListener::OnFailed>(l);
  // simulateWin is still set from the edit without a hub, so this one edit raises both events.
  control.simulateFail = true;
  engine.editComponent(control);
  EXPECT_EQ(l.completed, std::vector<LevelType>{LevelType::LevelType_1});
  EXPECT_EQ(l.failed, 1);
  EXPECT_FALSE(control.simulateWin);
  EXPECT_FALSE(control.simulateFail);
  // Both toggles are clear now, so another edit raises nothing.
  engine.editComponent(control);
  EXPECT_EQ(l.completed.size(), 1u);
  EXPECT_EQ(l.failed, 1);
}
