#pragma once
// Rects of screen-space objects and how they are laid out.
//
// Canvas units: a root canvas spans the whole screen, origin at its bottom left, y up; one canvas unit
// is Canvas::scaleFactor() pixels, so on a 1080x1920 screen a canvas unit is a pixel.
//
// Layout of a screen-space object inside its parent's rect:
//   anchor points   parent min + anchorMin * parent size, and the same with anchorMax
//   size            (anchorMax - anchorMin) * parent size + the object's size (the plain size when both
//                   anchors coincide, a margin when they are stretched)
//   pivot point     the anchor points blended by the pivot, plus the anchored position
//   rect            placed so that the pivot sits on the pivot point; the local scale scales the rect and
//                   everything under it about the pivot
// Rotation and the local Z of screen-space objects play no part. An object under a canvas that is not
// screen-space takes its parent's rect as its own.
#include "platform/core/Math.h"

namespace platform {

class SceneObject;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  ///< bottom-left corner and size
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Whether `p` lies inside or on the border.
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

/// Where an object's rect sits: a point p of its own space (origin at its pivot) is at origin + scale * p
/// in canvas units.
struct RectFrame {
  Rect local;          ///< the object's rect in its own space
  Vec2 origin{0, 0};   ///< canvas position of its own space's origin (its pivot)
  Vec2 scale{1, 1};    ///< product of the local scales down to it
  /// The rect in canvas units.
  Rect onCanvas() const;
};

/// Frame of a root canvas of `size` canvas units.
RectFrame canvasRootFrame(Vec2 size);
/// Frame of `child` inside its parent's frame.
RectFrame childFrame(const RectFrame& parent, const SceneObject& child);
/// Frame of any object, laid out from its root canvas (or from a reference-sized canvas when it has none).
RectFrame rectFrameOf(const SceneObject& obj);

/// The object's rect on its root canvas, in canvas units.
Rect canvasRectOf(const SceneObject& obj);
/// The object's rect on the screen, in pixels (origin bottom left).
Rect screenRectOf(const SceneObject& obj);

/// The part of a window of `width` x `height` pixels that the game is drawn in (origin bottom left): the
/// whole window unless it is wider than tall; then the largest rect of the reference canvas's shape (9:16),
/// centred, in whole pixels, with black bars at the sides. The game is portrait and is never stretched
/// sideways, so no panel's title or button falls off a landscape window.
Rect gameViewport(int width, int height);

}  // namespace platform
