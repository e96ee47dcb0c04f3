#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace {

constexpr float kDt = 1.f / 60.f;

/// Writes "label:step" for every step the engine runs on it.
class StepRecorder : public Component {
  SKILLET_COMPONENT(StepRecorder)
 public:
  std::vector<std::string>* out = nullptr;
  std::string label;
  std::function<void(StepRecorder&)> onUpdate;  // test hook, set once
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override { note("lateUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  void note(const char* step) {
    if (out) out->push_back(label + ":" + step);
  }
};

const TypeInfo& StepRecorder::staticType() {
  static const TypeInfo info =
      TypeBuilder<StepRecorder>("StepRecorder").base(Component::staticType()).build();
  return info;
}

using Steps = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  // Added while a load batch is open, so its fields are set before awake runs (as the scene loader does).
  StepRecorder& loaded(SceneObject& o, std::string label) {
    engine.beginLoadBatch();
    StepRecorder& r = o.addComponent<StepRecorder>();
    r.out = &steps;
    r.label = std::move(label);
    engine.endLoadBatch();
    return r;
  }
  Steps take() { return std::exchange(steps, {}); }

  Steps steps;  // before the engine: its teardown still records onDisable / onDestroy
  Engine engine;
};

}  // namespace

TEST_F(LifecycleTest, StepsRunInOrderThroughAFrameAndDestruction) {
  SceneObject& o = engine.createObject("Cook");
  loaded(o, "a");
  EXPECT_EQ(take(), (Steps{"a:awake", "a:onEnable"}));
  engine.step(kDt);
  EXPECT_EQ(take(), (Steps{"a:start", "a:update", "a:lateUpdate"}));
  engine.step(kDt);
  EXPECT_EQ(take(), (Steps{"a:update", "a:lateUpdate"}));
  engine.destroy(o);
  EXPECT_EQ(take(), Steps{});  // deferred
  engine.step(kDt);            // still stepped this frame, destroyed at its end
  EXPECT_EQ(take(), (Steps{"a:update", "a:lateUpdate", "a:onDisable", "a:onDestroy"}));
  engine.step(kDt);
  EXPECT_EQ(take(), Steps{});
}

