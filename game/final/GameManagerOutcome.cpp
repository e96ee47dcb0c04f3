// The level's outcome: Success raises completion and fills the picture of the next meal kind by a few
// percent (unlocking that kind at 100 %); Fail raises failure.
#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/actions/GameFlowActions.h"
#include "game/final/FinalLookup.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameHaptics.h"
#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "game/serving/MoneyText.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using final_detail::finalAreaOf;
using platform::CompRef;
using platform::SceneObject;
using platform::Tweens;
using platform::Vec3;

namespace {

constexpr float kPollInterval = 0.02f;  // the display waits for the win panel in steps of this
constexpr float kEnterDelay = 0.5f;     // from the panel showing to the first percent step
constexpr float kFillTime = 0.8f;       // all percent steps of one level, whatever their number
constexpr float kStepPulse = 1.025f;
constexpr float kUnlockPulse = 1.3f;
constexpr float kUnlockPulseTime = 0.15f;
constexpr float kBannerTime = 0.15f;
constexpr float kNextButtonDelay = 1.f;
constexpr int kFull = 100;

void showPercent(const CompRef<platform::TextLabel>& text, const CompRef<platform::Image>& image, int value) {
  if (text) text->text = std::to_string(value) + "%";
  if (image) image->setFillAmount(static_cast<float>(value) / 100.f);
}

}  // namespace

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

void GameManager::Success() {
  // Completed already (the developer key during the final service): one completion per level.
  if (winDisplayStarted) return;
  StopPlay();
  ShowLevelResult();
  if (FinalAreaScript* area = finalAreaOf(currentFinalArea); area && area->winParticle)
    area->winParticle->setActive(true);
  showPercent(progressionText, progressionImage, progressionValue);
  winDisplayStarted = true;  // the completion raised below is this one's own
  if (auto* hub = Reusable::Actions::GameFlowActions::Instance())
    hub->LevelCompleted(Reusable::Enumeration::LevelType::LevelType_1);
  else
    platform::log::error("GameManager " + object().path() +
                         ": no GameFlowActions in the scene; the win is not raised");
  platform::startRoutine(*this, Progression());
}

void GameManager::LevelCompletedElsewhere(Reusable::Enumeration::LevelType type) {
  (void)type;
  if (winDisplayStarted) return;
  StopPlay();
  winDisplayStarted = true;
  ShowLevelResult();
  showPercent(progressionText, progressionImage, progressionValue);
  platform::startRoutine(*this, Progression());
}

void GameManager::StopPlay() {
  isGameStarted = false;
  isFinalGameStarted = false;
  isTouched = false;
  isTouchable = false;
}

void GameManager::Fail() {
  isGameStarted = false;
  isTouched = false;
  if (auto* hub = Reusable::Actions::GameFlowActions::Instance())
    hub->LevelFailed();
  else
    platform::log::error("GameManager " + object().path() +
                         ": no GameFlowActions in the scene; the loss is not raised");
}

