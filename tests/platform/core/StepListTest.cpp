#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace {

constexpr float kDt = 1.f / 60.f;
using Steps = std::vector<std::string>;

/// Notes its update and late update; `act` runs once, in its next update.
class Stepper : public Component {
  SKILLET_COMPONENT(Stepper)
 public:
  Steps* out = nullptr;
  std::string label;
  std::function<void()> act;
  void start() override { out->push_back(label + ":start"); }
  void update() override {
    out->push_back(label + ":update");
    if (act) std::exchange(act, nullptr)();
  }
  void lateUpdate() override { out->push_back(label + ":late"); }
};
const TypeInfo& Stepper::staticType() {
  static const TypeInfo info = TypeBuilder<Stepper>("Stepper").base(Component::staticType()).build();
  return info;
}

/// Has no frame step at all (a tuning record holder, a label).
class Still : public Component {
  SKILLET_COMPONENT(Still)
};
const TypeInfo& Still::staticType() {
  static const TypeInfo info = TypeBuilder<Still>("Still").base(Component::staticType()).build();
  return info;
}

/// Three started components a, b, c in creation order, one object each.
struct Three {
  Steps steps;
  Engine engine;
  std::vector<Stepper*> s;
  Three() {
    for (const char* n : {"a", "b", "c"}) {
      Stepper& st = engine.createObject(n).addComponent<Stepper>();
      st.out = &steps;
      st.label = n;
      s.push_back(&st);
    }
    engine.step(kDt);
    steps.clear();
  }
};

}  // namespace

// The update walk may be changed by the components it calls: what is switched on behind the walk's
// position runs in this frame, what is switched on before it waits for the next, what is switched off
// is skipped at once.
TEST(StepLists, ChangesDuringTheUpdateWalkKeepCreationOrderSemantics) {
  struct Case {
    const char* what;
    int actor;                                  // whose update acts
    std::function<void(Three&)> setUp, action;  // before the frame, inside the actor's update
    Steps frame, next;
  };
  const Case cases[] = {
      {"disable a later one", 0, nullptr, [](Three& t) { t.s[2]->setEnabled(false); },
       {"a:update", "b:update", "a:late", "b:late"}, {"a:update", "b:update", "a:late", "b:late"}},
      {"disable itself", 1, nullptr, [](Three& t) { t.s[1]->setEnabled(false); },
       {"a:update", "b:update", "c:update", "a:late", "c:late"}, {"a:update", "c:update", "a:late", "c:late"}},
      {"hide an earlier one", 2, nullptr, [](Three& t) { t.s[0]->object().setActive(false); },
       {"a:update", "b:update", "c:update", "b:late", "c:late"}, {"b:update", "c:update", "b:late", "c:late"}},
      {"enable a later one", 0, [](Three& t) { t.s[2]->setEnabled(false); },
       [](Three& t) { t.s[2]->setEnabled(true); },
       {"a:update", "b:update", "c:update", "a:late", "b:late", "c:late"},
       {"a:update", "b:update", "c:update", "a:late", "b:late", "c:late"}},
      {"enable an earlier one", 2, [](Three& t) { t.s[0]->setEnabled(false); },
       [](Three& t) { t.s[0]->setEnabled(true); },
       {"b:update", "c:update", "a:late", "b:late", "c:late"},
       {"a:update", "b:update", "c:update", "a:late", "b:late", "c:late"}},
      {"disable and enable again a later one", 0, nullptr,
       [](Three& t) {
         t.s[1]->setEnabled(false);
         t.s[1]->setEnabled(true);
       },
       {"a:update", "b:update", "c:update", "a:late", "b:late", "c:late"},
       {"a:update", "b:update", "c:update", "a:late", "b:late", "c:late"}},
      {"destroy a later one at once", 0, nullptr, [](Three& t) { t.engine.destroyImmediate(t.s[1]->object()); },
       {"a:update", "c:update", "a:late", "c:late"}, {"a:update", "c:update", "a:late", "c:late"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Three t;
    if (c.setUp) c.setUp(t);
    t.s[static_cast<std::size_t>(c.actor)]->act = [&] { c.action(t); };
    t.engine.step(kDt);
    EXPECT_EQ(t.steps, c.frame);
    t.steps.clear();
    t.engine.step(kDt);
    EXPECT_EQ(t.steps, c.next);
  }
}

TEST(StepLists, OnlyActiveComponentsWithAnUpdateStepAreWalked) {
  Steps steps;
  Engine engine;
  SceneObject& layouts = engine.createObject("Levels");
  std::vector<SceneObject*> layout;
  for (int l = 0; l < 8; ++l) {
    SceneObject& lay = engine.createObject("Layout" + std::to_string(l), &layouts);
    lay.setActive(l == 0);
    layout.push_back(&lay);
    for (int i = 0; i < 100; ++i) {
      SceneObject& door = engine.createObject("Door", &lay);
      Stepper& st = door.addComponent<Stepper>();
      st.out = &steps;
      door.addComponent<Still>();
    }
  }
  engine.step(kDt);
  EXPECT_EQ(engine.updateWalkSize(), 100u);  // one layout of eight; the still components never
  layout[0]->setActive(false);
  layout[3]->setActive(true);
  steps.clear();
  engine.step(kDt);
  EXPECT_EQ(engine.updateWalkSize(), 100u);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), ":start"), 100);  // the new layout starts once
  layouts.setActive(false);
  EXPECT_EQ(engine.updateWalkSize(), 0u);
  steps.clear();
  engine.step(kDt);
  EXPECT_TRUE(steps.empty());
  layouts.setActive(true);
  engine.destroy(*layout[3]);
  engine.step(kDt);
  EXPECT_EQ(engine.updateWalkSize(), 0u);
}
