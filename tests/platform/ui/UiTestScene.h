#pragma once
// A small UI scene for the UI tests: an engine at 60 frames a second, a 1080x1920 screen, helpers to
// make canvases and screen-space elements, and components that count what reaches them.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerDispatch.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TouchSurface.h"

namespace uitest {
using namespace platform;

/// A component with an operation for buttons to bind.
class ClickCounter : public Component {
  SKILLET_COMPONENT(ClickCounter)
 public:
  int count = 0;
  void Count() { ++count; }
};
inline const TypeInfo& ClickCounter::staticType() {
  static const TypeInfo info =
      TypeBuilder<ClickCounter>("ClickCounter").base(Component::staticType()).op("Count", &ClickCounter::Count).build();
  return info;
}

/// Records the pointer events sent to its object.
class PointerRecorder : public Component, public PointerHandler {
  SKILLET_COMPONENT(PointerRecorder)
 public:
  int downs = 0, ups = 0, clicks = 0;
  PointerEvent last;
  void onPointerDown(const PointerEvent& e) override { ++downs; last = e; }
  void onPointerUp(const PointerEvent& e) override { ++ups; last = e; }
  void onPointerClick(const PointerEvent& e) override { ++clicks; last = e; }
};
inline const TypeInfo& PointerRecorder::staticType() {
  static const TypeInfo info = TypeBuilder<PointerRecorder>("PointerRecorder").base(Component::staticType()).build();
  return info;
}

struct UiScene {
  Engine engine;
  Input& input = Input::of(engine);

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(1.f / 60.f);
  }

  SceneObject& canvas(const std::string& name, int sortOrder = 0) {
    SceneObject& o = engine.createObject(name);
    o.setScreenSpace(true);
    o.addComponent<Canvas>().sortOrder = sortOrder;
    return o;
  }

  /// A screen-space element anchored and pivoted at the centre of its parent unless told otherwise.
  SceneObject& element(const std::string& name, SceneObject& parent, Vec2 anchoredPos, Vec2 size,
                       Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject& o = engine.createObject(name, &parent);
    o.setScreenSpace(true);
    o.setAnchoredPosition(anchoredPos);
    o.setSize(size);
    o.setAnchors(anchorMin, anchorMax);
    o.setPivot(pivot);
    return o;
  }

  /// A button bound to a ClickCounter on its own object.
  Button& button(SceneObject& o) {
    auto& counter = o.addComponent<ClickCounter>();
    auto& b = o.addComponent<Button>();
    b.onClick.bindings.push_back({ObjectRef(counter.object()), "ClickCounter", "Count"});
    return b;
  }
  static int clicksOf(SceneObject& o) { return o.getComponent<ClickCounter>()->count; }

  /// Press at `a`, a frame held, release at `b`, a frame after.
  void pressRelease(Vec2 a, Vec2 b) {
    input.pushPointerDown(a.x, a.y);
    step();
    input.pushPointerUp(b.x, b.y);
    step();
  }
  void tap(Vec2 p) { pressRelease(p, p); }
};

}  // namespace uitest
