#include <gtest/gtest.h>

#include <functional>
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
  static const TypeInfo info = TypeBuilder<StepRecorder>("StepRecorder").base(Component::staticType()).build();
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

TEST_F(LifecycleTest, DestroyedObjectsReadAbsentThroughHandles) {
  SceneObject& pan = engine.createObject("Pan");
  SceneObject& meal = engine.createObject("Meal", &pan);
  StepRecorder& r = loaded(meal, "meal");
  ObjectRef panRef(pan), mealRef(meal);
  CompRef<StepRecorder> comp(r);
  EXPECT_EQ(comp.get(), &r);
  engine.destroy(pan);
  engine.destroy(pan);  // twice is harmless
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
