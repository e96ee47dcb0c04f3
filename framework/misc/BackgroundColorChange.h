#pragma once
// Gives the level background one of several materials, the next one every levelCountToChangeColor
// levels: material (currentLevel / levelCountToChangeColor) mod the number of materials.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/MeshRenderer.h"

namespace Reusable::Misc {

class BackgroundColorChange : public platform::Component {
  SKILLET_COMPONENT(BackgroundColorChange)
 public:
  int32_t levelCountToChangeColor = 1;  ///< levels that share one material; at least 1
  platform::CompRef<platform::MeshRenderer> mr;  ///< the background's renderer
  std::vector<std::string> bgMaterials;          ///< names of the shared materials used in turn

  void start() override;

  /// Index into bgMaterials for an overall level number (levelCountToChangeColor >= 1, list not empty).
  static int materialIndex(int32_t level, int32_t levelCountToChangeColor, int materialCount);
};

}  // namespace Reusable::Misc
