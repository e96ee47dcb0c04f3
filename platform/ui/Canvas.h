#pragma once
// A canvas: the root of a screen-space tree, laid out on a 1080x1920 reference canvas and scaled to the
// screen. The scale blends matching the screen's width and matching its height (on a log scale, so
// "half way" on a screen twice as wide and equally tall is a factor of sqrt 2):
//     scale = 2 ^ lerp(log2(screenW / 1080), log2(screenH / 1920), matchWidthOrHeight)
// The canvas then spans the whole screen, screen / scale canvas units: on a screen of another shape
// than 9:16 the canvas grows in one direction, and objects anchored to its edges follow the screen's edges.
// Canvases with a higher sortOrder lie over lower ones (then later in the scene over earlier) for
// drawing and for touches. A canvas under another canvas is laid out like any object of the outer one,
// scaled like it, but is its own layer with its own sortOrder.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Canvas : public Component {
  SKILLET_COMPONENT(Canvas)

 public:
  static constexpr float kReferenceWidth = 1080.f;
  static constexpr float kReferenceHeight = 1920.f;

  /// Layer order among canvases: higher lies on top.
  int sortOrder = 0;
  /// 0 matches the screen's width, 1 its height, in between blends them.
  float matchWidthOrHeight = 0.5f;

  /// Pixels per canvas unit (the root canvas's for a nested canvas).
  float scaleFactor() const;
  /// Size in canvas units of the screen (the root canvas's rect).
  Vec2 screenSizeInCanvasUnits() const;
  /// Screen pixels to canvas units (both origin bottom left).
  Vec2 screenToCanvas(Vec2 pixels) const;
  /// Canvas units to screen pixels.
  Vec2 canvasToScreen(Vec2 canvasPoint) const;
  /// Whether no canvas lies above this one (it spans the screen).
  bool isRootCanvas() const;
  /// The outermost canvas above this one, or this one.
  const Canvas& rootCanvas() const;

  void onEnable() override;
  void onDisable() override;
};

/// The nearest canvas of an object (its own or an ancestor's, enabled or not); nullptr when none.
Canvas* canvasOf(const SceneObject& obj);
/// The outermost canvas above an object (or its own); nullptr when none.
Canvas* rootCanvasOf(const SceneObject& obj);

}  // namespace platform
