#include "platform/content/SceneBuilder.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

FieldValue::FieldValue(const FieldValue& o)
    : kind(o.kind),
      b(o.b),
      i(o.i),
      f(o.f),
      node(o.node),
      component(o.component),
      v(o.v),
      s(o.s),
      more_(o.more_ ? std::make_unique<FieldAggregate>(*o.more_) : nullptr) {}

FieldValue& FieldValue::operator=(const FieldValue& o) {
  if (this != &o) *this = FieldValue(o);
  return *this;
}

FieldValue::~FieldValue() = default;

FieldAggregate& FieldValue::more() {
  if (!more_) more_ = std::make_unique<FieldAggregate>();
  return *more_;
}

const FieldAggregate& FieldValue::empty() {
  static const FieldAggregate none;
  return none;
}

namespace {

/// Where a description's references land: the object made for a description index (nullptr for none),
/// and one of its components by its index in the object's description.
class Targets {
 public:
  virtual ~Targets() = default;
  virtual SceneObject* object(int node) const = 0;
  virtual Component* component(SceneObject& o, int node, int k) const = 0;
};

/// The objects and components of one build, by description index.
class BuiltTargets : public Targets {
 public:
  BuiltTargets(const std::vector<SceneObject*>* objects,
               const std::vector<std::vector<Component*>>* components)
      : objects_(objects), components_(components) {}
  SceneObject* object(int node) const override {
    if (node < 0 || !objects_) return nullptr;
    return (*objects_)[static_cast<std::size_t>(node)];
  }
  Component* component(SceneObject&, int node, int k) const override {
    return (*components_)[static_cast<std::size_t>(node)][static_cast<std::size_t>(k)];
  }

 private:
  const std::vector<SceneObject*>* objects_;
  const std::vector<std::vector<Component*>>* components_;
};

void applyValue(const TypeDesc& type, void* field, const FieldValue& value, const Targets& to) {
  switch (type.kind) {
    case FieldKind::Int:
      *static_cast<int32_t*>(field) = value.i;
      break;
    case FieldKind::Float:
      *static_cast<float*>(field) = value.f;
      break;
    case FieldKind::Bool:
      *static_cast<bool*>(field) = value.b;
      break;
    case FieldKind::String:
      *static_cast<std::string*>(field) = value.s;
      break;
    case FieldKind::Vec2:
      *static_cast<Vec2*>(field) = Vec2(value.v.x, value.v.y);
      break;
    case FieldKind::Vec3:
      *static_cast<Vec3*>(field) = Vec3(value.v.x, value.v.y, value.v.z);
      break;
    case FieldKind::Color:
      *static_cast<Color*>(field) = Color(value.v.x, value.v.y, value.v.z, value.v.w);
      break;
    case FieldKind::Enum:
      type.enumSet(field, value.i);
      break;
    case FieldKind::Picture:
      static_cast<PictureRef*>(field)->name = value.s;
      break;
    case FieldKind::Sound:
      static_cast<SoundRef*>(field)->name = value.s;
      break;
    case FieldKind::Object:
      *static_cast<ObjectRef*>(field) = ObjectRef(to.object(value.node));
      break;
    case FieldKind::Component: {
      SceneObject* o = to.object(value.node);
      Component* c = nullptr;
      if (o)
        c = value.component >= 0 ? to.component(*o, value.node, value.component) : type.componentFind(*o);
      type.componentAssign(field, o, c);
      break;
    }
    case FieldKind::Record:
      type.recordAssign(field, value.record(), value.record() ? value.s : std::string());
      break;
    case FieldKind::List: {
      type.listResize(field, value.items().size());
      for (std::size_t i = 0; i < value.items().size(); ++i)
        applyValue(*type.element, type.listAt(field, i), value.items()[i], to);
      break;
    }
    case FieldKind::Struct: {
      Reflected* r = type.structAsReflected(field);
      for (const FieldAssignment& a : value.fields())
        applyValue(*a.field->type, a.field->address(*r), a.value, to);
      break;
    }
    case FieldKind::Operations: {
      auto* ops = static_cast<OperationList*>(field);
      ops->bindings.clear();
      ops->bindings.reserve(value.operations().size());
      for (const OperationDesc& d : value.operations())
        ops->bindings.push_back({ObjectRef(to.object(d.node)), d.component, d.operation});
      break;
    }
  }
}

}  // namespace

