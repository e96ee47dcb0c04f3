#pragma once
// Colours a zone: writes the level's colour into the "_BaseColor" of a shared material, so every
// object that uses the material changes with it. Level n takes colour n mod the number of colours.
// In the editor, the updateColor toggle steps to the next colour.
#include <cstdint>
#include <string_view>

#include "framework/records/ColorList.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace Reusable::Zoning {

class SharedMaterialColorChanger : public platform::Component {
  SKILLET_COMPONENT(SharedMaterialColorChanger)
 public:
  /// The colour property written (materials address their properties by name).
  static constexpr std::string_view BaseColor = platform::Material::kBaseColor;

  bool updateColor = false;  ///< editor toggle: step to the next colour once
  platform::CompRef<platform::MeshRenderer> sharedMaterialHolder;  ///< any renderer using the shared material
  platform::RecordRef<DataRecords::ColorList> colors;             ///< the colours used in turn
  int32_t colorCounter = 0;                                       ///< picks the colour

  void start() override;
  void onValidate() override;

  /// Index into the colour list for a counter (count >= 1).
  static int colorIndex(int32_t counter, int count);

 private:
  void ApplyColor();
};

}  // namespace Reusable::Zoning
