// Showing, hiding and destroying objects from inside the steps those very changes run (an onEnable that
// opens a popup, an onDisable that destroys a helper at once): the outer change still reaches its whole
// subtree. The engine keeps its working lists between calls, one set per nesting level; once they have
// grown, showing and hiding allocate nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "support/AllocationCounter.h"

using namespace platform;

namespace {

using Steps = std::vector<std::string>;

class NestingRecorder : public Component {
  SKILLET_COMPONENT(NestingRecorder)
 public:
  Steps* out = nullptr;
  std::string label;
  std::function<void()> whenEnabled;  // test hooks, set once
  std::function<void()> whenDisabled;
  void awake() override { note("awake"); }
  void onEnable() override {
    note("onEnable");
    if (whenEnabled) whenEnabled();
  }
  void onDisable() override {
    note("onDisable");
    if (whenDisabled) whenDisabled();
  }
  void onDestroy() override { note("onDestroy"); }
  void note(const char* step) {
    if (out) out->push_back(label + ":" + step);
  }
};

const TypeInfo& NestingRecorder::staticType() {
  static const TypeInfo info =
      TypeBuilder<NestingRecorder>("NestingRecorder").base(Component::staticType()).build();
  return info;
}

class NestedActivationTest : public ::testing::Test {
 protected:
  NestingRecorder& record(SceneObject& o, std::string label) {
    NestingRecorder& r = o.addComponent<NestingRecorder>();
    r.out = &steps;
    r.label = std::move(label);
    return r;
  }
  Steps take() { return std::exchange(steps, {}); }

  Steps steps;  // before the engine: its teardown still records
  Engine engine;
};

}  // namespace

TEST_F(NestedActivationTest, AnOnEnableThatShowsAndHidesOtherObjectsLeavesTheOuterActivationWhole) {
  SceneObject& panel = engine.createObject("WinPanel");
  panel.setActive(false);
  SceneObject& a = engine.createObject("A", &panel);
  SceneObject& b = engine.createObject("B", &panel);
  SceneObject& c = engine.createObject("C", &panel);
  SceneObject& popup = engine.createObject("Popup");
  popup.setActive(false);
  SceneObject& p1 = engine.createObject("P1", &popup);
  for (const char* name : {"P2", "P3", "P4"}) engine.createObject(name, &popup);  // more than the panel has
  SceneObject& hint = engine.createObject("Hint");
  NestingRecorder& first = record(a, "a");
  record(b, "b");
  record(c, "c");
  record(p1, "p1");
  record(hint, "hint");
  popup.setActive(true);  // the engine's lists have room for the popup from here on
  popup.setActive(false);
  take();

  first.whenEnabled = [&] {
    popup.setActive(true);
    hint.setActive(false);
  };
  panel.setActive(true);
  EXPECT_EQ(take(), (Steps{"a:awake", "a:onEnable", "p1:onEnable", "hint:onDisable", "b:awake", "b:onEnable",
                           "c:awake", "c:onEnable"}));

  // Hiding the panel hides the popup from a's onDisable; b and c are still hidden after it.
  first.whenEnabled = nullptr;
  first.whenDisabled = [&] { popup.setActive(false); };
  panel.setActive(false);
  EXPECT_EQ(take(), (Steps{"a:onDisable", "p1:onDisable", "b:onDisable", "c:onDisable"}));
  EXPECT_FALSE(c.activeInHierarchy());
  EXPECT_FALSE(p1.activeInHierarchy());
}

TEST_F(NestedActivationTest, AnOnDisableThatDestroysAnotherSubtreeAtOnceLeavesTheOuterDestructionWhole) {
  SceneObject& root = engine.createObject("Plate");
  SceneObject& r1 = engine.createObject("R1", &root);
  SceneObject& r2 = engine.createObject("R2", &root);
  SceneObject& helper = engine.createObject("Helper");
  SceneObject& h1 = engine.createObject("H1", &helper);
  const std::size_t before = engine.objectCount();
  record(root, "root");
  NestingRecorder& inner = record(r1, "r1");
  record(r2, "r2");
  record(helper, "helper");
  record(h1, "h1");
  take();
  inner.whenDisabled = [&] { engine.destroyImmediate(helper); };
  const ObjectRef refs[] = {root, r1, r2, helper, h1};

  engine.destroyImmediate(root);
  // r1's onDisable runs the helper's whole destruction; then the plate's own goes on to its end.
  EXPECT_EQ(take(),
            (Steps{"root:onDisable", "r2:onDisable", "r1:onDisable", "helper:onDisable", "h1:onDisable",
                   "helper:onDestroy", "h1:onDestroy", "root:onDestroy", "r1:onDestroy", "r2:onDestroy"}));
  for (const ObjectRef& r : refs) EXPECT_FALSE(r) << "a destroyed object still resolves";
  EXPECT_EQ(engine.objectCount(), before - 5);
}

TEST_F(NestedActivationTest, ShowingAndHidingAPanelAllocatesNothingOnceWarm) {
  SceneObject& panel = engine.createObject("WinPanel");
  for (const char* name : {"Title", "Stars", "Next"}) {
    SceneObject& child = engine.createObject(name, &panel);
    record(child, name).out = nullptr;  // nothing recorded: the steps themselves allocate nothing
  }
  panel.setActive(false);
  panel.setActive(true);  // the engine's lists grow here
  const uint64_t before = testsupport::allocationCount();
  for (int i = 0; i < 10; ++i) {
    panel.setActive(false);
    panel.setActive(true);
  }
  EXPECT_EQ(testsupport::allocationCount() - before, 0u);
}

// A reader polling activity can skip frames: the count grows on every change of activity, a new parent
// that changes it, and a destruction, and stays while nothing of the kind happens.
TEST(NestedActivation, HierarchyChangesCountWhatCanHideOrRemoveAnObject) {
  platform::Engine engine;
  platform::SceneObject& a = engine.createObject("A");
  platform::SceneObject& b = engine.createObject("B", &a);
  platform::SceneObject& off = engine.createObject("Off");
  off.setActive(false);
  uint64_t seen = engine.hierarchyChanges();
  auto grew = [&] {
    const bool g = engine.hierarchyChanges() != seen;
    seen = engine.hierarchyChanges();
    return g;
  };
  a.setPosition({1, 2, 3});
  a.setActive(true);  // already active
  engine.step(1.f / 60.f);
  EXPECT_FALSE(grew());
  a.setActive(false);
  EXPECT_TRUE(grew());
  a.setActive(true);
  EXPECT_TRUE(grew());
  b.setParent(&off, true);  // under an inactive parent: b goes inactive
  EXPECT_TRUE(grew());
  engine.destroy(b);
  EXPECT_FALSE(grew());  // gone at the end of the frame
  engine.step(1.f / 60.f);
  EXPECT_TRUE(grew());
}