void applyFieldValue(const TypeDesc& type, void* field, const FieldValue& value,
                     const std::vector<SceneObject*>* objects,
                     const std::vector<std::vector<Component*>>* components) {
  applyValue(type, field, value, BuiltTargets(objects, components));
}

namespace {

/// Sets an object's own properties from its description.
void setUp(SceneObject& o, const ObjectDesc& d) {
  o.setTag(d.tag);
  o.setLayer(d.layer);
  o.setLocalPosition(d.position);
  o.setLocalEulerAngles(d.euler);
  o.setLocalScale(d.scale);
  if (d.screenSpace) {
    o.setScreenSpace(true);
    o.setAnchoredPosition(d.anchoredPosition);
    o.setSize(d.size);
    o.setAnchors(d.anchorMin, d.anchorMax);
    o.setPivot(d.pivot);
  }
  if (!d.active) o.setActive(false);
}

void addComponents(SceneObject& o, const ObjectDesc& d, std::vector<Component*>* made) {
  if (made) made->reserve(d.components.size());
  for (const ComponentDesc& cd : d.components) {
    Component* c = cd.type->addTo(o);
    if (!cd.enabled) c->setEnabled(false);
    if (made) made->push_back(c);
  }
}

/// Sets every field of the components of objects[first, end); `made(i)` is the object made for index i.
/// `objects` holds the descriptions of indices [first, end) from its start.
template <class Made>
void setFields(const ObjectDesc* objects, std::size_t first, std::size_t end, Made made, const Targets& to) {
  for (std::size_t i = first; i < end; ++i) {
    const ObjectDesc& d = objects[i - first];
    if (d.components.empty()) continue;
    SceneObject& o = made(i);
    for (std::size_t k = 0; k < d.components.size(); ++k) {
      Component* c = o.componentAt(k);
      for (const FieldAssignment& a : d.components[k].fields)
        applyValue(*a.field->type, a.field->address(*c), a.value, to);
    }
  }
}

/// What the pending parts of one built scene need once they are built: the description, and the
/// objects built with the scene (by description index; none inside a pending part but its top) for the
/// references that leave a part.
struct SceneBuild {
  std::shared_ptr<const SceneDescription> scene;
  std::vector<ObjectId> objects;
};

class PartTargets : public Targets {
 public:
  PartTargets(const Engine& engine, const SceneBuild& build, const PendingPart& part,
              const std::vector<SceneObject*>& made)
      : engine_(engine), build_(build), part_(part), made_(made) {}
  SceneObject* object(int node) const override {
    if (node < 0) return nullptr;
    if (node >= part_.root && node < part_.end) return made_[static_cast<std::size_t>(node - part_.root)];
    // Outside the part: what was built with the scene, if it is still there.
    return engine_.resolve(build_.objects[static_cast<std::size_t>(node)]);
  }
  Component* component(SceneObject& o, int, int k) const override {
    // An object's components keep their places (none is taken away but with the object), so the k-th
    // is the one its description made.
    return static_cast<std::size_t>(k) < o.componentCount() ? o.componentAt(static_cast<std::size_t>(k))
                                                            : nullptr;
  }

 private:
  const Engine& engine_;
  const SceneBuild& build_;
  const PendingPart& part_;
  const std::vector<SceneObject*>& made_;
};

class PartBuilder : public PendingSubtree {
 public:
  PartBuilder(std::shared_ptr<const SceneBuild> build, std::size_t part)
      : build_(std::move(build)), part_(part) {}

  void build(Engine& engine, SceneObject& root) override {
    const SceneDescription& scene = *build_->scene;
    const PendingPart& part = scene.pendingParts[part_];
    const std::size_t first = static_cast<std::size_t>(part.root);
    // An unread part is read now, into descriptions that go when it is built.
    std::vector<ObjectDesc> read;
    const ObjectDesc* objects = &scene.objects[first];
    if (part.deferred) {
      std::string error;
      if (!part.deferred->read(scene, read, error)) {
        log::error("scene " + scene.name + ": the part under " + root.path() + " cannot be built: " + error);
        return;
      }
      objects = read.data();
    }
    std::vector<SceneObject*> made(static_cast<std::size_t>(part.end - part.root), nullptr);
    made[0] = &root;
    addComponents(root, objects[0], nullptr);
    for (std::size_t i = first + 1; i < static_cast<std::size_t>(part.end); ++i) {
      const ObjectDesc& d = objects[i - first];
      SceneObject* parent = made[static_cast<std::size_t>(d.parent - part.root)];
      SceneObject& o = engine.createObjectInSlot(slots[i - first - 1], d.name, parent);
      made[i - first] = &o;
      setUp(o, d);
      addComponents(o, d, nullptr);
    }
    setFields(
        objects, first, static_cast<std::size_t>(part.end),
        [&](std::size_t i) -> SceneObject& { return *made[i - first]; },
        PartTargets(engine, *build_, part, made));
  }

