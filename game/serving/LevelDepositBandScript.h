#pragma once
// The level's conveyor band: its texture runs at 2.5 texture units per second along its second axis, on
// the band renderer's own material (the shared material is left alone).
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace platform {
class MeshRenderer;
}

class LevelDepositBandScript : public platform::Component {
  SKILLET_COMPONENT(LevelDepositBandScript)
 public:
  void update() override;

  /// Texture units per second the band's texture offset moves by (second axis, downwards).
  static constexpr float kScrollSpeed = 2.5f;

 private:
  platform::CompRef<platform::MeshRenderer> renderer_;  ///< the band's renderer, found once
};