platform::Routine GameManager::Progression() {
  co_await platform::wait(kPollInterval);

  const auto* cfg = GameConfigBehaviour::currentConfig();
  float fillStep = cfg ? cfg->progressionAddValue : 0.f;
  if (platform::Prefs::get().getInt(GameKeys::kAllMealsUnlocked) != 1 && currentMealIndex == 0)
    fillStep = cfg ? cfg->progressionAddValueForFirstMeal : 0.f;

  if (!WinPanel) {
    platform::log::warning("GameManager " + object().path() +
                           ": WinPanel is not set; no unlock progress is shown");
    co_return;
  }
  if (!WinPanel->activeInHierarchy()) {
    // Poll again until the win canvas shows the panel.
    if (!isEnteredProgression) platform::startRoutine(*this, Progression());
    co_return;
  }
  if (isEnteredProgression) co_return;
  platform::log::info("ProgressionEntered");
  isEnteredProgression = true;
  co_await platform::wait(kEnterDelay);
  if (isFull) co_return;

  platform::PrefsStore& prefs = platform::Prefs::get();
  Tweens& tweens = Tweens::get();
  bool unlocked = false;
  for (int i = 0; static_cast<float>(i) < fillStep; ++i) {
    co_await platform::wait(kFillTime / fillStep);
    ++progressionValue;
    if (progressionImage && !tweens.isTweening(progressionImage->object())) {
      SceneObject& picture = progressionImage->object();
      tweens.scaleTo(picture, picture.localScale() * kStepPulse, 1.f / fillStep).pingPong(1);
      if (progressionImageBackground) {
        SceneObject& ghost = progressionImageBackground->object();
        tweens.scaleTo(ghost, ghost.localScale() * kStepPulse, 1.f / fillStep).pingPong(1);
      }
    }
    showPercent(progressionText, progressionImage, progressionValue);
    prefs.setInt(GameKeys::kProgressionValue, progressionValue);
    if (progressionValue > kFull - 1) {
      unlocked = true;
      break;
    }
  }

  if (!unlocked) {
    platform::invoke(*this, "ShowNextButton", kNextButtonDelay);
    co_return;
  }

  isFull = true;
  const Vec3 pictureScale = progressionImage ? progressionImage->object().localScale() : Vec3(1.f);
  if (progressionImage)
    tweens.scaleTo(progressionImage->object(), pictureScale * kUnlockPulse, kUnlockPulseTime).pingPong(1);
  const CompRef<GameManager> self(this);
  platform::Tween ghostPulse;
  if (progressionImageBackground)
    ghostPulse =
        tweens.scaleTo(progressionImageBackground->object(), pictureScale * kUnlockPulse, kUnlockPulseTime)
            .pingPong(1)
            .onComplete([self] {
              if (GameManager* gm = self.get()) gm->UnlockNextMeal();
            });
  // Without a ghost picture (or a tween to carry it) the unlock happens at once.
  if (!ghostPulse.alive()) UnlockNextMeal();
}

void GameManager::UnlockNextMeal() {
  platform::PrefsStore& prefs = platform::Prefs::get();
  ++progressionImageIndex;
  prefs.setInt(GameKeys::kProgressionImageIndex, progressionImageIndex);
  progressionValue = 0;
  prefs.setInt(GameKeys::kProgressionValue, 0);
  ++currentMealIndex;
  prefs.setInt(GameKeys::kCurrentMealIndex, currentMealIndex);

  GameSounds::Play(&GameSounds::unlock);
  GameHaptics::Play(&GameHaptics::unlock);
  Tweens& tweens = Tweens::get();
  if (mealNameText) {
    mealNameText->setActive(true);
    // The name of the meal kind that was just unlocked: the entry of the kind before this advance.
    const int entry = currentMealIndex - 1;
    if (auto* label = mealNameText->getComponent<platform::TextLabel>()) {
      if (entry >= 0 && entry < static_cast<int>(mealProgressionInfoList.size()))
        label->text = mealProgressionInfoList[static_cast<std::size_t>(entry)].mealName;
      else
        platform::log::warning("GameManager: mealProgressionInfoList has no entry " + std::to_string(entry) +
                               " to name the unlocked meal");
    }
    tweens.scaleTo(*mealNameText, Vec3(1.f), kBannerTime);
  }
  const CompRef<GameManager> self(this);
  bool bannerShown = false;
  if (newMealText) {
    newMealText->setActive(true);
    bannerShown = tweens.scaleTo(*newMealText, Vec3(1.f), kBannerTime)
                      .onComplete([self] {
                        if (GameManager* gm = self.get())
                          platform::invoke(*gm, "ShowNextButton", kNextButtonDelay);
                      })
                      .alive();
  }
  if (!bannerShown) platform::invoke(*this, "ShowNextButton", kNextButtonDelay);
}

void GameManager::ShowNextButton() {
  if (nextButton) nextButton->setActive(true);
}
