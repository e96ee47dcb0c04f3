#pragma once
// The final part of a run controller (the final game and the final service), as the sources of
// game/final/ see it; the run sees it only as a RunFinal.
#include "game/run/RunParts.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class GameManager;

class FinalPart final : public RunFinal {
 public:
  explicit FinalPart(GameManager& gm) : gm(gm) {}
  void Start() override;
  void Update() override;
  platform::Routine DepositedService() override;
  platform::Routine Service() override;

 private:
  /// Creates `count` final meals into the stacks (a timed routine owned by the controller).
  platform::Routine FinalMealCreatorCoroutine(int count);
  /// Tosses the top meal of one stack onto the other stack.
  void MoveMealFinalGame(platform::SceneObject& meal);
  /// Second leg of a final-game toss: from above the pans down onto the target stack.
  void LandFinalToss(platform::ObjectRef meal, bool ontoRight, platform::Vec3 landing);
  /// The first leg of a final-game toss could not start: the meal goes back on top of its stack.
  void AbandonFinalToss(platform::SceneObject& meal, bool fromRight);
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