 private:
  std::shared_ptr<const SceneBuild> build_;
  std::size_t part_;
};

}  // namespace

std::vector<SceneObject*> createSceneObjects(Engine& engine, const SceneDescription& scene) {
  assert(engine.inLoadBatch() && "createSceneObjects needs an open load batch");
  assert(std::none_of(scene.pendingParts.begin(), scene.pendingParts.end(),
                      [](const PendingPart& p) { return p.deferred != nullptr; }) &&
         "every object is made at once: a part left unread is read first (compact::readUnreadParts)");
  std::vector<SceneObject*> objects(scene.objects.size(), nullptr);
  std::vector<std::vector<Component*>> components(scene.objects.size());
  for (std::size_t i = 0; i < scene.objects.size(); ++i) {
    const ObjectDesc& d = scene.objects[i];
    assert(d.parent < static_cast<int>(i) && "a parent comes before its children");
    SceneObject* parent = d.parent >= 0 ? objects[static_cast<std::size_t>(d.parent)] : nullptr;
    SceneObject& o = engine.createObject(d.name, parent);
    objects[i] = &o;
    setUp(o, d);
    addComponents(o, d, &components[i]);
  }
  // Fields last, so that a reference can point at any object of the file, earlier or later.
  setFields(
      scene.objects.data(), 0, scene.objects.size(),
      [&](std::size_t i) -> SceneObject& { return *objects[i]; }, BuiltTargets(&objects, &components));
  return objects;
}

std::vector<SceneObject*> buildScene(Engine& engine, const SceneDescription& scene) {
  engine.beginLoadBatch();
  std::vector<SceneObject*> objects = createSceneObjects(engine, scene);
  engine.endLoadBatch();
  std::vector<SceneObject*> roots;
  for (std::size_t i = 0; i < scene.objects.size(); ++i)
    if (scene.objects[i].parent < 0) roots.push_back(objects[i]);
  return roots;
}

std::vector<SceneObject*> buildScene(Engine& engine, std::shared_ptr<const SceneDescription> description) {
  if (description->pendingParts.empty()) return buildScene(engine, *description);
  const SceneDescription& scene = *description;
  auto build = std::make_shared<SceneBuild>();
  build->scene = std::move(description);
  build->objects.resize(scene.objects.size());
  std::vector<SceneObject*> objects(scene.objects.size(), nullptr);
  std::vector<std::vector<Component*>> components(scene.objects.size());
  std::vector<SceneObject*> roots;
  engine.beginLoadBatch();
  std::size_t nextPart = 0;
  for (std::size_t i = 0; i < scene.objects.size(); ++i) {
    const ObjectDesc& d = scene.objects[i];
    SceneObject* parent = d.parent >= 0 ? objects[static_cast<std::size_t>(d.parent)] : nullptr;
    SceneObject& o = engine.createObject(d.name, parent);
    objects[i] = &o;
    build->objects[i] = o.id();
    if (!parent) roots.push_back(&o);
    setUp(o, d);
    if (nextPart < scene.pendingParts.size() && scene.pendingParts[nextPart].root == static_cast<int>(i)) {
      // Kept as a description: the places its objects and components would have taken are kept for it,
      // so that built later it is what it would have been now.
      const PendingPart& part = scene.pendingParts[nextPart];
      auto pending = std::make_unique<PartBuilder>(build, nextPart);
      pending->firstOrder = engine.reserveOrder(part.components);
      pending->componentCount = part.components;
      const std::size_t below = static_cast<std::size_t>(part.end - part.root - 1);
      pending->slots.resize(below);
      for (std::size_t k = 0; k < below; ++k) pending->slots[k] = engine.reserveSlot();
      pending->releaseOrder.resize(below);
      for (std::size_t k = 0; k < below; ++k)
        pending->releaseOrder[k] = pending->slots[static_cast<std::size_t>(part.releaseOrder[k])];
      engine.setPendingSubtree(o, std::move(pending));
      i = static_cast<std::size_t>(part.end) - 1;
      ++nextPart;
      continue;
    }
    addComponents(o, d, &components[i]);
  }
  // Fields last, so that a reference can point at any object of the file, earlier or later; nothing
  // outside a pending part points inside it.
  nextPart = 0;
  for (std::size_t i = 0; i < scene.objects.size(); ++i) {
    if (nextPart < scene.pendingParts.size() && scene.pendingParts[nextPart].root == static_cast<int>(i)) {
      i = static_cast<std::size_t>(scene.pendingParts[nextPart++].end) - 1;
      continue;
    }
    setFields(
        &scene.objects[i], i, i + 1, [&](std::size_t n) -> SceneObject& { return *objects[n]; },
        BuiltTargets(&objects, &components));
  }
  engine.endLoadBatch();
  return roots;
}

