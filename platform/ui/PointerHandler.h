#pragma once
// Components that react to the pointer on their object implement PointerHandler (Button, TouchSurface,
// and components of the game or framework). The pointer dispatch sends a press to the handlers on the
// topmost touch-catching element under the pointer (or, when that element has none, on its nearest
// ancestor that has one); the release goes to the object that got the press, wherever the pointer is;
// a click follows the release when the release lands on that same object.
#include "platform/core/Math.h"

namespace platform {

class SceneObject;

struct PointerEvent {
  Vec2 position{0, 0};       ///< pointer position in pixels (origin bottom left)
  Vec2 pressPosition{0, 0};  ///< where the press began, in pixels
  SceneObject* element = nullptr;  ///< the touch-catching element under the pointer (nullptr: none)
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEvent& e) { (void)e; }
  virtual void onPointerUp(const PointerEvent& e) { (void)e; }
  virtual void onPointerClick(const PointerEvent& e) { (void)e; }
};

}  // namespace platform
