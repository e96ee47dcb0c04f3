#pragma once
// What the run reaches of the other concerns of a level, as narrow interfaces. The run controller
// (GameManager) owns one part per concern; the parts live in game/serving/ and game/final/, and the run's
// code (the controller's run operations, the pans) calls them only through these interfaces, so nothing in
// game/run/ includes a header of those folders. Each make...Part is defined next to its part.
#include <memory>

#include "framework/enumeration/LevelType.h"
#include "platform/routine/Routine.h"

namespace platform {
class SceneObject;
}

class GameManager;

/// Deposit and plating (game/serving/DepositPart.cpp).
class RunDeposit {
 public:
  virtual ~RunDeposit() = default;
  /// A pan met a "DepositArea" trigger: plate the meal at that area (the object with the DepositAreaScript).
  virtual void MealToDepositArea(platform::SceneObject& depositArea) = 0;
};

/// The wallet and the upgrades (game/serving/UpgradesPart.cpp).
class RunWallet {
 public:
  virtual ~RunWallet() = default;
  /// Reads both upgrade levels and refreshes costs, money values, bonus meal count and buttons.
  virtual void RefreshUpgrades() = 0;
  /// Rewrites the wallet label from the stored "money"; the first thing of every frame.
  virtual void RefreshMoneyBar() = 0;
  /// The upgrade buttons' press actions and the economy reset (the controller's operations for content).
  virtual void BuyIncomeUpgrade() = 0;
  virtual void BuyBonusUpgrade() = 0;
  /// Resets every stored economy key except "highScore".
  virtual void ResetEconomy() = 0;
};

/// The final game and the final service (game/final/FinalPart.cpp).
class RunFinal {
 public:
  virtual ~RunFinal() = default;
  /// A pan met the "Finish" trigger: the run turns into the final game.
  virtual void Start() = 0;
  /// The final-game branch of the per-frame code (forward motion and stack tosses).
  virtual void Update() = 0;
  /// Serves the plates deposited during the run (routine run by the pan that met the trigger).
  virtual platform::Routine DepositedService() = 0;
  /// Serves both stacks to the diners (routine run by the pan that met the trigger).
  virtual platform::Routine Service() = 0;
};

/// The level's outcome (game/final/OutcomePart.cpp).
class RunOutcome {
 public:
  virtual ~RunOutcome() = default;
  /// Marks the stored best row "High Score!" at the level start.
  virtual void MarkStoredHighScore() = 0;
  /// The level was completed by something other than a win of this controller.
  virtual void CompletedElsewhere(Reusable::Enumeration::LevelType type) = 0;
  /// The level is won / lost (the controller's operations Success and Fail).
  virtual void Win() = 0;
  virtual void Lose() = 0;
  /// The unlock display is over: the win panel's next button shows (the delayed call "ShowNextButton").
  virtual void ShowNextButton() = 0;
  /// The win display has started: the level is completed and its play is over.
  virtual bool Completed() const = 0;
};

std::unique_ptr<RunDeposit> makeDepositPart(GameManager& gm);
std::unique_ptr<RunWallet> makeWalletPart(GameManager& gm);
std::unique_ptr<RunFinal> makeFinalPart(GameManager& gm);
std::unique_ptr<RunOutcome> makeOutcomePart(GameManager& gm);
