/*
 * Checks three components that hide their object when a level starts, is completed or fails. Each
 * registers with the hub when its object becomes active and once more before its first frame, so
 * the tests count hub entries as well as visibility. The first test runs the same steps for all
 * three through a table of functions; the second uses the level-start component on an object that
 * begins hidden.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../support/FrameworkTestSupport.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/utils/DisableOnFail.h"
#include "framework/utils/DisableOnLevelComplete.h"
#include "framework/utils/DisableOnLevelStart.h"

using platform::Engine;
using Reusable::Actions::GameFlowActions;
using Reusable::Enumeration::LevelType;

namespace {

// One row per component: how to add it, how to count its hub entries and how to raise its event.
struct EventCase {
  const char* what;
  std::function<platform::Component&(platform::SceneObject&)> add;
  std::function<std::size_t(GameFlowActions&)> registrations;
  std::function<void(GameFlowActions&)> raise;
};

std::vector<EventCase> eventCases() {
  using namespace Reusable::Utils;
  // The add functions spell out the reference return type, because a deduced one would return a
  // copy of the component.
  return {
      {"DisableOnLevelStart", [](platform::SceneObject& o) -> platform::Component& { return o.addComponent<DisableOnLevelStart>(); },
       [](GameFlowActions& h) { return h.onLevelStarted.size(); }, [](GameFlowActions& h) { h.LevelStarted(); }},
      {"DisableOnLevelComplete",
       [](platform::SceneObject& o) -> platform::Component& { return o.addComponent<DisableOnLevelComplete>(); },
       [](GameFlowActions& h) { return h.onLevelCompleted.size(); },
       [](GameFlowActions& h) { h.LevelCompleted(LevelType::LevelType_1); }},
      {"DisableOnFail", [](platform::SceneObject& o) -> platform::Component& { return o.addComponent<DisableOnFail>(); },
       [](GameFlowActions& h) { return h.onLevelFailed.size(); }, [](GameFlowActions& h) { h.LevelFailed(); }},
  };
}

}  // namespace

TEST(DisableOnEvent, ActiveFromTheStartIsRegisteredTwiceAndTheFirstRaiseLeavesOne) {
  for (const EventCase& c : eventCases()) {
    SCOPED_TRACE(c.what);
    Engine engine;
    engine.beginLoadBatch();
    GameFlowActions& hub = fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
    platform::SceneObject& marked = engine.createObject("Marked");
    c.add(marked);
    engine.endLoadBatch();
    EXPECT_EQ(c.registrations(hub), 1u);  // becoming active
    engine.step(fwtest::kDt);
    EXPECT_EQ(c.registrations(hub), 2u);  // and before the first frame

    c.raise(hub);  // both entries run; the deactivation takes one back
    EXPECT_FALSE(marked.activeSelf());
    EXPECT_EQ(c.registrations(hub), 1u);

    marked.setActive(true);  // shown again by the scene: registered again
    EXPECT_EQ(c.registrations(hub), 2u);
    // The count does not creep up: showing the object took it from 1 to 2, and hiding it brings it
    // back to 1.
    c.raise(hub);
    EXPECT_FALSE(marked.activeSelf());
    EXPECT_EQ(c.registrations(hub), 1u);
  }
}

TEST(DisableOnEvent, AuthoredHiddenRegistersOnlyOnceShown) {
  Engine engine;
  engine.beginLoadBatch();
  GameFlowActions& hub = fwtest::addOn<GameFlowActions>(engine, "GameFlowActions");
  platform::SceneObject& marked = engine.createObject("Marked");
  marked.addComponent<Reusable::Utils::DisableOnLevelStart>();
  // Hidden before the batch ends, so the component has not become active and has no entry even
  // after a frame.
  marked.setActive(false);
  engine.endLoadBatch();
  engine.step(fwtest::kDt);
  EXPECT_EQ(hub.onLevelStarted.size(), 0u);
  // Raised while nothing is registered, so it does not hide the object once that is shown.
  hub.LevelStarted();
  marked.setActive(true);
  engine.step(fwtest::kDt);
  EXPECT_EQ(hub.onLevelStarted.size(), 2u);
}
