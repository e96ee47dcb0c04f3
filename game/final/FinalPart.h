#pragma once
// The final part of a run controller (the final game and the final service), as the sources of
// game/final/ see it; the run sees it only as a RunFinal.
#include "game/run/RunParts.h"
#include "platform/core/Handle.h"

class GameManager;

class FinalPart final : public RunFinal {
 public:
  explicit FinalPart(GameManager& gm) : gm(gm) {}
  void Start() override;
  void Update() override;
  platform::Routine DepositedService() override;
  platform::Routine Service() override;

 private:
  /// The service starts: the swipe hint and the bonus meal panel leave the view of the diners and the board.
  void HideFinalGameHints();
  /// Flies one meal onto a diner's plate (slot = that diner's meal count, which then grows by one);
  /// `localTurn` turns it to the anchor's local angles (the meal is a child of the plate), otherwise
  /// to the anchor's world angles. False when the finish area has no plate anchor for this meal kind.
  bool ServeMealToPlate(platform::SceneObject& meal, bool toRight, float step, bool localTurn);
  /// Serve height step: the given pan's template's mealFinalGameDiffY for this level's meal kind.
  float ServeStep(const platform::ObjectRef& pan) const;

  GameManager& gm;
};
