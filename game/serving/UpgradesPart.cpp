// The wallet part of a run controller: the income and bonus upgrades (levels, costs, buttons), their
// purchases, the economy reset, and the wallet label that shows the stored money every frame.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/save/SaveSystem.h"
#include "game/run/CookingRules.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameHaptics.h"
#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "game/run/RunParts.h"
#include "game/serving/MoneyText.h"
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

void setLabel(const platform::CompRef<platform::TextLabel>& label, std::string_view text) {
  if (label) label->setText(text);
}

/// An upgrade at its top level has no price left: its cost label says so.
constexpr std::string_view kMaxedOut = "MAX";

// first + change x (level - 1), in 64 bits and within what a wallet can hold; never below 0, so no price
// shown is negative whatever the tuning.
int upgradeCost(int first, int change, int level) {
  return GameKeys::clampToInt(int64_t{first} + int64_t{change} * (int64_t{level} - 1), 0,
                              GameKeys::kMaxMoney);
}

/// An upgrade level that was never stored (a store from before its key existed) or is below 1 (damage)
/// starts at level 1, as a fresh economy does; one above the upgrade's top level (damage, or a build with a
/// higher top) is played at the top level. Either repair is stored.
void repairUpgradeLevel(platform::PrefsStore& prefs, const char* key, int32_t top) {
  const int32_t stored = prefs.getInt(key);
  if (stored >= 1 && stored <= top) return;
  const int32_t repaired = stored > top ? top : 1;
  if (stored != 0)
    platform::log::warning("GameManager: stored \"" + std::string(key) + "\" is " + std::to_string(stored) +
                           "; it is played and stored as level " + std::to_string(repaired));
  prefs.setInt(key, repaired);
}

}  // namespace

/// The wallet part of a run controller: the upgrades it sells and the wallet label.
class WalletPart final : public RunWallet {
 public:
  explicit WalletPart(GameManager& gm) : gm(gm) {}
  void RefreshUpgrades() override;
  void RefreshMoneyBar() override;
  void BuyIncomeUpgrade() override;
  void BuyBonusUpgrade() override;
  void ResetEconomy() override;

 private:
  /// One upgrade button: grey, still and disabled when the money cannot pay `cost`, otherwise coloured,
  /// enabled and pulsing (one pulse per button, however many refreshes find it affordable).
  void RefreshUpgradeButton(int money, int cost, const platform::ObjectRef& button, platform::Vec3 restScale,
                            const platform::CompRef<platform::Button>& clicker,
                            const platform::CompRef<platform::Image>& icon,
                            const platform::PictureRef& backColored, const platform::PictureRef& backGray,
                            const platform::PictureRef& iconColored, const platform::PictureRef& iconGray,
                            bool& pulsing);
  /// Pays for one upgrade level; refused (no money spent) when the stored money cannot pay `cost`.
  void BuyUpgrade(const char* eventName, const char* levelKey, int cost);

  GameManager& gm;
  bool incomeButtonPulsing = false;  ///< the income button's endless pulse was started and not cancelled
  bool bonusButtonPulsing = false;   ///< the same for the bonus button
};

void WalletPart::RefreshUpgrades() {
  platform::PrefsStore& prefs = platform::Prefs::get();
  const auto* b = GameConfigBehaviour::Instance();
  if (!b || !b->cfg) {
    platform::log::warning("GameManager " + gm.object().path() +
                           ": no GameConfig; the upgrades are not refreshed");
    return;
  }
  const auto& cfg = *b->cfg;

  // A never-set income level means a fresh economy: both upgrades start at level 1.
  if (prefs.getInt(GameKeys::kIncomeUpgradeLevel) == 0) {
    prefs.setInt(GameKeys::kIncomeUpgradeLevel, 1);
    prefs.setInt(GameKeys::kBonusUpgradeLevel, 1);
  }
  repairUpgradeLevel(prefs, GameKeys::kIncomeUpgradeLevel, GameKeys::kMaxIncomeUpgradeLevel);
  repairUpgradeLevel(prefs, GameKeys::kBonusUpgradeLevel, GameKeys::kMaxBonusUpgradeLevel);
  // Levels within their bounds, costs in 64 bits: a stored level at the int limits costs at most the largest
  // wallet.
  gm.incomeUpgradeLevel =
      GameKeys::readInRange(prefs, GameKeys::kIncomeUpgradeLevel, 1, GameKeys::kMaxIncomeUpgradeLevel);
  setLabel(gm.incomeUpgradeLevelText, "Level " + std::to_string(gm.incomeUpgradeLevel));
  gm.incomeUpgradeCost =
      upgradeCost(cfg.incomeFirstUpgradeCost, cfg.incomeUpgradeCostChange, gm.incomeUpgradeLevel);
  const bool incomeMaxed = gm.incomeUpgradeLevel >= GameKeys::kMaxIncomeUpgradeLevel;
  setLabel(gm.incomeUpgradeCostText,
           incomeMaxed ? kMaxedOut : MoneyText::format(gm.incomeUpgradeCost).view());

  gm.bonusUpgradeLevel =
      GameKeys::readInRange(prefs, GameKeys::kBonusUpgradeLevel, 1, GameKeys::kMaxBonusUpgradeLevel);
  setLabel(gm.bonusUpgradeLevelText, "Level " + std::to_string(gm.bonusUpgradeLevel));
  gm.bonusUpgradeCost =
      upgradeCost(cfg.bonusFirstUpgradeCost, cfg.bonusUpgradeCostChange, gm.bonusUpgradeLevel);
  const bool bonusMaxed = gm.bonusUpgradeLevel >= GameKeys::kMaxBonusUpgradeLevel;
  setLabel(gm.bonusUpgradeCostText, bonusMaxed ? kMaxedOut : MoneyText::format(gm.bonusUpgradeCost).view());

  // Both buttons are judged against one reading of the wallet; an upgrade at its top level is never
  // affordable (its button stays grey and cannot be pressed).
  const int money = GameKeys::readMoney(prefs);
  RefreshUpgradeButton(incomeMaxed ? -1 : money, gm.incomeUpgradeCost, gm.incomeUpgradeButton,
                       gm.incomeButtonScaleTemp, gm.incomeUpgradeButtonClicker, gm.incomeImage,
                       gm.incomeBackColored, gm.incomeBackGray, gm.incomeImageColored, gm.incomeImageGray,
                       incomeButtonPulsing);
  RefreshUpgradeButton(bonusMaxed ? -1 : money, gm.bonusUpgradeCost, gm.bonusUpgradeButton,
                       gm.bonusButtonScaleTemp, gm.bonusUpgradeButtonClicker, gm.bonusImage,
                       gm.bonusBackColored, gm.bonusBackGray, gm.bonusImageColored, gm.bonusImageGray,
                       bonusButtonPulsing);

  const MealPrices prices = mealPrices(cfg, gm.incomeUpgradeLevel);
  gm.cookedMealMoneyValue = GameKeys::clampToInt(prices.cooked, -GameKeys::kMaxMoney, GameKeys::kMaxMoney);
  gm.rawAndBurntMealMoneyValue = static_cast<int>(prices.bad);
  gm.bonusMealCount = GameKeys::clampToInt(int64_t{gm.bonusUpgradeLevel} + cfg.bonusMealFirstCount - 1,
                                           -GameKeys::kMaxMoney, GameKeys::kMaxMoney);
}

