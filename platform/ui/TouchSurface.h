#pragma once
// A touch surface: the level's touch image. A press on it calls onPress, and the release of that press
// (wherever the pointer is by then) calls onRelease; code can listen to both as well. It catches touches
// on its rect (an Image on the same object decides instead, through its catchesTouches flag).
#include "platform/core/Component.h"
#include "platform/core/InplaceFunction.h"
#include "platform/core/Reflect.h"
#include "platform/ui/CodeListeners.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class TouchSurface : public Component, public PointerHandler {
  SKILLET_COMPONENT(TouchSurface)

 public:
  /// Operations called when a press lands on the surface.
  OperationList onPress;
  /// Operations called when that press ends.
  OperationList onRelease;

  /// Adds a C++ listener called after onPress; returns its id.
  int addPressListener(Action action) { return pressListeners_.add(std::move(action)); }
  /// Adds a C++ listener called after onRelease; returns its id.
  int addReleaseListener(Action action) { return releaseListeners_.add(std::move(action)); }
  bool removePressListener(int id) { return pressListeners_.remove(id); }
  bool removeReleaseListener(int id) { return releaseListeners_.remove(id); }

  /// Pressed and not yet released.
  bool isPressed() const { return pressed_; }

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

 private:
  CodeListeners pressListeners_;
  CodeListeners releaseListeners_;
  bool pressed_ = false;
};

}  // namespace platform
