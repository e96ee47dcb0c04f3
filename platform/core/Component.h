#pragma once
// A behaviour attached to a scene object. The engine calls its steps:
//   awake (creation) -> onEnable (becomes active) -> start (before its first frame) -> update / lateUpdate
//   (every frame) -> onTriggerEnter (trigger contact) -> onDisable (becomes inactive) -> onDestroy.
// awake runs when the object is first active in the hierarchy; onApplicationQuit when the game quits;
// onValidate when a tool or test edits the component's fields ("edited in the editor").
#include <cstdint>
#include <type_traits>

#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace platform {

class SceneObject;
class Collider;
class Engine;

/// Frame steps a component type overrides (bits of Component::frameSteps()).
enum FrameStep : unsigned { kStepUpdate = 1u, kStepLateUpdate = 2u, kStepsAll = 3u };

class Component : public Reflected {
 public:
  Component() = default;
  Component(const Component&);  ///< a copy belongs to no object until attached, and has run no step
  Component& operator=(const Component&) = delete;
  ~Component() override;

  /// The field table of the dynamic type.
  virtual const TypeInfo& type() const = 0;
  static const TypeInfo& staticType();

  /// The scene object this component is attached to.
  SceneObject& object() const { return *object_; }
  /// Own enabled flag (a disabled component gets no frame steps).
  bool enabled() const { return enabled_; }
  /// Enables or disables; runs onEnable/onDisable when the object is active in the hierarchy.
  void setEnabled(bool on);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// Finds a component of type T on the same object.
  template <class T>
  T* getComponent() const;
  /// Finds a component of type T on this object or one of its parents.
  template <class T>
  T* getComponentInParent() const;

  // ---- steps (override what you need) ----
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  /// A trigger contact began with `other` (a collider of another object).
  virtual void onTriggerEnter(Collider& other) { (void)other; }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationQuit() {}
  /// The app goes to the background or loses focus (true; the store is committed right after, and the
  /// system may kill the app then), or comes back (false).
  virtual void onApplicationPause(bool paused) { (void)paused; }
  /// A field was edited by a tool (the editor hook); tests call it through Engine::editComponent.
  virtual void onValidate() {}

  /// The frame steps this type overrides (kStep... bits); SKILLET_COMPONENT fills it in from the class,
  /// a class without it is walked by every step.
  virtual unsigned frameSteps() const { return kStepsAll; }
  /// This component as a collider, or nullptr: the physics' per-frame and destruction paths ask it of
  /// every component of an object, which a dynamic_cast makes dear.
  virtual Collider* asCollider() { return nullptr; }

  // ---- engine bookkeeping ----
  bool hasAwoken() const { return awoken_; }
  bool hasStarted() const { return started_; }
  bool isBeingDestroyed() const { return destroyed_; }

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  ///< onEnable ran and onDisable has not yet
  bool started_ = false;
  bool destroyed_ = false;
  uint8_t listed_ = 0;  ///< the engine's step lists this component is on (Engine::StepList bits)
  uint64_t order_ = 0;  ///< creation order, the order every step list keeps
};

/// The kStep... bits of a class, from the types of its update and lateUpdate: a class that does not
/// override a step names Component's own.
template <class U, class L>
constexpr unsigned frameStepsOf(U, L) {
  return (std::is_same_v<U, void (Component::*)()> ? 0u : kStepUpdate) |
         (std::is_same_v<L, void (Component::*)()> ? 0u : kStepLateUpdate);
}

}  // namespace platform
