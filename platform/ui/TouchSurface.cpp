#include "platform/ui/TouchSurface.h"

#include "platform/core/SceneObject.h"

namespace platform {

const TypeInfo& TouchSurface::staticType() {
  static const TypeInfo info = TypeBuilder<TouchSurface>("TouchSurface")
                                   .base(Component::staticType())
                                   .field("onPress", &TouchSurface::onPress)
                                   .field("onRelease", &TouchSurface::onRelease)
                                   .build();
  return info;
}

void TouchSurface::onPointerDown(const PointerEvent& e) {
  (void)e;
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
