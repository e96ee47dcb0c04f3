// Upgrades and wallet played through a fixture level on the start screen of a later level: the refresh of
// both buttons, purchases by clicking the buttons, the income money steps, the economy reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/support/LevelFixture.h"
#include "game/support/ServingScene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using gametest::LevelFixture;
using gametest::ServingScene;
using platform::SceneObject;
using platform::Vec3;

namespace {

// Fixture economy: income and bonus cost 100 + 50 per level above 1; good meal 10, bad 2; 3 bonus meals.

struct Level {
  // A key is stored only when its argument asks for it: a money of 0 and a level of -1 leave it
  // absent, as in a fresh store, while a level of 0 would be written. The store and currentLevel
  // are filled before build(), and the closing step() plays one frame, so a test begins with the
  // buttons already refreshed.
  explicit Level(int money, int incomeLevel = -1, int bonusLevel = -1) {
    f.currentLevel = 3;  // the level being played: the upgrade bar is on screen
    if (money > 0) f.prefs().setInt(GameKeys::kMoney, money);
    if (incomeLevel >= 0) f.prefs().setInt(GameKeys::kIncomeUpgradeLevel, incomeLevel);
    if (bonusLevel >= 0) f.prefs().setInt(GameKeys::kBonusUpgradeLevel, bonusLevel);
    f.build();
    s = std::make_unique<ServingScene>(f);
    f.step();
  }
  // Declared before s, so it is destroyed after it: members go in reverse order, and the scene
  // helper is made from this fixture.
  LevelFixture f;
  std::unique_ptr<ServingScene> s;
};

/// Whether a button shows its affordable state: enabled, coloured, pulsing.
void expectAffordable(platform::Engine& e, SceneObject& button, platform::Button& clicker,
                      platform::Image& back, platform::Image& icon, const char* kind) {
  EXPECT_TRUE(clicker.interactable) << kind;
  EXPECT_EQ(back.picture.name, std::string(kind) + "BackColored");
  EXPECT_EQ(icon.picture.name, std::string(kind) + "ImageColored");
  // Exactly one tween: none would mean a button standing still, two would mean that a refresh
  // added a pulse without ending the one before.
  EXPECT_EQ(platform::Tweens::of(e).countOf(button), 1) << kind << ": one endless pulse";
}

// Compares the clicker and the two pictures only. A button whose pulse has just ended may need
// some frames to return to its size, so the tests check scale and tweens themselves after stepping
// on.
void expectUnaffordable(platform::Engine& e, SceneObject& button, platform::Button& clicker,
                        platform::Image& back, platform::Image& icon, const char* kind) {
  EXPECT_FALSE(clicker.interactable) << kind;
  EXPECT_EQ(back.picture.name, std::string(kind) + "BackGray");
  EXPECT_EQ(icon.picture.name, std::string(kind) + "ImageGray");
  (void)e;
  (void)button;
}

// The events keep the order in which they were reported, so a test can index them by purchase: [1]
// belongs to the second one.
const std::vector<platform::AnalyticsEvent>& analytics(LevelFixture& f) {
  return platform::Services::of(f.engine).recordedAnalytics().events();
}

}  // namespace

