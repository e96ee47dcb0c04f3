/*
 * Keeps float and colour properties in two small lists searched by exact name. Setting overwrites
 * an existing entry or appends a new one, which preserves first-set order, and the getters hand
 * back the fallback for a missing name. The lists are independent, so one name can exist in both.
 */
#include "platform/render/Material.h"

namespace platform {

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

const Material::FloatProperty* Material::findFloat(std::string_view property) const {
  for (const FloatProperty& p : floats_)
    if (p.name == property) return &p;
  return nullptr;
}

const Material::ColorProperty* Material::findColor(std::string_view property) const {
  for (const ColorProperty& p : colors_)
    if (p.name == property) return &p;
  return nullptr;
}

void Material::setFloat(std::string_view property, float value) {
  // The cast is sound because this method is not const and the entry is its own. Appending can
  // move the entries, so a pointer from findFloat must not be kept across a set.
  if (auto* p = const_cast<FloatProperty*>(findFloat(property))) {
    p->value = value;
    return;
  }
  floats_.push_back({std::string(property), value});
}

float Material::getFloat(std::string_view property, float fallback) const {
  const FloatProperty* p = findFloat(property);
  return p ? p->value : fallback;
}

void Material::setColor(std::string_view property, const Color& value) {
  if (auto* p = const_cast<ColorProperty*>(findColor(property))) {
    p->value = value;
    return;
  }
  colors_.push_back({std::string(property), value});
}

Color Material::getColor(std::string_view property, const Color& fallback) const {
  const ColorProperty* p = findColor(property);
  return p ? p->value : fallback;
}

bool Material::hasProperty(std::string_view property) const {
  return findFloat(property) != nullptr || findColor(property) != nullptr;
}

}  // namespace platform
