#pragma once
// A picture drawn from a model: the mesh renderers under this component's object are the picture named
// `pictureName`, so any UI image showing that picture draws the model (seen along `viewAngles`, fitted
// into the image's rect, tinted by the image's colour, filled like any picture) instead of a flat shape.
// NAME_gray shows the model greyed. Keep the model's object on a layer that no world camera draws.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class ModelPicture : public Component {
  SKILLET_COMPONENT(ModelPicture)

 public:
  /// The picture name images use ("pancake"); compared without regard to case.
  std::string pictureName;
  /// Orientation of the looking eye, Euler degrees (pitch 50: from the front, above the model).
  Vec3 viewAngles{50.f, 0.f, 0.f};
  /// Share of the image's rect the model fills along its tighter side.
  float fill = 0.9f;

  void onEnable() override;
  void onDisable() override;
};

/// The enabled model picture of that name (without "_gray"), or nullptr.
const ModelPicture* findModelPicture(Engine& engine, std::string_view pictureName);

}  // namespace platform