TEST(Upgrades, FreshStoreStartsBothUpgradesAtLevelOneWithGreyButtons) {
  // Nothing is stored beforehand, so the levels of 1 read back below must have been written by the
  // game itself.
  Level l(0);
  LevelFixture& f = l.f;
  ServingScene& s = *l.s;
  EXPECT_EQ(f.prefs().getInt(GameKeys::kIncomeUpgradeLevel), 1);
  EXPECT_EQ(f.prefs().getInt(GameKeys::kBonusUpgradeLevel), 1);
  EXPECT_EQ(s.incomeLevel->text, "Level 1");
  EXPECT_EQ(s.bonusLevel->text, "Level 1");
  EXPECT_EQ(s.incomeCost->text, "100");
  EXPECT_EQ(s.bonusCost->text, "100");
  EXPECT_EQ(f.gm->cookedMealMoneyValue, 10);
  EXPECT_EQ(f.gm->rawAndBurntMealMoneyValue, 2);
  EXPECT_EQ(f.gm->bonusMealCount, 3);
  expectUnaffordable(f.engine, *s.incomeButton, *s.incomeClicker, *s.incomeBack, *s.incomeIcon, "income");
  expectUnaffordable(f.engine, *s.bonusButton, *s.bonusClicker, *s.bonusBack, *s.bonusIcon, "bonus");
  EXPECT_EQ(s.wallet->text, "0");
  // Gives a wrongly started pulse time to show; in the next test 0.1 s is enough to see a pulsing
  // button above scale 1.
  f.stepSeconds(0.5f);
  EXPECT_EQ(s.incomeButton->localScale(), Vec3(1.f)) << "a grey button stands still";

  // A click on a grey button buys nothing, and the touch does not reach the touch surface either.
  s.click("IncomeUpgradeButton");
  EXPECT_EQ(f.prefs().getInt(GameKeys::kIncomeUpgradeLevel), 1);
  EXPECT_FALSE(f.gm->isGameStarted);
  EXPECT_TRUE(analytics(f).empty());
}

TEST(Upgrades, MoneyEqualToACostBuysItAndTheOtherButtonGreysInTheSameRefresh) {
  // 100 is exactly the price of both upgrades at level 1, 100 + 50 * 0. The wallet sits on the
  // boundary, where a strict comparison of money with cost would leave both buttons grey.
  Level l(100);
  LevelFixture& f = l.f;
  ServingScene& s = *l.s;
  expectAffordable(f.engine, *s.incomeButton, *s.incomeClicker, *s.incomeBack, *s.incomeIcon, "income");
  expectAffordable(f.engine, *s.bonusButton, *s.bonusClicker, *s.bonusBack, *s.bonusIcon, "bonus");
  f.stepSeconds(0.1f);
  EXPECT_GT(s.incomeButton->localScale().x, 1.f) << "pulsing";

  // The wallet drops to 0 while income now costs 100 + 50 * 1 = 150 and bonus still 100. Both
  // buttons must turn grey although only one upgrade was bought, so a purchase has to refresh the
  // pair.
  s.click("IncomeUpgradeButton");
  EXPECT_EQ(s.storedMoney(), 0);
  EXPECT_EQ(f.prefs().getInt(GameKeys::kIncomeUpgradeLevel), 2);
  EXPECT_EQ(s.incomeLevel->text, "Level 2");
  EXPECT_EQ(s.incomeCost->text, "150");
  // Each income level up to 20 adds 2 to a good meal: 10 + 2 * (2 - 1) = 12.
  EXPECT_EQ(f.gm->cookedMealMoneyValue, 12);
  expectUnaffordable(f.engine, *s.incomeButton, *s.incomeClicker, *s.incomeBack, *s.incomeIcon, "income");
  expectUnaffordable(f.engine, *s.bonusButton, *s.bonusClicker, *s.bonusBack, *s.bonusIcon, "bonus");
  ASSERT_EQ(analytics(f).size(), 1u);
  // The number sent equals currentLevel as set in Level, and differs from the new upgrade level,
  // which is 2.
  EXPECT_EQ(analytics(f)[0], (platform::AnalyticsEvent{platform::AnalyticsEventKind::Custom,
                                                       "user_clicked_income_upgrade", 3}));
  f.step();
  EXPECT_EQ(s.wallet->text, "0") << "the wallet shows the reduced amount by the next frame";
  f.stepSeconds(0.2f);
  EXPECT_EQ(s.incomeButton->localScale(), Vec3(1.f)) << "back at its resting scale";
  EXPECT_EQ(s.bonusButton->localScale(), Vec3(1.f));
  EXPECT_FALSE(platform::Tweens::of(f.engine).isTweening(*s.bonusButton));
  EXPECT_FALSE(f.gm->isGameStarted) << "the click did not start the run";
}

