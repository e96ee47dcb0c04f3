/*
 * Converts between screen pixels and canvas units and finds the canvases above an object. Both
 * conversions go through scaleFactor(), which reads the outermost canvas's blend and the current
 * screen size on each call, so nested canvases share one scale and no cached value can go stale.
 * Enabling a canvas registers it with the pointer dispatch; disabling it takes it out again.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerDispatch.h"

namespace platform {

const TypeInfo& Canvas::staticType() {
  static const TypeInfo info = TypeBuilder<Canvas>("Canvas")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(Canvas, sortOrder)
                                   .SKILLET_FIELD(Canvas, matchWidthOrHeight)
                                   .build();
  return info;
}

float Canvas::scaleFactor() const {
  const Canvas& root = rootCanvas();
  const Input& in = Input::of(root.object().engine());
  const float match = std::clamp(root.matchWidthOrHeight, 0.f, 1.f);
  const float logW = std::log2(static_cast<float>(in.screenWidth()) / kReferenceWidth);
  const float logH = std::log2(static_cast<float>(in.screenHeight()) / kReferenceHeight);
  // On a 2160x960 screen with match 0.5, logW is 1 and logH is -1, so they cancel and the scale is
  // 1.
  return std::exp2(logW + (logH - logW) * match);
}

Vec2 Canvas::screenSizeInCanvasUnits() const {
  const Input& in = Input::of(object().engine());
  return Vec2(static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())) / scaleFactor();
}

Vec2 Canvas::screenToCanvas(Vec2 pixels) const { return pixels / scaleFactor(); }
Vec2 Canvas::canvasToScreen(Vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }

bool Canvas::isRootCanvas() const {
  const SceneObject* p = object().parent();
  return !p || !canvasOf(*p);
}

const Canvas& Canvas::rootCanvas() const {
  const SceneObject* p = object().parent();
  const Canvas* outer = p ? rootCanvasOf(*p) : nullptr;
  return outer ? *outer : *this;
}

void Canvas::onEnable() { PointerDispatch::of(object().engine()).addCanvas(*this); }

void Canvas::onDisable() {
  // The lookup may find no dispatch, and then there is nothing to leave.
  if (auto* d = object().engine().findSystem<PointerDispatch>()) d->removeCanvas(*this);
}

Canvas* canvasOf(const SceneObject& obj) { return obj.getComponentInParent<Canvas>(); }

Canvas* rootCanvasOf(const SceneObject& obj) {
  Canvas* found = nullptr;
  // Goes on past the first hit up to the root, so the last canvas found is the outermost.
  for (const SceneObject* o = &obj; o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) found = c;
  return found;
}

}  // namespace platform
