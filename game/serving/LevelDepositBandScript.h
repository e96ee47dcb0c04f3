#pragma once
// The level's conveyor band: its texture runs at 2.5 texture units per second along its second axis, on
// the band renderer's own material (the shared material is left alone).
#include "platform/core/Component.h"

namespace platform {
class MeshRenderer;
class SceneObject;
}  // namespace platform

class LevelDepositBandScript : public platform::Component {
  SKILLET_COMPONENT(LevelDepositBandScript)
 public:
  void update() override;

  /// Texture units per second the band's texture offset moves by (second axis, downwards).
  static constexpr float kScrollSpeed = 2.5f;

 private:
  platform::MeshRenderer* renderer_ = nullptr;            ///< the band's renderer, found once
  const platform::SceneObject* rendererOwner_ = nullptr;  ///< the object it was looked for on
};