TEST(Upgrades, PurchasesInARowKeepOnePulsePerButton) {
  Level l(1000);
  LevelFixture& f = l.f;
  ServingScene& s = *l.s;
  float maxScale = 0.f;
  for (int purchase = 0; purchase < 4; ++purchase) {
    // Lets the pulses run before the press, so that the refresh can meet a button away from its
    // resting size. If a new pulse took that size as its base, the buttons would grow from
    // purchase to purchase and maxScale would pass the bound checked at the end.
    f.stepSeconds(0.2f);
    s.click(purchase % 2 ? "BonusUpgradeButton" : "IncomeUpgradeButton");
    // 40 frames are about 0.67 s at the fixture's 1/60 s. The scale is sampled after each one,
    // because a peak between two purchases would be missed by looking only at the end.
    for (int i = 0; i < 40; ++i) {
      f.step();
      maxScale = std::max({maxScale, s.incomeButton->localScale().x, s.bonusButton->localScale().x});
    }
    EXPECT_LE(platform::Tweens::of(f.engine).countOf(*s.bonusButton), 1);
    EXPECT_LE(platform::Tweens::of(f.engine).countOf(*s.incomeButton), 1);
  }
  // 1000 - 100 - 100 - 150 - 150 = 500: both still affordable (cost 200 each).
  EXPECT_EQ(s.storedMoney(), 500);
  EXPECT_EQ(f.prefs().getInt(GameKeys::kIncomeUpgradeLevel), 3);
  EXPECT_EQ(f.prefs().getInt(GameKeys::kBonusUpgradeLevel), 3);
  // Two bonus levels above the first add one meal each to the fixture's 3.
  EXPECT_EQ(f.gm->bonusMealCount, 5);
  expectAffordable(f.engine, *s.incomeButton, *s.incomeClicker, *s.incomeBack, *s.incomeIcon, "income");
  expectAffordable(f.engine, *s.bonusButton, *s.bonusClicker, *s.bonusBack, *s.bonusIcon, "bonus");
  EXPECT_LE(maxScale, 1.075f + 1e-5f) << "a button never grows past one pulse";
  ASSERT_EQ(analytics(f).size(), 4u);
  EXPECT_EQ(analytics(f)[1].name, "user_clicked_bonus_upgrade");
}

TEST(Upgrades, IncomeLevelTwentyToTwentyOneAddsOneMoneyPerMeal) {
  // The price at level 20, 100 + 50 * 19 = 1050, is the whole wallet, so the purchase leaves 0.
  const int cost20 = 100 + 50 * 19;
  Level l(cost20, 20, 1);
  LevelFixture& f = l.f;
  // Up to level 20 the step is 2, giving 2 * 19 = 38 on top of 10. Level 21 adds only 1, for 39.
  EXPECT_EQ(f.gm->cookedMealMoneyValue, 10 + 38);
  l.s->click("IncomeUpgradeButton");
  EXPECT_EQ(f.prefs().getInt(GameKeys::kIncomeUpgradeLevel), 21);
  EXPECT_EQ(f.gm->cookedMealMoneyValue, 10 + 39);
  EXPECT_EQ(f.gm->rawAndBurntMealMoneyValue, 2) << "the income level leaves bad meals alone";
  EXPECT_EQ(l.s->storedMoney(), 0);
}

