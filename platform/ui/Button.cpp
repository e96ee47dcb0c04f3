/*
 * Pointer events keep the pressed flag and lead into click(), the one place that tests whether the
 * button may act, so taps and calls from code behave alike.
 */
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"

namespace platform {

const TypeInfo& Button::staticType() {
  static const TypeInfo info = TypeBuilder<Button>("Button")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(Button, interactable)
                                   .SKILLET_FIELD(Button, onClick)
                                   .SKILLET_FIELD(Button, clickSound)
                                   .build();
  return info;
}

void Button::click() {
  // Tested at click time, so a button made non-interactable between press and release does
  // nothing, whatever pressed_ says.
  if (!interactable || !isActiveAndEnabled()) return;
  Services::get().audio().play(clickSound);
  onClick.invoke();
  listeners_.invoke();
}

void Button::onPointerDown(const PointerEvent& e) {
  (void)e;
  pressed_ = interactable;
}

void Button::onPointerUp(const PointerEvent& e) {
  (void)e;
  pressed_ = false;
}

void Button::onPointerClick(const PointerEvent& e) {
  (void)e;
  click();
}

}  // namespace platform
