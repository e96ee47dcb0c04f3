#pragma once
// Small scenes for the physics tests: objects with box/sphere colliders, bodies, and a component that
// records every trigger entry its object hears (optionally reacting to it).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

using namespace platform;

/// Records "<own object> <- <other object>" for every entry into a shared journal.
class EntryRecorder : public Component {
  SKILLET_COMPONENT(EntryRecorder)
 public:
  std::vector<std::string>* journal = nullptr;
  std::function<void(Collider&)> react;  ///< runs after recording
  int count = 0;

  void onTriggerEnter(Collider& other) override {
    ++count;
    if (journal) journal->push_back(object().name() + " <- " + other.object().name());
    if (react) react(other);
  }
};

inline const TypeInfo& EntryRecorder::staticType() {
  static const TypeInfo info = TypeBuilder<EntryRecorder>("PhysicsTestEntryRecorder").base(Component::staticType()).build();
  return info;
}

constexpr float kDt = 1.f / 60.f;

struct Scene {
  Engine engine;
  std::vector<std::string> journal;

  /// An object with a box collider (and a recorder); `moving` adds a Body.
  SceneObject& box(const std::string& name, Vec3 pos, Vec3 size, bool trigger, bool moving, SceneObject* parent = nullptr) {
    SceneObject& o = engine.createObject(name, parent);
    o.setPosition(pos);
    if (moving) o.addComponent<Body>();
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    o.addComponent<EntryRecorder>().journal = &journal;
    return o;
  }
  SceneObject& sphere(const std::string& name, Vec3 pos, float radius, bool trigger, bool moving) {
    SceneObject& o = engine.createObject(name);
    o.setPosition(pos);
    if (moving) o.addComponent<Body>();
    auto& c = o.addComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    o.addComponent<EntryRecorder>().journal = &journal;
    return o;
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(kDt);
  }
  Physics& physics() { return Physics::of(engine); }
  static EntryRecorder& rec(SceneObject& o) { return *o.getComponent<EntryRecorder>(); }
  static Collider& col(SceneObject& o) { return *o.getComponent<Collider>(); }
};

}  // namespace physics_test
