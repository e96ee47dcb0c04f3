// The level's result on the win panel: the stars its deposits earned, their title, the level's earnings
// and the wallet. The outcome itself (win, loss, unlock progress) is the outcome part's (OutcomePart.cpp).
#include <algorithm>
#include <cstdint>
#include <string>

#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/serving/MoneyText.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

// With 5 meals served, 5 cooked give three stars, 3 give two (6 >= 5) and 2 give one (4 < 5).
// Doubling the cooked count avoids the rounding of an integer half. A level with nothing served
// earns three.
int GameManager::StarsForServedMeals(int served, int cooked) {
  if (served <= 0 || cooked >= served) return 3;
  return cooked * 2 >= served ? 2 : 1;
}

void GameManager::ShowLevelResult() {
  resultStarCount = StarsForServedMeals(servedMealCount, cookedServedMealCount);
  for (std::size_t i = 0; i < resultStars.size(); ++i)
    if (platform::Image* star = resultStars[i].get())
      star->picture = static_cast<int>(i) < resultStarCount ? starEarnedPicture : starMissedPicture;
  if (resultTitleText && !resultTitles.empty()) {
    const std::size_t k = std::min(resultTitles.size(), static_cast<std::size_t>(resultStarCount)) - 1;
    resultTitleText->setText(resultTitles[k]);
  }
  if (levelEarningsText)
    levelEarningsText->setText("EARNED $" + MoneyText::format(collectedMoneyInLevel).str());
  // Icons still flying are the player's already: they land in the wallet, or are settled when the level goes
  // (and the wallet stops at its largest amount).
  if (walletResultText) {
    const int64_t wallet = int64_t{GameKeys::readMoney(platform::Prefs::get())} + moneyInFlight;
    walletResultText->setText("WALLET $" +
                              MoneyText::format(std::min<int64_t>(wallet, GameKeys::kMaxMoney)).str());
  }
}
