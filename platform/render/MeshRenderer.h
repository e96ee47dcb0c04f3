#pragma once
// Draws a procedural mesh ("box", "roundedBox", "cylinder", "sphere", "capsule", "torus", "quad"; the
// shape's parameters in meshParams) with a material.
//
// Two materials can be reached, as in the authored content:
//   sharedMaterial()  the library's material named by `material`; editing it changes every renderer
//                     that uses it;
//   material()        this renderer's own instance, copied from the shared one on the first call; from
//                     then on this renderer draws with it and edits touch nobody else.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {

class MaterialLibrary;

class MeshRenderer : public Component {
  SKILLET_COMPONENT(MeshRenderer)

 public:
  MeshRenderer() = default;
  /// A copy (template instancing) takes the original's own instance as its own instance, if it has one,
  /// so a copied meal starts with the look of its template but never shares it.
  MeshRenderer(const MeshRenderer& other);

  std::string mesh = "box";
  /// Shape parameters of the procedural mesh (sizes, radii, segment counts), meaning set per shape.
  std::vector<float> meshParams;
  /// Name of the shared material in the material library (field "material" in scene files).
  std::string materialName = "Default";

  /// This renderer's own material, created from the shared one on first access (a scrolling band asks for
  /// it every frame: only the first call leaves the header).
  Material& material() { return instance_ ? *instance_ : makeInstance(); }
  /// The shared material asset named by `materialName`.
  Material& sharedMaterial();
  /// Whether material() has been called (this renderer draws with its own instance).
  bool hasInstanceMaterial() const { return instance_.has_value(); }
  /// Switches to another shared material and drops the own instance.
  void setSharedMaterial(std::string materialName);
  /// Makes this renderer's own instance a copy of `m` (the shared name stays as it was).
  void setMaterial(const Material& m);
  /// What the backend draws with: the own instance if there is one, otherwise the shared material.
  const Material& renderMaterial();

  void onEnable() override;
  void onDisable() override;

 private:
  Material& makeInstance();
  std::optional<Material> instance_;
  Material* shared_ = nullptr;  ///< cached library entry for `sharedName_`
  std::string sharedName_;
  friend class RenderWorld;
  int32_t worldIndex_ = -1;  ///< place in RenderWorld's list while registered
};

}  // namespace platform
