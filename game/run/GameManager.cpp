// Field table of the run controller and the operations that content (touch surface, buttons, delayed
// calls) can call by name.
#include "game/run/GameManager.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

// Builds the run controller around its four parts, hands calls that arrive by name to those parts,
// and describes the class's fields and callable operations to the platform. Each part's factory
// receives this controller while it is still being constructed: the public fields declared above
// the parts already hold their defaults, but parts declared later are still null and the
// money-flight counters are not yet initialised. Members initialise in declaration order (deposit,
// wallet, final, outcome), whatever order the list uses. Upgrade calls then go through wallet()
// and result calls through outcome(), so the rules stay in the parts.
GameManager::GameManager()
    : depositPart(makeDepositPart(*this)),
      walletPart(makeWalletPart(*this)),
      finalPart(makeFinalPart(*this)),
      outcomePart(makeOutcomePart(*this)) {
  // The three lists start empty; the flags below are the only defaults other than zero.
  isTouchable = true;
  // Both flags repeat their initialisers in the header, and the assignments here win, so a changed
  // default must be changed in both places. With isTouchable false, TouchDown() would never set
  // isGameStarted on the first press.
  oneTimeMoveControl = true;
}

// Members die in reverse declaration order: the outcome part first, the deposit part last, with
// the public fields outliving all four. A part's destructor must therefore not reach for a part
// declared after its own, nor for the money-flight counters.
GameManager::~GameManager() = default;

// Runs the same refresh as start(), which first saves the edited scales of both upgrade buttons.
// The money label needs no call here because update() rewrites it every frame.
void GameManager::GetUpgradeInfos() {
  wallet().RefreshUpgrades();
}

// Price and level limit are left to the wallet part, so a press from content and a direct call
// follow the same path.
void GameManager::IncomeUpgradeButtonEvent() {
  wallet().BuyIncomeUpgrade();
}

void GameManager::BonusUpgradeButtonEvent() {
  wallet().BuyBonusUpgrade();
}

// Rereads nothing itself: start() is where progressionValue, progressionImageIndex and
// currentMealIndex are loaded from the store.
void GameManager::DeleteEconomyPlayerPrefs() {
  wallet().ResetEconomy();
}

// A completion announced by the hub takes another route, through OnLevelCompleted() to
// CompletedElsewhere(), so a change to win handling has to suit both entries.
void GameManager::Success() {
  outcome().Win();
}

void GameManager::Fail() {
  outcome().Lose();
}

// Delayed calls find their target by component and operation name, so this forwarder has to sit on
// the controller and keep the name registered below.
void GameManager::ShowNextButton() {
  outcome().ShowNextButton();
}

