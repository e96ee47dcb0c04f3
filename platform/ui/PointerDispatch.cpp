/*
 * Turns a frame's pointer state into Down, Up and Click calls on scene objects. elementAt orders
 * the active canvases and walks each one's tree with hitTest until one yields an element;
 * handlerObjectFor climbs from there to an object with a live handler, and send calls the handlers
 * on it. A press leaves its target in pressed_ and its place in pressPosition_, and the release
 * reads both. Canvases are held as plain pointers, so each must be taken out with removeCanvas
 * before it is destroyed.
 */
#include "platform/ui/PointerDispatch.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TouchSurface.h"

namespace platform {
namespace {

int depthOf(const SceneObject* o) {
  int d = 0;
  for (; o->parent(); o = o->parent()) ++d;
  return d;
}

/// Whether `a` comes before `b` in a depth-first walk of the scene (a parent before its children).
bool comesBefore(const SceneObject* a, const SceneObject* b) {
  if (a == b) return false;
  int da = depthOf(a), db = depthOf(b);
  const SceneObject* pa = a;
  const SceneObject* pb = b;
  while (da > db) pa = pa->parent(), --da;
  while (db > da) pb = pb->parent(), --db;
  // Both are at the same depth now. If a is the ancestor, b's side has climbed up to a and the
  // result is true; if b is, it is false.
  if (pa == pb) return pa == a;  // one is the other's ancestor
  while (pa->parent() != pb->parent()) pa = pa->parent(), pb = pb->parent();
  // The loop stopped at two different children of one parent, or at two roots whose parents are
  // both null, so sibling order decides.
  return pa->siblingIndex() < pb->siblingIndex();
}

/// Later hits overwrite earlier ones: the last catching element in scene order lies on top.
void hitTest(const SceneObject& obj, const RectFrame& frame, Vec2 p, const SceneObject*& hit) {
  // An inactive object ends the walk for its whole subtree.
  if (!obj.activeInHierarchy()) return;
  if (catchesTouches(obj) && frame.onCanvas().contains(p)) hit = &obj;
  // Children are tested even when the point misses this object or it catches nothing, so a child
  // that sticks out of its parent's rect can still be hit.
  for (const SceneObject* child : obj.children()) {
    if (child->getComponent<Canvas>()) continue;  // a nested canvas is a layer of its own
    hitTest(*child, childFrame(frame, *child), p, hit);
  }
}

SceneObject* findOnCanvas(SceneObject& obj, std::string_view name) {
  if (!obj.activeInHierarchy()) return nullptr;
  if (obj.name() == name && obj.isScreenSpace() && canvasOf(obj)) return &obj;
  for (SceneObject* child : obj.children())
    if (SceneObject* f = findOnCanvas(*child, name)) return f;
  return nullptr;
}

}  // namespace

bool catchesTouches(const SceneObject& obj) {
  const Image* img = obj.getComponent<Image>();
  // An enabled Image settles the answer even when it is false: a Button beside an Image with
  // catchesTouches off gets no hit of its own.
  if (img && img->enabled()) return img->catchesTouches;
  const Button* b = obj.getComponent<Button>();
  if (b && b->enabled()) return true;
  const TouchSurface* t = obj.getComponent<TouchSurface>();
  return t && t->enabled();
}

bool locateScreenObject(Engine& engine, std::string_view name, Vec2& centrePixels, std::string& whyNot) {
  for (SceneObject* root : engine.roots())
    if (SceneObject* o = findOnCanvas(*root, name)) {
      centrePixels = screenRectOf(*o).centre();
      return true;
    }
  // Tells a missing name apart from an object that exists but is inactive or not on a canvas.
  // whyNot is written on failure, centrePixels on success.
  whyNot = engine.findIncludingInactive(name) ? "no active screen-space object on a canvas has that name"
                                              : "no object has that name";
  return false;
}

PointerDispatch::PointerDispatch(Engine& engine) : engine_(engine), input_(Input::of(engine)) {
  // Input::of above made the Input system before this one, so its events are applied first each frame.
  canvases_.reserve(16);
  order_.reserve(16);
  input_.setScreenObjectLocator(&locateScreenObject);
}

void PointerDispatch::addCanvas(Canvas& c) {
  if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void PointerDispatch::removeCanvas(Canvas& c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end());
}

SceneObject* PointerDispatch::elementAt(Vec2 screenPixels) {
  order_.clear();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled()) order_.push_back(c);
  std::sort(order_.begin(), order_.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder > b->sortOrder;
    // The arguments are swapped so that, at equal sortOrder, the canvas later in the scene comes
    // first. comesBefore is false for equal objects, as std::sort requires of its ordering.
    return comesBefore(&b->object(), &a->object());
  });
  for (const Canvas* c : order_) {
    const SceneObject* hit = nullptr;
    hitTest(c->object(), rectFrameOf(c->object()), c->screenToCanvas(screenPixels), hit);
    if (hit) return const_cast<SceneObject*>(hit);
  }
  return nullptr;
}

SceneObject* PointerDispatch::handlerObjectFor(SceneObject* element) const {
  for (SceneObject* o = element; o; o = o->parent()) {
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
      Component* c = o->componentAt(i);
      // A disabled handler does not count, so the press may pass on to an ancestor.
      if (dynamic_cast<PointerHandler*>(c) && c->isActiveAndEnabled()) return o;
    }
    // Tested after the components, so a handler on the canvas object itself still gets the press.
    if (o->getComponent<Canvas>()) break;  // the press does not leave the element's canvas
  }
  return nullptr;
}

void PointerDispatch::send(SceneObject& target, Kind kind, const PointerEvent& e) {
  // Handlers may add components or destroy objects; the object is looked up again at every step.
  const ObjectRef ref(target);
  for (std::size_t i = 0;; ++i) {
    SceneObject* o = ref.get();
    if (!o || i >= o->componentCount()) return;
    Component* c = o->componentAt(i);
    auto* h = dynamic_cast<PointerHandler*>(c);
    if (!h || !c->isActiveAndEnabled()) continue;
    switch (kind) {
      case Kind::Down:
        h->onPointerDown(e);
        break;
      case Kind::Up:
        h->onPointerUp(e);
        break;
      case Kind::Click:
        h->onPointerClick(e);
        break;
    }
  }
}

void PointerDispatch::onStage(FrameStage stage) {
  if (stage != FrameStage::Input) return;
  if (input_.pointerDownThisFrame()) {
    PointerEvent e;
    e.position = e.pressPosition = pressPosition_ = input_.pointerPosition();
    e.element = elementAt(e.position);
    SceneObject* target = handlerObjectFor(e.element);
    // Stored before the handlers run, so pressedObject() already names the target inside
    // onPointerDown.
    pressed_ = target ? ObjectRef(target) : ObjectRef();
    if (target) send(*target, Kind::Down, e);
  } else if (input_.pointerUpThisFrame()) {
    SceneObject* target = pressed_.get();
    pressed_ = ObjectRef();
    // Either the press hit no handler or its target is gone, so nobody gets the release.
    if (!target) return;
    PointerEvent e;
    e.position = input_.pointerPosition();
    e.pressPosition = pressPosition_;
    e.element = elementAt(e.position);
    // Worked out before Up is sent, because the handlers may move, hide or destroy elements and so
    // change the answer.
    const bool onTarget = handlerObjectFor(e.element) == target;
    const ObjectRef ref(target);
    send(*target, Kind::Up, e);
    if (onTarget && ref.get()) send(*ref.get(), Kind::Click, e);
  }
}

}  // namespace platform
