#pragma once
// One row of the finish area's score board. The row's object is tagged "FinalScore" and carries a
// collider (the money stack's ray finds it) and a renderer whose own material takes the row's colour.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace platform {
class TextLabel;
}

class FinalScoreScript : public platform::Component {
  SKILLET_COMPONENT(FinalScoreScript)
 public:
  platform::CompRef<platform::TextLabel> xText;       ///< the row's score number
  platform::CompRef<platform::TextLabel> statusText;  ///< the row's badge: "High Score!" / "New High Score!"
  bool isChefLevelBoard = false;                      ///< a chef-level row: no number, badge never hidden
  /// Height of the row on the board (world units); 0: the board's interval (FinalAreaScript::scoreIntervalY).
  /// Higher tiers of a long board have taller rows, each worth more money.
  float rowHeight = 0.f;

  /// A score row starts with its badge hidden; a chef-level row leaves it as the scene has it.
  void awake() override;

  /// Paints the row ("_BaseColor" of its renderer's own material) and, on a score row, shows value x 10
  /// with the number's font 10 % smaller than before (every call shrinks it again).
  void SetScoreInfo(platform::Color clr, int value);
};
