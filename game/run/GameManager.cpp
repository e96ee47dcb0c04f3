// Field table of the run controller and the operations that content (touch surface, buttons, delayed
// calls) can call by name.
#include "game/run/GameManager.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

GameManager::GameManager() {
  // The three lists start empty; the flags below are the only defaults other than zero.
  isTouchable = true;
  oneTimeMoveControl = true;
}

const platform::TypeInfo& GameManager::staticType() {
  using GM = GameManager;
  static const platform::TypeInfo info =
      platform::TypeBuilder<GM>("GameManager")
          .base(platform::Component::staticType())
          // Input and forward motion.
          .field("OrtoCam", &GM::OrtoCam)
          .field("firstPos", &GM::firstPos)
          .field("lastPos", &GM::lastPos)
          .field("diff", &GM::diff)
          .field("playerParent", &GM::playerParent)
          .field("touchImage", &GM::touchImage)
          .field("isTouchable", &GM::isTouchable)
          .field("isGameStarted", &GM::isGameStarted)
          .field("isTouched", &GM::isTouched)
          .field("sliderImage", &GM::sliderImage)
          .field("tutorialText", &GM::tutorialText)
          .field("isFinalGameStarted", &GM::isFinalGameStarted)
          .field("oneTimeMoveControl", &GM::oneTimeMoveControl)
          // Pans and the meal in play.
          .field("panRight", &GM::panRight)
          .field("panLeft", &GM::panLeft)
          .field("currentMeal", &GM::currentMeal)
          .field("currentMealIndex", &GM::currentMealIndex)
          .field("cpiScene", &GM::cpiScene)
          .field("currentMealType", &GM::currentMealType)
          .field("finalMealCount", &GM::finalMealCount)
          .field("levelList", &GM::levelList)
          .field("currentFinalArea", &GM::currentFinalArea)
          // Status label and gauges.
          .field("mealStatusText", &GM::mealStatusText)
          .field("mealStatusTextScaleTemp", &GM::mealStatusTextScaleTemp)
          .field("mealPositiveCookingTextColor", &GM::mealPositiveCookingTextColor)
          .field("mealNegativeCookingTextColor", &GM::mealNegativeCookingTextColor)
          .field("mealHeatNeedle", &GM::mealHeatNeedle)
          .field("mealHeatStatusPanel", &GM::mealHeatStatusPanel)
          .field("panRightHeatPanel", &GM::panRightHeatPanel)
          .field("panLeftHeatPanel", &GM::panLeftHeatPanel)
          .field("bonusMealCountText", &GM::bonusMealCountText)
          // Upgrades.
          .field("upgradeBar", &GM::upgradeBar)
          .field("incomeUpgradeButton", &GM::incomeUpgradeButton)
          .field("incomeUpgradeButtonClicker", &GM::incomeUpgradeButtonClicker)
          .field("incomeImage", &GM::incomeImage)
          .field("incomeUpgradeLevelText", &GM::incomeUpgradeLevelText)
          .field("incomeUpgradeCostText", &GM::incomeUpgradeCostText)
          .field("bonusUpgradeButton", &GM::bonusUpgradeButton)
          .field("bonusUpgradeButtonClicker", &GM::bonusUpgradeButtonClicker)
          .field("bonusImage", &GM::bonusImage)
          .field("bonusUpgradeLevelText", &GM::bonusUpgradeLevelText)
          .field("bonusUpgradeCostText", &GM::bonusUpgradeCostText)
          .field("incomeButtonScaleTemp", &GM::incomeButtonScaleTemp)
          .field("bonusButtonScaleTemp", &GM::bonusButtonScaleTemp)
          .field("incomeBackColored", &GM::incomeBackColored)
          .field("incomeBackGray", &GM::incomeBackGray)
          .field("incomeImageColored", &GM::incomeImageColored)
          .field("incomeImageGray", &GM::incomeImageGray)
          .field("bonusBackColored", &GM::bonusBackColored)
          .field("bonusBackGray", &GM::bonusBackGray)
          .field("bonusImageColored", &GM::bonusImageColored)
          .field("bonusImageGray", &GM::bonusImageGray)
          .field("incomeUpgradeLevel", &GM::incomeUpgradeLevel)
          .field("incomeUpgradeCost", &GM::incomeUpgradeCost)
          .field("bonusUpgradeLevel", &GM::bonusUpgradeLevel)
          .field("bonusUpgradeCost", &GM::bonusUpgradeCost)
          .field("cookedMealMoneyValue", &GM::cookedMealMoneyValue)
          .field("rawAndBurntMealMoneyValue", &GM::rawAndBurntMealMoneyValue)
          .field("bonusMealCount", &GM::bonusMealCount)
          // Money and serving feedback.
          .field("collectedMoneyInLevel", &GM::collectedMoneyInLevel)
          .field("moneyBarUI", &GM::moneyBarUI)
          .field("moneyInstantiateRefUI", &GM::moneyInstantiateRefUI)
          .field("moneyInstantiateTargetUI", &GM::moneyInstantiateTargetUI)
          .field("moneyBarTextUI", &GM::moneyBarTextUI)
          .field("servingMealStatusText", &GM::servingMealStatusText)
          .field("servingMealMoneyValueText", &GM::servingMealMoneyValueText)
          .field("servedMealCount", &GM::servedMealCount)
          .field("cookedServedMealCount", &GM::cookedServedMealCount)
          // Final game.
          .field("RightMealList", &GM::RightMealList)
          .field("LeftMealList", &GM::LeftMealList)
          .field("depositedPlateList", &GM::depositedPlateList)
          // Unlock progression.
          .field("mealProgressionInfoList", &GM::mealProgressionInfoList)
          .field("WinPanel", &GM::WinPanel)
          .field("progressionValue", &GM::progressionValue)
          .field("nextButton", &GM::nextButton)
          .field("progressionImage", &GM::progressionImage)
          .field("progressionImageBackground", &GM::progressionImageBackground)
          .field("progressionText", &GM::progressionText)
          .field("progressionImageIndex", &GM::progressionImageIndex)
          .field("isFull", &GM::isFull)
          .field("isEnteredProgression", &GM::isEnteredProgression)
          .field("newMealText", &GM::newMealText)
          .field("mealNameText", &GM::mealNameText)
          // Level result.
          .field("levelEarningsText", &GM::levelEarningsText)
          .field("walletResultText", &GM::walletResultText)
          .field("resultTitleText", &GM::resultTitleText)
          .field("resultTitles", &GM::resultTitles)
          .field("resultStars", &GM::resultStars)
          .field("starEarnedPicture", &GM::starEarnedPicture)
          .field("starMissedPicture", &GM::starMissedPicture)
          .field("resultStarCount", &GM::resultStarCount)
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
  return info;
}