TEST_F(LifecycleTest, LoadBatchRunsAwakeAndEnableInCreationOrderThenStartBeforeAnyUpdate) {
  SceneObject& o = engine.createObject("Hub");
  SceneObject& p = engine.createObject("Save");
  engine.beginLoadBatch();
  loaded(o, "a");  // nested batch: runs nothing until the outer one closes
  loaded(p, "b");
  EXPECT_EQ(take(), Steps{});
  engine.endLoadBatch();
  EXPECT_EQ(take(), (Steps{"a:awake", "a:onEnable", "b:awake", "b:onEnable"}));
  engine.step(kDt);
  EXPECT_EQ(take(), (Steps{"a:start", "b:start", "a:update", "b:update", "a:lateUpdate", "b:lateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  SceneObject& o = engine.createObject("Spawner");
  SceneObject& q = engine.createObject("Meal");
  StepRecorder& a = loaded(o, "a");
  bool added = false;
  a.onUpdate = [&](StepRecorder&) {
    if (!added) {
      added = true;
      loaded(q, "b");
    }
  };
  take();
  engine.step(kDt);
  EXPECT_EQ(take(), (Steps{"a:start", "a:update", "b:awake", "b:onEnable", "a:lateUpdate"}));
  engine.step(kDt);
  EXPECT_EQ(take(), (Steps{"b:start", "a:update", "b:update", "a:lateUpdate", "b:lateUpdate"}));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectIsActivatedAndActivationWalksTheSubtree) {
  SceneObject& panel = engine.createObject("WinPanel");
  SceneObject& label = engine.createObject("Label", &panel);
  SceneObject& hidden = engine.createObject("Hidden", &panel);
  hidden.setActive(false);
  panel.setActive(false);
  loaded(panel, "panel");
  loaded(label, "label");
  loaded(hidden, "hidden");
  engine.step(kDt);
  EXPECT_EQ(take(), Steps{});  // nothing runs on inactive objects, not even awake

  panel.setActive(true);
  EXPECT_EQ(take(), (Steps{"panel:awake", "panel:onEnable", "label:awake", "label:onEnable"}));
  engine.step(kDt);
  EXPECT_EQ(take(), (Steps{"panel:start", "label:start", "panel:update", "label:update", "panel:lateUpdate",
                           "label:lateUpdate"}));
  panel.setActive(false);
  EXPECT_EQ(take(), (Steps{"panel:onDisable", "label:onDisable"}));
  EXPECT_FALSE(label.activeInHierarchy());
  EXPECT_TRUE(label.activeSelf());
  panel.setActive(true);
  EXPECT_EQ(take(), (Steps{"panel:onEnable", "label:onEnable"}));  // awake only once

  // A component disabled on its own gets no frame steps, and onEnable when enabled again.
  StepRecorder* l = label.getComponent<StepRecorder>();
  l->setEnabled(false);
  engine.step(kDt);
  EXPECT_EQ(take(), (Steps{"label:onDisable", "panel:update", "panel:lateUpdate"}));
  l->setEnabled(true);
  EXPECT_EQ(take(), Steps{"label:onEnable"});

  // Destroying an object whose component never woke runs none of its steps.
  engine.destroy(hidden);
  engine.step(kDt);
  EXPECT_EQ(take(), (Steps{"panel:update", "label:update", "panel:lateUpdate", "label:lateUpdate"}));
}

// A component authored disabled wakes with its scene and gets nothing else until it is enabled.
TEST_F(LifecycleTest, AComponentAuthoredDisabledOnlyWakesUntilEnabled) {
  SceneObject& o = engine.createObject("Hand");
  engine.beginLoadBatch();
  StepRecorder& r = o.addComponent<StepRecorder>();
  r.out = &steps;
  r.label = "a";
  r.setEnabled(false);  // as the scene reader does for "enabled": false
  engine.endLoadBatch();
  EXPECT_EQ(take(), Steps{"a:awake"});
  engine.step(kDt);
  engine.step(kDt);
  EXPECT_EQ(take(), Steps{});
  r.setEnabled(true);
  EXPECT_EQ(take(), Steps{"a:onEnable"});
  engine.step(kDt);
  EXPECT_EQ(take(), (Steps{"a:start", "a:update", "a:lateUpdate"}));
}

// A component enabled again by an earlier one's update, this frame, runs its update once in it: disabled
// before the frame, or disabled and enabled again within it.
TEST_F(LifecycleTest, AComponentEnabledAgainInAFrameRunsItsUpdateOnce) {
  for (bool disabledInTheFrame : {false, true}) {
    SCOPED_TRACE(disabledInTheFrame ? "disabled and enabled again in the frame"
                                    : "disabled before the frame");
    SceneObject& o = engine.createObject("Door");
    StepRecorder& a = loaded(o, "a");
    StepRecorder& b = loaded(o, "b");
    StepRecorder& c = loaded(o, "c");
    engine.step(kDt);
    if (!disabledInTheFrame) c.setEnabled(false);
    take();
    a.onUpdate = [&](StepRecorder&) {
      if (disabledInTheFrame) c.setEnabled(false);
    };
    b.onUpdate = [&](StepRecorder&) { c.setEnabled(true); };
    engine.step(kDt);
    const Steps s = take();
    EXPECT_EQ(std::count(s.begin(), s.end(), "c:update"), 1) << ::testing::PrintToString(s);
    EXPECT_EQ(std::count(s.begin(), s.end(), "c:lateUpdate"), 1) << ::testing::PrintToString(s);
    a.onUpdate = nullptr;
    b.onUpdate = nullptr;
    engine.destroy(o);
    engine.step(kDt);
    take();
  }
}

// A frame time that is negative or not a number counts as none; one past the engine's maxDeltaTime
// counts as that.
TEST_F(LifecycleTest, FrameTimesOutOfRangeAreClamped) {
  const float maxDt = engine.time().maxDeltaTime;
  const struct {
    float dt;
    float counts;
  } cases[] = {{-0.5f, 0.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}, {10.f, maxDt}, {0.05f, 0.05f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    const double before = engine.time().time;
    engine.step(c.dt);
    EXPECT_EQ(engine.time().deltaTime, c.counts);
    EXPECT_NEAR(engine.time().time - before, c.counts, 1e-6);
  }
}

TEST_F(LifecycleTest, DestroyedObjectsReadAbsentThroughHandles) {
  SceneObject& pan = engine.createObject("Pan");
  SceneObject& meal = engine.createObject("Meal", &pan);
  StepRecorder& r = loaded(meal, "meal");
  ObjectRef panRef(pan), mealRef(meal);
  CompRef<StepRecorder> comp(r);
  EXPECT_EQ(comp.get(), &r);
  engine.destroy(pan);
  engine.destroy(pan);              // twice is harmless
  EXPECT_EQ(mealRef.get(), &meal);  // until the end of the frame
  EXPECT_TRUE(pan.isPendingDestroy());
  engine.step(kDt);
  EXPECT_EQ(panRef.get(), nullptr);
  EXPECT_EQ(mealRef.get(), nullptr);  // children go with their parent
  EXPECT_FALSE(comp);
  EXPECT_EQ(engine.objectCount(), 0u);

  SceneObject& now = engine.createObject("Now");
  ObjectRef nowRef(now);
  engine.destroyImmediate(now);
  EXPECT_EQ(nowRef.get(), nullptr);
  // The freed slot is reused with a new generation: old handles stay absent.
  SceneObject& next = engine.createObject("Next");
  EXPECT_EQ(next.id().slot, nowRef.id().slot);
  EXPECT_EQ(nowRef.get(), nullptr);
  EXPECT_EQ(ObjectRef(next).get(), &next);
}