// As a member, this function can also register the private OpenTouchAction(), which start()
// schedules by that exact string; rename one and the other must follow. MoveMeal() and
// CreateRawMeal() have no entry and are called directly from C++. shownDoneness is likewise absent
// from the field table, being run state set together with the label's text.
const platform::TypeInfo& GameManager::staticType() {
  using GM = GameManager;
  // Built once, on the first call, with the base class's description obtained during that
  // initialisation. Nothing in the chain may call GameManager::staticType() again, since
  // re-entering a static's initialisation is undefined behaviour.
  static const platform::TypeInfo info =
      platform::TypeBuilder<GM>("GameManager")
          .base(platform::Component::staticType())
          // Input and forward motion.
          .SKILLET_FIELD(GM, OrtoCam)
          .SKILLET_FIELD(GM, firstPos)
          .SKILLET_FIELD(GM, lastPos)
          .SKILLET_FIELD(GM, diff)
          .SKILLET_FIELD(GM, playerParent)
          .SKILLET_FIELD(GM, touchImage)
          .SKILLET_FIELD(GM, isTouchable)
          .SKILLET_FIELD(GM, isGameStarted)
          .SKILLET_FIELD(GM, isTouched)
          .SKILLET_FIELD(GM, sliderImage)
          .SKILLET_FIELD(GM, tutorialText)
          .SKILLET_FIELD(GM, isFinalGameStarted)
          .SKILLET_FIELD(GM, oneTimeMoveControl)
          // Pans and the meal in play.
          .SKILLET_FIELD(GM, panRight)
          .SKILLET_FIELD(GM, panLeft)
          .SKILLET_FIELD(GM, currentMeal)
          .SKILLET_FIELD(GM, currentMealIndex)
          .SKILLET_FIELD(GM, cpiScene)
          .SKILLET_FIELD(GM, currentMealType)
          .SKILLET_FIELD(GM, finalMealCount)
          .SKILLET_FIELD(GM, levelList)
          .SKILLET_FIELD(GM, currentFinalArea)
          // Status label and gauges.
          .SKILLET_FIELD(GM, mealStatusText)
          .SKILLET_FIELD(GM, mealStatusTextScaleTemp)
          .SKILLET_FIELD(GM, mealPositiveCookingTextColor)
          .SKILLET_FIELD(GM, mealNegativeCookingTextColor)
          .SKILLET_FIELD(GM, mealHeatNeedle)
          .SKILLET_FIELD(GM, mealHeatStatusPanel)
          .SKILLET_FIELD(GM, panRightHeatPanel)
          .SKILLET_FIELD(GM, panLeftHeatPanel)
          .SKILLET_FIELD(GM, bonusMealCountText)
          // Upgrades.
          .SKILLET_FIELD(GM, upgradeBar)
          .SKILLET_FIELD(GM, incomeUpgradeButton)
          .SKILLET_FIELD(GM, incomeUpgradeButtonClicker)
          .SKILLET_FIELD(GM, incomeImage)
          .SKILLET_FIELD(GM, incomeUpgradeLevelText)
          .SKILLET_FIELD(GM, incomeUpgradeCostText)
          .SKILLET_FIELD(GM, bonusUpgradeButton)
          .SKILLET_FIELD(GM, bonusUpgradeButtonClicker)
          .SKILLET_FIELD(GM, bonusImage)
          .SKILLET_FIELD(GM, bonusUpgradeLevelText)
          .SKILLET_FIELD(GM, bonusUpgradeCostText)
          .SKILLET_FIELD(GM, incomeButtonScaleTemp)
          .SKILLET_FIELD(GM, bonusButtonScaleTemp)
          .SKILLET_FIELD(GM, incomeBackColored)
          .SKILLET_FIELD(GM, incomeBackGray)
          .SKILLET_FIELD(GM, incomeImageColored)
          .SKILLET_FIELD(GM, incomeImageGray)
          .SKILLET_FIELD(GM, bonusBackColored)
          .SKILLET_FIELD(GM, bonusBackGray)
          .SKILLET_FIELD(GM, bonusImageColored)
          .SKILLET_FIELD(GM, bonusImageGray)
          .SKILLET_FIELD(GM, incomeUpgradeLevel)
          .SKILLET_FIELD(GM, incomeUpgradeCost)
          .SKILLET_FIELD(GM, bonusUpgradeLevel)
          .SKILLET_FIELD(GM, bonusUpgradeCost)
          .SKILLET_FIELD(GM, cookedMealMoneyValue)
          .SKILLET_FIELD(GM, rawAndBurntMealMoneyValue)
          .SKILLET_FIELD(GM, bonusMealCount)
          // Money and serving feedback.
          .SKILLET_FIELD(GM, collectedMoneyInLevel)
          .SKILLET_FIELD(GM, moneyBarUI)
          .SKILLET_FIELD(GM, moneyInstantiateRefUI)
          .SKILLET_FIELD(GM, moneyInstantiateTargetUI)
          .SKILLET_FIELD(GM, moneyBarTextUI)
          .SKILLET_FIELD(GM, servingMealStatusText)
          .SKILLET_FIELD(GM, servingMealMoneyValueText)
          .SKILLET_FIELD(GM, servedMealCount)
          .SKILLET_FIELD(GM, cookedServedMealCount)
          // Final game.
          .SKILLET_FIELD(GM, RightMealList)
          .SKILLET_FIELD(GM, LeftMealList)
          .SKILLET_FIELD(GM, depositedPlateList)
          // Unlock progression.
          .SKILLET_FIELD(GM, mealProgressionInfoList)
          .SKILLET_FIELD(GM, WinPanel)
          .SKILLET_FIELD(GM, progressionValue)
          .SKILLET_FIELD(GM, nextButton)
          .SKILLET_FIELD(GM, progressionImage)
          .SKILLET_FIELD(GM, progressionImageBackground)
          .SKILLET_FIELD(GM, progressionText)
          .SKILLET_FIELD(GM, progressionImageIndex)
          .SKILLET_FIELD(GM, isFull)
          .SKILLET_FIELD(GM, isEnteredProgression)
          .SKILLET_FIELD(GM, newMealText)
          .SKILLET_FIELD(GM, mealNameText)
          // Level result.
          .SKILLET_FIELD(GM, levelEarningsText)
          .SKILLET_FIELD(GM, walletResultText)
          .SKILLET_FIELD(GM, resultTitleText)
          .SKILLET_FIELD(GM, resultTitles)
          .SKILLET_FIELD(GM, resultStars)
          .SKILLET_FIELD(GM, starEarnedPicture)
          .SKILLET_FIELD(GM, starMissedPicture)
          .SKILLET_FIELD(GM, resultStarCount)
          // ---- run operations ----
          .op("TouchDown", &GM::TouchDown)
          .op("TouchUp", &GM::TouchUp)
          .op("OpenTouchAction", &GM::OpenTouchAction)
          .op("SetNewRawMealToCurrentMeal", &GM::SetNewRawMealToCurrentMeal)
          .op("SetMealNeedle", &GM::SetMealNeedle)
          // ---- deposit and plating operations ----
          // ---- serving feedback operations ----
          .op("OpenStatusAndMoneyText", &GM::OpenStatusAndMoneyText)
          // ---- upgrades operations ----
          .op("GetUpgradeInfos", &GM::GetUpgradeInfos)
          .op("IncomeUpgradeButtonEvent", &GM::IncomeUpgradeButtonEvent)
          .op("BonusUpgradeButtonEvent", &GM::BonusUpgradeButtonEvent)
          .op("DeleteEconomyPlayerPrefs", &GM::DeleteEconomyPlayerPrefs)
          // ---- fork hand operations ----
          .op("MealStoleByHand", &GM::MealStoleByHand)
          // ---- final game operations ----
          // ---- final service operations ----
          // ---- score operations ----
          // ---- outcome operations ----
          .op("Success", &GM::Success)
          .op("Fail", &GM::Fail)
          .op("ShowNextButton", &GM::ShowNextButton)
          .build();
  // The static outlives the call, so returning a reference is valid and each caller gets the same
  // object.
  return info;
}
