#include "platform/content/SceneBuilder.h"

#include <cassert>

#include "platform/core/Engine.h"

namespace platform {

void applyFieldValue(const TypeDesc& type, void* field, const FieldValue& value,
                     const std::vector<SceneObject*>* objects,
                     const std::vector<std::vector<Component*>>* components) {
  auto objectAt = [&](int node) -> SceneObject* {
    if (node < 0 || !objects) return nullptr;
    return (*objects)[static_cast<std::size_t>(node)];
  };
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
      *static_cast<ObjectRef*>(field) = ObjectRef(objectAt(value.node));
      break;
    case FieldKind::Component: {
      SceneObject* o = objectAt(value.node);
      Component* c = nullptr;
      if (o) {
        c = value.component >= 0 ? (*components)[static_cast<std::size_t>(value.node)][static_cast<std::size_t>(value.component)]
                                 : type.componentFind(*o);
      }
      type.componentAssign(field, o, c);
      break;
    }
    case FieldKind::Record:
      type.recordAssign(field, value.record, value.record ? value.s : std::string());
      break;
    case FieldKind::List: {
      type.listResize(field, value.items.size());
      for (std::size_t i = 0; i < value.items.size(); ++i)
        applyFieldValue(*type.element, type.listAt(field, i), value.items[i], objects, components);
      break;
    }
    case FieldKind::Struct: {
      Reflected* r = type.structAsReflected(field);
      for (const FieldAssignment& a : value.fields) applyFieldValue(*a.field->type, a.field->address(*r), *a.value, objects, components);
      break;
    }
    case FieldKind::Operations: {
      auto* ops = static_cast<OperationList*>(field);
      ops->bindings.clear();
      ops->bindings.reserve(value.operations.size());
      for (const OperationDesc& d : value.operations) ops->bindings.push_back({ObjectRef(objectAt(d.node)), d.component, d.operation});
      break;
    }
  }
}

std::vector<SceneObject*> createSceneObjects(Engine& engine, const SceneDescription& scene) {
  assert(engine.inLoadBatch() && "createSceneObjects needs an open load batch");
  std::vector<SceneObject*> objects(scene.objects.size(), nullptr);
  std::vector<std::vector<Component*>> components(scene.objects.size());
  for (std::size_t i = 0; i < scene.objects.size(); ++i) {
    const ObjectDesc& d = scene.objects[i];
    assert(d.parent < static_cast<int>(i) && "a parent comes before its children");
    SceneObject* parent = d.parent >= 0 ? objects[static_cast<std::size_t>(d.parent)] : nullptr;
    SceneObject& o = engine.createObject(d.name, parent);
    objects[i] = &o;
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
    components[i].reserve(d.components.size());
    for (const ComponentDesc& cd : d.components) {
      Component* c = cd.type->addTo(o);
      if (!cd.enabled) c->setEnabled(false);
      components[i].push_back(c);
    }
  }
  // Fields last, so that a reference can point at any object of the file, earlier or later.
  for (std::size_t i = 0; i < scene.objects.size(); ++i) {
    const ObjectDesc& d = scene.objects[i];
    for (std::size_t k = 0; k < d.components.size(); ++k) {
      Component* c = components[i][k];
      for (const FieldAssignment& a : d.components[k].fields)
        applyFieldValue(*a.field->type, a.field->address(*c), *a.value, &objects, &components);
    }
  }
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

}  // namespace platform