// A store from before the bonus key existed, or a level below 1, starts that upgrade at level 1 and stores
// it, as a fresh economy does: the price is never the negative one of level 0, and the upgrade can be bought.
// The tuning is the shipped one, whose level 0 bonus price would be 75 - 700.
TEST(Upgrades, AMissingOrNegativeStoredLevelStartsAtLevelOneAndCanBeBought) {
  struct Case {
    const char* what;
    int32_t income, bonus;  // stored; 0 = absent
    int32_t incomeLevel;    // as played
  };
  const Case cases[] = {
      {"no bonus key", 4, 0, 4},
      {"a negative bonus level", 4, -3, 4},
      {"a negative income level", -2, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set up by hand instead of through Level, because the tuning has to be changed before
    // build(), which Level calls in its own constructor.
    LevelFixture f;
    f.currentLevel = 3;
    f.config.bonusFirstUpgradeCost = 75;
    f.config.bonusUpgradeCostChange = 700;
    f.prefs().setInt(GameKeys::kMoney, 5000);
    f.prefs().setInt(GameKeys::kIncomeUpgradeLevel, c.income);
    // Only the bonus uses 0 for an absent key; the income level is written in all three cases.
    if (c.bonus != 0) f.prefs().setInt(GameKeys::kBonusUpgradeLevel, c.bonus);
    f.build();
    ServingScene s(f);
    f.step();
    // The expected repair: an absent key and -3 both become 1, while a valid 5 stays.
    const int32_t bonusLevel = c.bonus >= 1 ? c.bonus : 1;
    EXPECT_EQ(f.gm->incomeUpgradeLevel, c.incomeLevel);
    EXPECT_EQ(f.prefs().getInt(GameKeys::kIncomeUpgradeLevel), c.incomeLevel);
    EXPECT_EQ(f.gm->bonusUpgradeLevel, bonusLevel);
    EXPECT_EQ(f.prefs().getInt(GameKeys::kBonusUpgradeLevel), bonusLevel) << "the repair is stored";
    EXPECT_EQ(s.bonusLevel->text, "Level " + std::to_string(bonusLevel));
    // Level 1 costs 75 and level 5 costs 75 + 700 * 4 = 2875. The wallet of 5000 covers either, so
    // the click below succeeds and leaves 4925 or 2125.
    const int32_t bonusCost = 75 + 700 * (bonusLevel - 1);
    EXPECT_EQ(f.gm->bonusUpgradeCost, bonusCost);
    EXPECT_EQ(s.bonusCost->text, std::to_string(bonusCost));
    EXPECT_EQ(f.gm->bonusMealCount, bonusLevel + 3 - 1);
    // Level 4 pays 10 + 2 * 3 = 16. The repaired level 1 pays the plain 10, where an unrepaired -2
    // would have paid 10 - 6 = 4.
    EXPECT_EQ(f.gm->cookedMealMoneyValue, 10 + 2 * (c.incomeLevel - 1));
    s.click("BonusUpgradeButton");
    EXPECT_EQ(f.prefs().getInt(GameKeys::kBonusUpgradeLevel), bonusLevel + 1);
    EXPECT_EQ(s.storedMoney(), 5000 - bonusCost);
  }
}

// A stored level above its upgrade's top level is played and stored as the top level: "MAX" on a grey button,
// the money of the top level, and no purchase.
TEST(Upgrades, AStoredLevelAboveItsTopIsStoredAsTheTop) {
  struct Case {
    const char* what;
    int32_t income, bonus;  // stored
  };
  // The first case probes the boundary itself. The second holds a level to which not even 1 can be
  // added in 32 bits, so it must be cut to the top before anything is computed from it.
  const Case cases[] = {
      {"one above the top", GameKeys::kMaxIncomeUpgradeLevel + 1, GameKeys::kMaxBonusUpgradeLevel + 1},
      {"the int limit", INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelFixture f;
    f.currentLevel = 3;
    f.prefs().setInt(GameKeys::kMoney, 5000);
    f.prefs().setInt(GameKeys::kIncomeUpgradeLevel, c.income);
    f.prefs().setInt(GameKeys::kBonusUpgradeLevel, c.bonus);
    f.build();
    ServingScene s(f);
    f.step();
    EXPECT_EQ(f.prefs().getInt(GameKeys::kIncomeUpgradeLevel), GameKeys::kMaxIncomeUpgradeLevel) << "stored";
    EXPECT_EQ(f.prefs().getInt(GameKeys::kBonusUpgradeLevel), GameKeys::kMaxBonusUpgradeLevel) << "stored";
    EXPECT_EQ(f.gm->incomeUpgradeLevel, GameKeys::kMaxIncomeUpgradeLevel);
    EXPECT_EQ(f.gm->bonusUpgradeLevel, GameKeys::kMaxBonusUpgradeLevel);
    // Level 20 adds 2 * 19 = 38, which is 18 + 20, and later levels add 1 each, so from level 20
    // on the value is 10 + 18 + level.
    EXPECT_EQ(f.gm->cookedMealMoneyValue, 10 + 18 + GameKeys::kMaxIncomeUpgradeLevel);
    EXPECT_EQ(s.incomeCost->text, "MAX");
    EXPECT_EQ(s.bonusCost->text, "MAX");
    expectUnaffordable(f.engine, *s.incomeButton, *s.incomeClicker, *s.incomeBack, *s.incomeIcon, "income");
    expectUnaffordable(f.engine, *s.bonusButton, *s.bonusClicker, *s.bonusBack, *s.bonusIcon, "bonus");
    s.click("IncomeUpgradeButton");
    s.click("BonusUpgradeButton");
    EXPECT_EQ(s.storedMoney(), 5000) << "nothing bought";
  }
}

// A tuning record whose prices run below zero shows no negative price.
TEST(Upgrades, NoPriceShownIsNegative) {
  LevelFixture f;
  f.currentLevel = 3;
  // At level 1 the price is the first cost itself, so -40 has to be raised to 0.
  f.config.incomeFirstUpgradeCost = -40;
  f.config.bonusFirstUpgradeCost = 100;
  // At the stored level 2 the price comes to 100 - 300 * 1 = -200. The first cost is positive
  // here, so the floor must apply to the computed price and not just to the tuned one.
  f.config.bonusUpgradeCostChange = -300;
  f.prefs().setInt(GameKeys::kIncomeUpgradeLevel, 1);
  f.prefs().setInt(GameKeys::kBonusUpgradeLevel, 2);
  f.build();
  ServingScene s(f);
  f.step();
  EXPECT_EQ(f.gm->incomeUpgradeCost, 0);
  EXPECT_EQ(s.incomeCost->text, "0");
  EXPECT_EQ(f.gm->bonusUpgradeCost, 0);
  EXPECT_EQ(s.bonusCost->text, "0");
}

// Stored levels and money at the int limits: read within the game's ranges, costs in 64 bits, no upgrade past
// its top level (the final stacks of a bonus level stay playable), and nothing wraps around.
TEST(Upgrades, StoredValuesAtTheIntLimitsStayInTheGamesRanges) {
  struct Case {
    const char* what;
    int32_t money, income, bonus;
    int32_t incomeLevel, bonusLevel;  // as played
    // Says both how the button must look and whether the click buys. It is false at the top level
    // despite a full wallet, and false at the bottom because a negative wallet counts as empty.
    bool incomeBuyable, bonusBuyable;
  };
  const Case cases[] = {
      {"everything at the top", INT32_MAX, INT32_MAX, INT32_MAX, GameKeys::kMaxIncomeUpgradeLevel,
       GameKeys::kMaxBonusUpgradeLevel, false, false},
      {"one below the top levels, a full wallet", INT32_MAX, GameKeys::kMaxIncomeUpgradeLevel - 1,
       GameKeys::kMaxBonusUpgradeLevel - 1, GameKeys::kMaxIncomeUpgradeLevel - 1,
       GameKeys::kMaxBonusUpgradeLevel - 1, true, true},
      {"everything at the bottom", INT32_MIN, INT32_MIN, INT32_MIN, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelFixture f;
    f.currentLevel = 3;
    f.prefs().setInt(GameKeys::kMoney, c.money);
    f.prefs().setInt(GameKeys::kIncomeUpgradeLevel, c.income);
    f.prefs().setInt(GameKeys::kBonusUpgradeLevel, c.bonus);
    f.build();
    ServingScene s(f);
    f.step();
    EXPECT_EQ(f.gm->incomeUpgradeLevel, c.incomeLevel);
    EXPECT_EQ(f.gm->bonusUpgradeLevel, c.bonusLevel);
    // The price field follows the formula even at the top level, where the label reads "MAX"; the
    // sum of money spent below relies on that.
    EXPECT_EQ(f.gm->incomeUpgradeCost, 100 + 50 * (c.incomeLevel - 1));
    EXPECT_EQ(f.gm->bonusMealCount, c.bonusLevel + 3 - 1);
    EXPECT_EQ(s.incomeClicker->interactable, c.incomeBuyable);
    EXPECT_EQ(s.bonusClicker->interactable, c.bonusBuyable);
    // An upgrade at its top level has no price: "MAX", on a grey button that cannot be pressed.
    const bool incomeMaxed = c.incomeLevel == GameKeys::kMaxIncomeUpgradeLevel;
    const bool bonusMaxed = c.bonusLevel == GameKeys::kMaxBonusUpgradeLevel;
    // Comparing the two truths also fails when "MAX" appears below the top level.
    EXPECT_EQ(s.incomeCost->text == "MAX", incomeMaxed) << s.incomeCost->text;
    EXPECT_EQ(s.bonusCost->text == "MAX", bonusMaxed) << s.bonusCost->text;
    if (incomeMaxed)
      expectUnaffordable(f.engine, *s.incomeButton, *s.incomeClicker, *s.incomeBack, *s.incomeIcon, "income");
    if (bonusMaxed)
      expectUnaffordable(f.engine, *s.bonusButton, *s.bonusClicker, *s.bonusBack, *s.bonusIcon, "bonus");
    // The wallet as the game reads it: a negative amount counts as 0 and INT32_MAX as kMaxMoney.
    const int32_t wallet = c.money < 0 ? 0 : GameKeys::kMaxMoney;
    s.click("IncomeUpgradeButton");
    s.click("BonusUpgradeButton");
    // The purchase has already moved the income price on to the next level, 50 higher, so 50 comes
    // off to get what was paid. The bonus price is worked out from the level before its purchase
    // and needs no such correction.
    const int32_t spent = (c.incomeBuyable ? f.gm->incomeUpgradeCost - 50 : 0) +
                          (c.bonusBuyable ? 100 + 50 * (c.bonusLevel - 1) : 0);
    // Without a purchase the raw stored amount stays, even INT32_MIN or INT32_MAX: money is
    // brought into range when read and is not written back, unlike the levels.
    EXPECT_EQ(f.prefs().getInt(GameKeys::kMoney),
              c.incomeBuyable || c.bonusBuyable ? wallet - spent : c.money)
        << "a refused purchase writes nothing";
    // (A level below 1 is stored as 1 by the refresh, as a fresh economy starts.)
    EXPECT_LE(f.prefs().getInt(GameKeys::kIncomeUpgradeLevel),
              c.incomeBuyable ? GameKeys::kMaxIncomeUpgradeLevel : std::max(c.income, c.incomeLevel));
    EXPECT_LE(f.prefs().getInt(GameKeys::kBonusUpgradeLevel),
              c.bonusBuyable ? GameKeys::kMaxBonusUpgradeLevel : std::max(c.bonus, c.bonusLevel));
    // Credits stop at the largest wallet.
    GameKeys::creditMoney(f.prefs(), INT32_MAX);
    // The sums reach the limit from both ends. A wallet near kMaxMoney plus INT32_MAX would not
    // fit in 32 bits, and INT32_MIN must count as 0 first, since added as it stands it would give
    // -1.
    EXPECT_EQ(f.prefs().getInt(GameKeys::kMoney), GameKeys::kMaxMoney);
    f.step();
    EXPECT_EQ(s.wallet->text, "2B");
  }
}

// At its top level an upgrade is not sold again, even by a press that reaches the purchase (a stale button).
TEST(Upgrades, BuyingAtTheTopLevelChangesNothing) {
  Level l(1'000'000, GameKeys::kMaxIncomeUpgradeLevel, GameKeys::kMaxBonusUpgradeLevel);
  LevelFixture& f = l.f;
  // Calling the handlers directly goes past the clicker's interactable flag, so the refusal has to
  // come from the purchase code.
  f.gm->IncomeUpgradeButtonEvent();
  f.gm->BonusUpgradeButtonEvent();
  EXPECT_EQ(l.s->storedMoney(), 1'000'000);
  EXPECT_EQ(f.prefs().getInt(GameKeys::kIncomeUpgradeLevel), GameKeys::kMaxIncomeUpgradeLevel);
  EXPECT_EQ(f.prefs().getInt(GameKeys::kBonusUpgradeLevel), GameKeys::kMaxBonusUpgradeLevel);
  EXPECT_TRUE(analytics(f).empty());
}

TEST(Upgrades, AStaleButtonCannotDriveTheWalletBelowZero) {
  Level l(100);
  LevelFixture& f = l.f;
  ServingScene& s = *l.s;
  // An ASSERT, because a button already disabled would swallow the click and the checks below
  // would prove nothing about the purchase.
  ASSERT_TRUE(s.incomeClicker->interactable);
  f.prefs().setInt(GameKeys::kMoney, 40);  // the wallet changed after the last refresh
  s.click("IncomeUpgradeButton");
  EXPECT_EQ(s.storedMoney(), 40) << "refused: no money spent";
  EXPECT_EQ(f.prefs().getInt(GameKeys::kIncomeUpgradeLevel), 1);
  EXPECT_TRUE(analytics(f).empty());
  // The refused press must also bring both buttons up to date: 40 is below the price of 100 that
  // either upgrade asks.
  expectUnaffordable(f.engine, *s.incomeButton, *s.incomeClicker, *s.incomeBack, *s.incomeIcon, "income");
  expectUnaffordable(f.engine, *s.bonusButton, *s.bonusClicker, *s.bonusBack, *s.bonusIcon, "bonus");
}

TEST(Upgrades, EconomyResetZeroesEveryKeyButTheHighScoreAndTheNextRefreshStartsAtOne) {
  Level l(500, 6, 4);
  LevelFixture& f = l.f;
  platform::PrefsStore& p = f.prefs();
  // This and the next keys get values other than zero first, so that a 0 found later can only come
  // from the reset, and the surviving 3 shows that the high score was left alone.
  p.setInt(GameKeys::kHighScore, 3);
  p.setInt(GameKeys::kCurrentMealIndex, 2);
  p.setInt(GameKeys::kProgressionImageIndex, 2);
  p.setInt(GameKeys::kProgressionValue, 40);
  p.setInt(GameKeys::kAllMealsUnlocked, 1);
  f.gm->DeleteEconomyPlayerPrefs();
  for (const char* key : {GameKeys::kAllMealsUnlocked, GameKeys::kCurrentMealIndex,
                          GameKeys::kProgressionImageIndex, GameKeys::kProgressionValue,
                          GameKeys::kIncomeUpgradeLevel, GameKeys::kBonusUpgradeLevel, GameKeys::kMoney}) {
    // The key must remain, stored as 0. Together with the default of -1 in the next check, this
    // tells a zeroed key from a deleted one, which would read as -1.
    EXPECT_TRUE(p.hasKey(key)) << key;
    EXPECT_EQ(p.getInt(key, -1), 0) << key;
  }
  EXPECT_EQ(p.getInt(GameKeys::kHighScore), 3);
  f.step();
  EXPECT_EQ(l.s->wallet->text, "0");
  // The reset leaves both levels at 0, which is below the lowest level played, so this refresh
  // repairs and stores them as 1, as for a fresh store.
  f.gm->GetUpgradeInfos();
  EXPECT_EQ(p.getInt(GameKeys::kIncomeUpgradeLevel), 1);
  EXPECT_EQ(p.getInt(GameKeys::kBonusUpgradeLevel), 1);
  EXPECT_EQ(l.s->incomeLevel->text, "Level 1");
}
