/*
 * Registers model pictures with the RenderWorld while they are enabled and finds one by name.
 * findModelPicture() first cuts a grey suffix off the name, then walks the enabled pictures. The
 * walk follows the order of enabling, so of two pictures with the same name the one enabled first
 * is found.
 */
#include "platform/render/ModelPicture.h"

#include <cctype>

#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderWorld.h"

namespace platform {

const TypeInfo& ModelPicture::staticType() {
  static const TypeInfo info = TypeBuilder<ModelPicture>("ModelPicture")
                                   .base(Component::staticType())
                                   .SKILLET_FIELD(ModelPicture, pictureName)
                                   .SKILLET_FIELD(ModelPicture, viewAngles)
                                   .SKILLET_FIELD(ModelPicture, fill)
                                   .build();
  return info;
}

void ModelPicture::onEnable() { RenderWorld::of(object().engine()).add(this); }
void ModelPicture::onDisable() { RenderWorld::of(object().engine()).remove(this); }

namespace {
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

const ModelPicture* findModelPicture(Engine& engine, std::string_view name) {
  // "Pancake_GRAY" becomes "Pancake" and matches "pancake"; a name that is just "_gray" is kept,
  // since cutting it would leave nothing.
  for (std::string_view suffix : {std::string_view("_gray"), std::string_view("_grey")})
    if (name.size() > suffix.size() && sameName(name.substr(name.size() - suffix.size()), suffix))
      name = name.substr(0, name.size() - suffix.size());
  for (const ModelPicture* p : RenderWorld::of(engine).modelPictures())
    if (sameName(p->pictureName, name)) return p;
  return nullptr;
}

}  // namespace platform