namespace {

/// Calls fn(node, isComponent) for every scene reference in a value.
template <class Fn>
void forEachReference(const FieldValue& v, const TypeDesc& type, Fn&& fn) {
  switch (type.kind) {
    case FieldKind::Object:
      if (v.node >= 0) fn(v.node, false);
      break;
    case FieldKind::Component:
      if (v.node >= 0) fn(v.node, true);
      break;
    case FieldKind::Operations:
      for (const OperationDesc& d : v.operations())
        if (d.node >= 0) fn(d.node, false);
      break;
    case FieldKind::List:
      for (const FieldValue& item : v.items()) forEachReference(item, *type.element, fn);
      break;
    case FieldKind::Struct:
      for (const FieldAssignment& a : v.fields()) forEachReference(a.value, *a.field->type, fn);
      break;
    default:
      break;
  }
}

}  // namespace

void planPendingParts(SceneDescription& scene, std::size_t minObjects) {
  scene.pendingParts.clear();
  const std::size_t n = scene.objects.size();
  std::vector<int> end(n);
  for (std::size_t i = 0; i < n; ++i) end[i] = static_cast<int>(i) + 1;
  for (std::size_t i = n; i-- > 0;)
    if (int p = scene.objects[i].parent; p >= 0)
      end[static_cast<std::size_t>(p)] = std::max(end[static_cast<std::size_t>(p)], end[i]);
  // An inactive subtree large enough to be worth keeping for later, and closed: nothing outside it points
  // at anything inside it but at its top object itself (an object reference or a bound operation; a
  // component reference would need its components).
  std::vector<char> candidate(n, 0);
  bool any = false;
  for (std::size_t i = 0; i < n; ++i)
    if (!scene.objects[i].active && static_cast<std::size_t>(end[i]) - i >= minObjects)
      candidate[i] = any = true;
  if (!any) return;
  for (std::size_t src = 0; src < n; ++src)
    for (const ComponentDesc& cd : scene.objects[src].components)
      for (const FieldAssignment& a : cd.fields)
        forEachReference(a.value, *a.field->type, [&](int target, bool component) {
          for (int at = target; at >= 0; at = scene.objects[static_cast<std::size_t>(at)].parent) {
            const std::size_t u = static_cast<std::size_t>(at);
            if (!candidate[u]) continue;
            const bool inside = src >= u && src < static_cast<std::size_t>(end[u]);
            if (!inside && (at != target || component)) candidate[u] = 0;
          }
        });
  std::vector<std::vector<int>> children;
  std::vector<int> stack;
  for (std::size_t i = 0; i < n; ++i) {
    if (!candidate[i]) continue;
    PendingPart part;
    part.root = static_cast<int>(i);
    part.end = end[i];
    for (int k = part.root; k < part.end; ++k)
      part.components += scene.objects[static_cast<std::size_t>(k)].components.size();
    // The order a destruction of the built subtree visits it: depth first, the last child first.
    children.assign(static_cast<std::size_t>(part.end - part.root), {});
    for (int k = part.root + 1; k < part.end; ++k)
      children[static_cast<std::size_t>(scene.objects[static_cast<std::size_t>(k)].parent - part.root)]
          .push_back(k - part.root);
    stack.assign(1, 0);
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      if (at != 0) part.releaseOrder.push_back(at - 1);
      for (int c : children[static_cast<std::size_t>(at)]) stack.push_back(c);
    }
    scene.pendingParts.push_back(std::move(part));
    i = static_cast<std::size_t>(end[i]) - 1;  // the outermost part: what is inside goes with it
  }
}

}  // namespace platform
