/*
 * Describes the two operation lists to the reflection system and runs them on press and release,
 * each followed by its C++ listeners, which are not part of the description.
 */
#include "platform/ui/TouchSurface.h"

#include "platform/core/SceneObject.h"

namespace platform {

const TypeInfo& TouchSurface::staticType() {
  static const TypeInfo info = TypeBuilder<TouchSurface>("TouchSurface")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(TouchSurface, onPress)
                                   .SKILLET_FIELD(TouchSurface, onRelease)
                                   .build();
  return info;
}

void TouchSurface::onPointerDown(const PointerEvent& e) {
  (void)e;
  // Set before the calls, so isPressed() is already true inside them; onPointerUp likewise clears
  // it first.
  pressed_ = true;
  onPress.invoke();
  pressListeners_.invoke();
}

void TouchSurface::onPointerUp(const PointerEvent& e) {
  (void)e;
  pressed_ = false;
  onRelease.invoke();
  releaseListeners_.invoke();
}

}  // namespace platform
