#pragma once
// Sends the pointer's presses and releases to the UI, in the Input stage right after the Input system
// has applied the frame's events.
//
// Who gets a touch: the canvases are tried from the top (highest sortOrder, then later in the scene);
// in a canvas, the touch-catching element under the pointer that lies on top (later in the scene, so
// children over their parents and later siblings over earlier ones) is hit, and the first canvas with a
// hit wins. An element catches touches when it is active and
//   - it has an enabled Image: the image's catchesTouches flag decides;
//   - otherwise it has an enabled Button or TouchSurface.
// The press goes to the PointerHandler components on the hit element's object, or, when it has none,
// on its nearest ancestor with one (a button's icon passes the press to its button). The release goes to
// the object that got the press; a click follows when the release hits that same object.
//
// A frame's dispatch allocates nothing once the canvas list has reached its size.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Canvas;
class Input;

class PointerDispatch : public EngineSystem {
 public:
  SystemOrder order() const override;
  explicit PointerDispatch(Engine& engine);
  static PointerDispatch& of(Engine& engine) { return engine.system<PointerDispatch>(); }

  /// The topmost touch-catching element under a screen point (pixels); nullptr when none.
  SceneObject* elementAt(Vec2 screenPixels);
  /// The object whose handlers got the current press; nullptr when the pointer is up or hit no handler.
  SceneObject* pressedObject() const { return pressed_.get(); }

  /// Canvases register themselves while active and enabled.
  void addCanvas(Canvas& c);
  void removeCanvas(Canvas& c);
  const std::vector<Canvas*>& canvases() const { return canvases_; }

  void onStage(FrameStage stage) override;

 private:
  /// The object whose handlers take events for a hit element (itself or an ancestor on its canvas).
  SceneObject* handlerObjectFor(SceneObject* element) const;
  enum class Kind { Down, Up, Click };
  void send(SceneObject& target, Kind kind, const PointerEvent& e);

  Engine& engine_;
  Input& input_;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> order_;  ///< scratch: canvases top first
  ObjectRef pressed_;
  Vec2 pressPosition_{0, 0};
};

/// Whether an object catches touches (see above); its activity is not checked.
bool catchesTouches(const SceneObject& obj);

/// Finds an active screen-space object on a canvas by name and the centre of its screen rect (pixels);
/// the locator the input script's clicks use.
bool locateScreenObject(Engine& engine, std::string_view name, Vec2& centrePixels, std::string& whyNot);

}  // namespace platform
