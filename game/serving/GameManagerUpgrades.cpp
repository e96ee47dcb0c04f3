// Upgrades and wallet: the income and bonus upgrades (levels, costs, buttons), their purchases, the
// economy reset, and the wallet label that shows the stored money every frame.
#include <charconv>
#include <string>

#include "framework/save/SaveSystem.h"
#include "framework/singleton/GameConfigBehaviour.h"
#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using platform::SceneObject;
using platform::Tweens;

namespace {

constexpr float kPulseScale = 1.075f;
constexpr float kPulseTime = 0.15f;
constexpr float kRestTime = 0.15f;
constexpr float kRestDelay = 0.01f;
constexpr int kIncomeSteepLevels = 20;  // each income level adds 2 money up to level 20, then 1

void setLabel(const platform::CompRef<platform::TextLabel>& label, const std::string& text) {
  if (label) label->setText(text);
}

}  // namespace

void GameManager::GetUpgradeInfos() {
  platform::PrefsStore& prefs = platform::Prefs::get();
  const auto* b = Reusable::Singleton::GameConfigBehaviour::Instance();
  if (!b || !b->cfg) {
    platform::log::warning("GameManager " + object().path() + ": no GameConfig; the upgrades are not refreshed");
    return;
  }
  const auto& cfg = *b->cfg;

  // A never-set income level means a fresh economy: both upgrades start at level 1.
  if (prefs.getInt(GameKeys::kIncomeUpgradeLevel) == 0) {
    prefs.setInt(GameKeys::kIncomeUpgradeLevel, 1);
    prefs.setInt(GameKeys::kBonusUpgradeLevel, 1);
  }
  incomeUpgradeLevel = prefs.getInt(GameKeys::kIncomeUpgradeLevel);
  setLabel(incomeUpgradeLevelText, "Level " + std::to_string(incomeUpgradeLevel));
  incomeUpgradeCost = cfg.incomeFirstUpgradeCost + cfg.incomeUpgradeCostChange * (incomeUpgradeLevel - 1);
  setLabel(incomeUpgradeCostText, std::to_string(incomeUpgradeCost));

  bonusUpgradeLevel = prefs.getInt(GameKeys::kBonusUpgradeLevel);
  setLabel(bonusUpgradeLevelText, "Level " + std::to_string(bonusUpgradeLevel));
  bonusUpgradeCost = cfg.bonusFirstUpgradeCost + cfg.bonusUpgradeCostChange * (bonusUpgradeLevel - 1);
  setLabel(bonusUpgradeCostText, std::to_string(bonusUpgradeCost));

  // Both buttons are judged against one reading of the wallet.
  const int money = prefs.getInt(GameKeys::kMoney);
  RefreshUpgradeButton(money, incomeUpgradeCost, incomeUpgradeButton, incomeButtonScaleTemp, incomeUpgradeButtonClicker,
                       incomeImage, incomeBackColored, incomeBackGray, incomeImageColored, incomeImageGray,
                       incomeButtonPulsing);
  RefreshUpgradeButton(money, bonusUpgradeCost, bonusUpgradeButton, bonusButtonScaleTemp, bonusUpgradeButtonClicker,
                       bonusImage, bonusBackColored, bonusBackGray, bonusImageColored, bonusImageGray,
                       bonusButtonPulsing);

  const int L = incomeUpgradeLevel;
  // +38 at level 20, +39 at level 21, +40 at level 22, ...
  cookedMealMoneyValue = L <= kIncomeSteepLevels ? cfg.mealGoodCookedMoneyValue + 2 * (L - 1)
                                                 : cfg.mealGoodCookedMoneyValue + 18 + L;
  rawAndBurntMealMoneyValue = cfg.mealBadCookedMoneyValue;
  bonusMealCount = bonusUpgradeLevel + cfg.bonusMealFirstCount - 1;
}

