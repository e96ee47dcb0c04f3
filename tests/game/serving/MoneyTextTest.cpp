// Money figures as the screens show them: every digit up to 9999, then three significant digits and a
// suffix, cut (never rounded up), at most five characters up to the largest wallet.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/run/GameKeys.h"
#include "game/serving/MoneyText.h"

namespace {

TEST(MoneyText, FormatsLikeAStoreGame) {
  struct Case {
    int64_t amount;
    const char* shown;
  };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1'000, "1000"},
      {9'999, "9999"},
      {10'000, "10K"},
      {10'050, "10K"},  // 10.05K cut to three digits
      {12'345, "12.3K"},
      {99'999, "99.9K"},  // cut, not rounded up to 100K
      {100'000, "100K"},
      {100'999, "100K"},
      {999'999, "999K"},
      {1'000'000, "1M"},
      {1'050'000, "1.05M"},  // a zero inside the decimals stays
      {1'250'000, "1.25M"},
      {1'500'000, "1.5M"},  // trailing zeros go
      {1'999'999, "1.99M"},
      {12'500'000, "12.5M"},
      {999'999'999, "999M"},
      {1'000'000'000, "1B"},
      {GameKeys::kMaxMoney, "2B"},
      {INT32_MAX, "2.14B"},
      {5'400'000'000'000, "5.4T"},
      {-50, "-50"},
      {-1'250'000, "-1.25M"},
      {INT64_MIN, "-9223372T"},
  };
  for (const Case& c : cases) {
    const MoneyText::Figure f = MoneyText::format(c.amount);
    EXPECT_EQ(f.view(), c.shown) << c.amount;
    EXPECT_EQ(f.str(), c.shown) << c.amount;
  }
}

TEST(MoneyText, NoWalletFigureIsLongerThanFiveCharacters) {
  // Every amount a wallet can hold, at the edges where the figure changes form.
  for (int64_t base = 1; base <= GameKeys::kMaxMoney; base *= 10) {
    for (int64_t a : {base - 1, base, base * 2 - 1, base * 5, base * 10 - 1}) {
      if (a >= 0 && a <= GameKeys::kMaxMoney) {
        EXPECT_LE(MoneyText::format(a).size, 5u) << a;
      }
    }
  }
}

}  // namespace
