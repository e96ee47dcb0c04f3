// The cooking rules on a tuning record with gaps between its bands: raw below 20, cooked [25, 75) (halves
// at 50, quarters at 37.5 / 50 / 62.5), burnt [80, 100].
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/run/CookingRules.h"
#include "game/run/GameConfig.h"
#include "platform/content/ContentReader.h"

namespace {

GameConfig bands() {
  GameConfig c;
  c.rawMealHeatRange = {0, 20};
  c.cookedMealHeatRange = {25, 75};
  c.burntMealHeatRange = {80, 100};
  c.mealGoodCookedMoneyValue = 10;
  c.mealBadCookedMoneyValue = 3;
  return c;
}

}  // namespace

TEST(CookingRules, BandsGiveTheLabelAndThePanelTheirWords) {
  struct Case {
    float v;
    const char* label;  // "" between the bands: the label keeps what it said
    const char* panel;
  };
  const Case cases[] = {
      {0, "RAW!", "RAW!"},
      {19.99f, "RAW!", "RAW!"},
      {20, "", ""},
      {24.9f, "", ""},  // the gap after raw
      {25, "MEDIUM!", "RARE!"},
      {37.5f, "MEDIUM!", "MEDIUM RARE!"},
      {49.9f, "MEDIUM!", "MEDIUM RARE!"},
      {50, "WELL!", "MEDIUM WELL!"},
      {62.5f, "WELL!", "WELL!"},
      {74.9f, "WELL!", "WELL!"},
      {75, "", ""},
      {79.9f, "", ""},  // the gap before burnt
      {80, "BURNT!", "BURNT!"},
      {100, "BURNT!", "BURNT!"},
      {100.5f, "", ""},  // above the burnt band's end (a door never takes a meal there)
  };
  const GameConfig cfg = bands();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    const Doneness d = donenessOf(cfg, c.v);
    EXPECT_EQ(donenessWord(d), c.label);
    EXPECT_EQ(panelWord(panelDonenessOf(cfg, c.v)), c.panel);
    // A word read back off the label names the same doneness; the label pays by it.
    EXPECT_EQ(donenessOfLabel(donenessWord(d)), d);
    if (d != Doneness::Unknown) {
      EXPECT_EQ(isBadLabel(donenessWord(d)), !isCooked(d));
    }
  }
  EXPECT_EQ(donenessOfLabel("MEDIUM"), Doneness::Unknown);
}

TEST(CookingRules, TheLabelDecidesThePay) {
  const MealPrices p{40, 3};
  struct Case {
    const char* label;
    int64_t pay;
  };
  // Only the two bad words pay the bad price; any other text (a cooked word, the panel's finer words, an
  // empty label) pays as cooked.
  const Case cases[] = {{"RAW!", 3},   {"BURNT!", 3}, {"MEDIUM!", 40}, {"WELL!", 40},
                        {"RARE!", 40}, {"", 40},      {"raw!", 40}};
  for (const Case& c : cases) EXPECT_EQ(p.forLabel(c.label), c.pay) << c.label;
  EXPECT_EQ(p.forStackMeal(), 40);
}

TEST(CookingRules, IncomeAddsTwoALevelUpToTwentyThenOne) {
  const GameConfig cfg = bands();
  struct Case {
    int level;
    int64_t cooked;
  };
  const Case cases[] = {{1, 10}, {2, 12}, {20, 48}, {21, 49}, {22, 50}, {1000, 1028}};
  for (const Case& c : cases) {
    const MealPrices p = mealPrices(cfg, c.level);
    EXPECT_EQ(p.cooked, c.cooked) << "level " << c.level;
    EXPECT_EQ(p.bad, 3) << "level " << c.level;
  }
}

// The generator plans the economy with its own model of the income formula, on the dict it writes as the
// bundled tuning record; it writes that model's prices to fixtures/meal_prices.json (its --check keeps the
// file current). The game's formula on the bundled record must pay the same.
TEST(CookingRules, PricesOnTheBundledRecordAreTheGeneratorsPrices) {
  std::ifstream in(std::string(SKILLET_TEST_FIXTURES) + "/game/run/fixtures/meal_prices.json");
  ASSERT_TRUE(in)
      << "tests/game/run/fixtures/meal_prices.json is missing (python3 tools/gen_content.py writes it)";
  const nlohmann::json fixture = nlohmann::json::parse(in);
  platform::RecordRef<GameConfig> cfg;
  std::vector<std::string> errors;
  ASSERT_TRUE(platform::loadRecord(platform::ContentFolder(SKILLET_CONTENT_DIR),
                                   fixture.at("record").get<std::string>(), cfg, &errors))
      << (errors.empty() ? "" : errors[0]);
  ASSERT_FALSE(fixture.at("prices").empty());
  for (const nlohmann::json& row : fixture.at("prices")) {
    const int level = row.at("incomeLevel").get<int>();
    const MealPrices p = mealPrices(*cfg, level);
    EXPECT_EQ(p.cooked, row.at("cooked").get<int64_t>()) << "income level " << level;
    EXPECT_EQ(p.bad, row.at("bad").get<int64_t>()) << "income level " << level;
  }
}

TEST(CookingRules, DoorsAddOrMultiplyWithinTheScale) {
  struct Case {
    DoorEffect door;
    float before, after;
    bool shown, hot;
    const char* sign;
    bool inRange;
  };
  const Case cases[] = {
      {{DoorEffectKind::add, 30}, 90, 100, true, true, "+30\u00B0C", true},
      {{DoorEffectKind::add, -30}, 10, 0, true, false, "-30\u00B0C", true},
      {{DoorEffectKind::add, 2.5f}, 40, 42.5f, true, true, "+2.5\u00B0C", true},
      {{DoorEffectKind::add, 0}, 40, 40, false, false, "0\u00B0C", true},
      {{DoorEffectKind::add, 150}, 0, 100, true, true, "+150\u00B0C", false},
      {{DoorEffectKind::multiply, 0.5f}, 80, 40, true, false, "\u00D70.5", true},
      {{DoorEffectKind::multiply, 3}, 40, 100, true, true, "\u00D73", true},
      {{DoorEffectKind::multiply, 1}, 40, 40, false, false, "\u00D71", true},
      {{DoorEffectKind::multiply, -1}, 40, 0, true, false, "\u00D7-1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sign);
    EXPECT_FLOAT_EQ(c.door.apply(c.before), c.after);
    EXPECT_EQ(c.door.shown(), c.shown);
    EXPECT_EQ(c.door.hot(), c.hot);
    EXPECT_EQ(c.door.sign(), c.sign);
    EXPECT_EQ(c.door.inRange(), c.inRange);
  }
  const DoorEffect nan{DoorEffectKind::add, std::numeric_limits<float>::quiet_NaN()};
  EXPECT_FALSE(nan.shown()) << "a door of no number shows nothing";
  EXPECT_FALSE(nan.inRange());
}