void GameManager::RefreshUpgradeButton(int money, int cost, const platform::ObjectRef& button, platform::Vec3 restScale,
                                       const platform::CompRef<platform::Button>& clicker,
                                       const platform::CompRef<platform::Image>& icon,
                                       const platform::PictureRef& backColored, const platform::PictureRef& backGray,
                                       const platform::PictureRef& iconColored, const platform::PictureRef& iconGray,
                                       bool& pulsing) {
  Tweens& tweens = Tweens::get();
  const bool affordable = money >= cost;
  if (SceneObject* b = button.get()) {
    if (!affordable) {
      tweens.cancel(*b);
      pulsing = false;
      tweens.scaleTo(*b, restScale, kRestTime).delay(kRestDelay);
    } else if (!(pulsing && tweens.isTweening(*b))) {
      // One endless pulse per button: a refresh that finds it already pulsing leaves it be, so the
      // button does not grow with every purchase made in a row.
      tweens.cancel(*b);
      pulsing = tweens.scaleTo(*b, b->localScale() * kPulseScale, kPulseTime).pingPong(-1).alive();
    }
  }
  if (platform::Button* c = clicker.get()) {
    c->interactable = affordable;
    if (auto* back = c->object().getComponent<platform::Image>()) back->picture = affordable ? backColored : backGray;
  }
  if (platform::Image* i = icon.get()) i->picture = affordable ? iconColored : iconGray;
}

void GameManager::BuyUpgrade(const char* eventName, const char* levelKey, int cost) {
  platform::PrefsStore& prefs = platform::Prefs::get();
  const int money = prefs.getInt(GameKeys::kMoney);
  // The button may still look affordable when the wallet changed since the last refresh: the wallet
  // never goes below zero, and a negative cost (a broken tuning record) never pays the player.
  if (cost < 0 || money < cost) {
    platform::log::warning("GameManager: upgrade \"" + std::string(levelKey) + "\" costs " + std::to_string(cost) +
                           " and the wallet holds " + std::to_string(money) + "; not bought");
    GetUpgradeInfos();
    return;
  }
  auto* save = Reusable::Save::SaveSystem::Instance();
  const int level = save ? save->levelBeingPlayed() : 1;
  platform::Services::get().analytics().customEvent(eventName, level);
  prefs.setInt(GameKeys::kMoney, money - cost);
  prefs.setInt(levelKey, prefs.getInt(levelKey) + 1);
  GetUpgradeInfos();
  // Handed to the disk at once, as a completed level is: a phone may kill the game right after a purchase.
  prefs.save();
}

void GameManager::IncomeUpgradeButtonEvent() {
  BuyUpgrade("user_clicked_income_upgrade", GameKeys::kIncomeUpgradeLevel, incomeUpgradeCost);
}

void GameManager::BonusUpgradeButtonEvent() {
  BuyUpgrade("user_clicked_bonus_upgrade", GameKeys::kBonusUpgradeLevel, bonusUpgradeCost);
}

void GameManager::DeleteEconomyPlayerPrefs() {
  platform::PrefsStore& prefs = platform::Prefs::get();
  // Everything of the economy but the high score.
  for (const char* key : {GameKeys::kAllMealsUnlocked, GameKeys::kCurrentMealIndex, GameKeys::kProgressionImageIndex,
                          GameKeys::kProgressionValue, GameKeys::kIncomeUpgradeLevel, GameKeys::kBonusUpgradeLevel,
                          GameKeys::kMoney})
    prefs.setInt(key, 0);
}

void GameManager::RefreshMoneyBarText() {
  if (!moneyBarTextUI) return;
  const int money = platform::Prefs::get().getInt(GameKeys::kMoney);
  char digits[16];
  const auto res = std::to_chars(digits, digits + sizeof digits, money);
  const std::string_view text(digits, static_cast<std::size_t>(res.ptr - digits));
  // Rewritten into the label's own storage only when it changed: an idle frame allocates nothing.
  if (moneyBarTextUI->text != text) moneyBarTextUI->setText(text);
}
