/*
 * Reconciles a component's enabled flag with the engine: the step lists are updated first, then
 * the awake, onEnable or onDisable step that is due runs.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace platform {

Component::Component(const Component& other) : Reflected(other), enabled_(other.enabled_) {}

Component::~Component() = default;

const TypeInfo& Component::staticType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Component";
    t.isComponent = true;
    return t;
  }();
  return info;
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!object_ || destroyed_ || !object_->activeInHierarchy()) return;
  Engine& e = object_->engine();
  e.relist(*this);
  if (on) {
    // In an open load batch awake is skipped, and with it onEnable.
    if (!awoken_ && !e.inLoadBatch()) {
      awoken_ = true;
      e.relist(*this);
      awake();
    }
    // Tested again because awake may itself have called setEnabled.
    if (awoken_ && enabled_ && !enableCalled_) {
      enableCalled_ = true;
      onEnable();
    }
  } else if (enableCalled_) {
    enableCalled_ = false;
    onDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

}  // namespace platform