void WalletPart::RefreshUpgradeButton(
    int money, int cost, const platform::ObjectRef& button, platform::Vec3 restScale,
    const platform::CompRef<platform::Button>& clicker, const platform::CompRef<platform::Image>& icon,
    const platform::PictureRef& backColored, const platform::PictureRef& backGray,
    const platform::PictureRef& iconColored, const platform::PictureRef& iconGray, bool& pulsing) {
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
    if (auto* back = c->object().getComponent<platform::Image>())
      back->picture = affordable ? backColored : backGray;
  }
  if (platform::Image* i = icon.get()) i->picture = affordable ? iconColored : iconGray;
}

void WalletPart::BuyUpgrade(const char* eventName, const char* levelKey, int cost) {
  platform::PrefsStore& prefs = platform::Prefs::get();
  const int money = GameKeys::readMoney(prefs);
  const int topLevel = std::string_view(levelKey) == GameKeys::kBonusUpgradeLevel
                           ? GameKeys::kMaxBonusUpgradeLevel
                           : GameKeys::kMaxIncomeUpgradeLevel;
  const int level = GameKeys::readInRange(prefs, levelKey, 0, topLevel);
  // The button may still look affordable when the wallet changed since the last refresh: the wallet
  // never goes below zero, a negative cost (a broken tuning record) never pays the player, and an
  // upgrade at its top level is not sold again.
  if (cost < 0 || money < cost || level >= topLevel) {
    platform::log::warning("GameManager: upgrade \"" + std::string(levelKey) + "\" costs " +
                           std::to_string(cost) + " and the wallet holds " + std::to_string(money) +
                           "; not bought");
    RefreshUpgrades();
    return;
  }
  prefs.setInt(GameKeys::kMoney, money - cost);
  prefs.setInt(levelKey, level + 1);
  // On disk (money and level in one commit) before anything tells of it: a phone may kill the game right
  // after the sound or the analytics event, and the player paid.
  prefs.commitNow();
  auto* save = Reusable::Save::SaveSystem::Instance();
  platform::Services::get().analytics().customEvent(eventName, save ? save->levelBeingPlayed() : 1);
  GameSounds::Play(&GameSounds::upgrade);
  GameHaptics::Play(&GameHaptics::upgrade);
  RefreshUpgrades();
}

void WalletPart::BuyIncomeUpgrade() {
  BuyUpgrade("user_clicked_income_upgrade", GameKeys::kIncomeUpgradeLevel, gm.incomeUpgradeCost);
}

void WalletPart::BuyBonusUpgrade() {
  BuyUpgrade("user_clicked_bonus_upgrade", GameKeys::kBonusUpgradeLevel, gm.bonusUpgradeCost);
}

void WalletPart::ResetEconomy() {
  platform::PrefsStore& prefs = platform::Prefs::get();
  // Everything of the economy but the high score.
  for (const char* key : {GameKeys::kAllMealsUnlocked, GameKeys::kCurrentMealIndex,
                          GameKeys::kProgressionImageIndex, GameKeys::kProgressionValue,
                          GameKeys::kIncomeUpgradeLevel, GameKeys::kBonusUpgradeLevel, GameKeys::kMoney})
    prefs.setInt(key, 0);
}

void WalletPart::RefreshMoneyBar() {
  if (!gm.moneyBarTextUI) return;
  const int stored = platform::Prefs::get().getInt(GameKeys::kMoney);
  const int money = stored < 0 ? 0 : stored;  // the wallet is never shown below zero
  const MoneyText::Figure figure = MoneyText::format(money);
  const std::string_view text = figure.view();
  // Rewritten into the label's own storage only when it changed: an idle frame allocates nothing.
  if (gm.moneyBarTextUI->text != text) gm.moneyBarTextUI->setText(text);
}

std::unique_ptr<RunWallet> makeWalletPart(GameManager& gm) {
  return std::make_unique<WalletPart>(gm);
}
