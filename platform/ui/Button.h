#pragma once
// A button: a click (press and release both on it) calls its bound operations, then the listeners code
// added, when the button is interactable. A button catches touches on its rect (an Image on the same
// object decides instead, through its catchesTouches flag); a button that is not interactable still
// takes the touches that land on it, and does nothing with them.
#include "platform/core/Component.h"
#include "platform/core/InplaceFunction.h"
#include "platform/core/Reflect.h"
#include "platform/ui/CodeListeners.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Button : public Component, public PointerHandler {
  SKILLET_COMPONENT(Button)

 public:
  bool interactable = true;
  /// Played on every click that does something (interactable), before the operations.
  SoundRef clickSound;
  /// Operations called on a click, in order.
  OperationList onClick;

  /// Adds a C++ listener called after the bound operations on every click; returns its id.
  int addListener(Action action) { return listeners_.add(std::move(action)); }
  /// Removes a listener by id; false when unknown.
  bool removeListener(int id) { return listeners_.remove(id); }
  void removeAllListeners() { listeners_.clear(); }

  /// Clicks as a tap would: calls the operations and listeners when interactable and active.
  void click();
  /// Pressed and not yet released.
  bool isPressed() const { return pressed_; }

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;
  void onDisable() override { pressed_ = false; }

 private:
  CodeListeners listeners_;
  bool pressed_ = false;
};

}  // namespace platform
