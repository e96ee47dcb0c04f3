/*
 * Looks up enum values, fields, operations and types by linear search, and runs bound operations
 * by name. Field and operation lookups walk from a type up to its bases, so a derived entry hides
 * a base one of the same name. OperationList::invoke goes from target handle to object, to
 * component, to the operation in that component's own type.
 */
#include "platform/core/Reflect.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

bool EnumDesc::valueOf(std::string_view n, int& out) const {
  for (const auto& [name, v] : values)
    if (name == n) {
      out = v;
      return true;
    }
  return false;
}

std::string_view EnumDesc::nameOf(int v) const {
  for (const auto& [name, value] : values)
    if (value == v) return name;
  return {};
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OperationInfo& o : t->operations)
      if (o.name == n) return &o;
  return nullptr;
}

// Recurses to the root type first; unlike findField, it still visits a base field hidden by a
// derived namesake.
void TypeInfo::forEachField(const std::function<void(const FieldInfo&)>& fn) const {
  if (base) base->forEachField(fn);
  for (const FieldInfo& f : fields) fn(f);
}

bool TypeRegistry::add(const TypeInfo& info) {
  if (find(info.name)) return false;
  // Keeps only the address, so the TypeInfo must outlive the registry.
  types_.push_back(&info);
  return true;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  for (const TypeInfo* t : types_)
    if (t->name == name) return t;
  return nullptr;
}

TypeRegistry& TypeRegistry::global() {
  static TypeRegistry r;
  return r;
}

void OperationList::invoke() const {
  for (const OperationBinding& b : bindings) {
    // Resolved just before its call, so a target already destroyed by an earlier binding is
    // skipped silently.
    SceneObject* o = b.target.get();
    if (!o) continue;
    Component* c = o->findComponentByTypeName(b.component);
    if (!c) {
      log::warning("'" + o->path() + "' has no component " + b.component + " for operation " + b.operation);
      continue;
    }
    const OperationInfo* op = c->type().findOperation(b.operation);
    if (!op) {
      log::warning(b.component + " has no operation " + b.operation);
      continue;
    }
    op->call(*c);
  }
}

}  // namespace platform
