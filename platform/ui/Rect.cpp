/*
 * Computes where screen-space objects lie. frameBelow recurses from an object up to its root
 * canvas and applies childFrame on the way back down; onCanvas turns the resulting frame into
 * canvas units, and screenRectOf multiplies by the canvas's scale factor to get pixels.
 */
#include "platform/ui/Rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

Rect RectFrame::onCanvas() const {
  const Vec2 a = origin + scale * local.min();
  const Vec2 b = origin + scale * local.max();
  // A negative scale swaps the corners, so they are sorted again to keep width and height from
  // going negative.
  const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectFrame canvasRootFrame(Vec2 size) {
  RectFrame f;
  f.local = {0, 0, size.x, size.y};
  return f;
}

RectFrame childFrame(const RectFrame& parent, const SceneObject& child) {
  if (!child.isScreenSpace()) return parent;
  const Rect& pr = parent.local;
  const Vec2 anchorLo = pr.min() + child.anchorMin() * pr.size();
  const Vec2 anchorHi = pr.min() + child.anchorMax() * pr.size();
  const Vec2 size = (anchorHi - anchorLo) + child.size();
  const Vec2 pivot = child.pivot();
  const Vec2 pivotPoint = anchorLo + (anchorHi - anchorLo) * pivot + child.anchoredPosition();
  const Vec3 s = child.localScale();
  // With a 1080x1920 parent at scale 1, both anchors and the pivot at 0.5, size 200x100 and no
  // offset, local is {-100, -50, 200, 100} and origin (540, 960). The child's own scale enters
  // f.scale but not f.origin, so the pivot stays put.
  RectFrame f;
  f.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  f.origin = parent.origin + parent.scale * pivotPoint;
  f.scale = parent.scale * Vec2(s.x, s.y);
  return f;
}

namespace {
RectFrame frameBelow(const SceneObject* root, const SceneObject& obj) {
  if (&obj == root) return canvasRootFrame(root->getComponent<Canvas>()->screenSizeInCanvasUnits());
  const SceneObject* p = obj.parent();
  if (!p) return childFrame(canvasRootFrame({Canvas::kReferenceWidth, Canvas::kReferenceHeight}), obj);
  return childFrame(frameBelow(root, *p), obj);
}

const SceneObject* rootCanvasObject(const SceneObject& obj) {
  const Canvas* c = rootCanvasOf(obj);
  return c ? &c->object() : nullptr;
}
}  // namespace

RectFrame rectFrameOf(const SceneObject& obj) { return frameBelow(rootCanvasObject(obj), obj); }

Rect canvasRectOf(const SceneObject& obj) { return rectFrameOf(obj).onCanvas(); }

Rect screenRectOf(const SceneObject& obj) {
  const Rect r = canvasRectOf(obj);
  const Canvas* c = rootCanvasOf(obj);
  const float k = c ? c->scaleFactor() : 1.f;
  return {r.x * k, r.y * k, r.width * k, r.height * k};
}

Rect gameViewport(int width, int height) {
  const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  if (w <= h) return {0, 0, w, h};
  // A 1920x1080 window gives floor(607.5) = 607 pixels of width, starting at x = floor(656.5) =
  // 656.
  const float vw = std::max(1.f, std::floor(h * Canvas::kReferenceWidth / Canvas::kReferenceHeight));
  return {std::floor((w - vw) * 0.5f), 0, vw, h};
}

}  // namespace platform
