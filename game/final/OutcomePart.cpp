// The outcome part of a run controller: a win raises completion and fills the picture of the next meal
// kind by a few percent (unlocking that kind at 100 %); a loss raises failure.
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
#include "game/run/RunParts.h"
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

/// The outcome part of a run controller: the win, the loss, a completion from elsewhere and the unlock
/// progress shown on the win panel.
class OutcomePart final : public RunOutcome {
 public:
  explicit OutcomePart(GameManager& gm) : gm(gm) {}
  void MarkStoredHighScore() override { gm.ApplyStoredHighScoreMark(); }
  void CompletedElsewhere(Reusable::Enumeration::LevelType type) override;
  void Win() override;
  void Lose() override;
  void ShowNextButton() override;
  bool Completed() const override { return winDisplayStarted; }

 private:
  /// Starts the win display, once per level (false when it has started already, by a win or a completion
  /// from elsewhere): the level's play stops, and the panel shows its result and the unlock progress as
  /// they stand.
  bool StartWinDisplay();
  /// A completed level plays no more: the run and the final game stop, and a press starts nothing.
  void StopPlay();
  /// Unlock progress display once the win panel is visible (a timed routine of the controller).
  platform::Routine Progression();
  /// The picture reached 100 %: the next meal kind is unlocked and announced.
  void UnlockNextMeal();

  GameManager& gm;
  /// The win display (result, unlock progress, next button) has been started in this scene: the level is
  /// completed, and nothing of its play goes on (no run, no plating, no final game, no new payment).
  bool winDisplayStarted = false;
};

void OutcomePart::Win() {
  // Completed already (the developer key during the final service): one completion per level.
  if (!StartWinDisplay()) return;
  if (FinalAreaScript* area = finalAreaOf(gm.currentFinalArea); area && area->winParticle)
    area->winParticle->setActive(true);
  // The hub hands this completion back (onLevelCompleted): the display has started, so that starts nothing.
  if (auto* hub = Reusable::Actions::GameFlowActions::Instance())
    hub->LevelCompleted(Reusable::Enumeration::LevelType::LevelType_1);
  else
    platform::log::error("GameManager " + gm.object().path() +
                         ": no GameFlowActions in the scene; the win is not raised");
  platform::startRoutine(gm, Progression());
}

void OutcomePart::CompletedElsewhere(Reusable::Enumeration::LevelType type) {
  (void)type;
  if (StartWinDisplay()) platform::startRoutine(gm, Progression());
}

bool OutcomePart::StartWinDisplay() {
  if (winDisplayStarted) return false;
  StopPlay();
  winDisplayStarted = true;
  gm.ShowLevelResult();
  showPercent(gm.progressionText, gm.progressionImage, gm.progressionValue);
  return true;
}

void OutcomePart::StopPlay() {
  gm.isGameStarted = false;
  gm.isFinalGameStarted = false;
  gm.isTouched = false;
  gm.isTouchable = false;
}

void OutcomePart::Lose() {
  gm.isGameStarted = false;
  gm.isTouched = false;
  if (auto* hub = Reusable::Actions::GameFlowActions::Instance())
    hub->LevelFailed();
  else
    platform::log::error("GameManager " + gm.object().path() +
                         ": no GameFlowActions in the scene; the loss is not raised");
}

platform::Routine OutcomePart::Progression() {
  co_await platform::wait(kPollInterval);

  const auto* cfg = GameConfigBehaviour::currentConfig();
  float fillStep = cfg ? cfg->progressionAddValue : 0.f;
  if (platform::Prefs::get().getInt(GameKeys::kAllMealsUnlocked) != 1 && gm.currentMealIndex == 0)
    fillStep = cfg ? cfg->progressionAddValueForFirstMeal : 0.f;

  if (!gm.WinPanel) {
    platform::log::warning("GameManager " + gm.object().path() +
                           ": gm.WinPanel is not set; no unlock progress is shown");
    co_return;
  }
  if (!gm.WinPanel->activeInHierarchy()) {
    // Poll again until the win canvas shows the panel.
    if (!gm.isEnteredProgression) platform::startRoutine(gm, Progression());
    co_return;
  }
  if (gm.isEnteredProgression) co_return;
  platform::log::info("ProgressionEntered");
  gm.isEnteredProgression = true;
  co_await platform::wait(kEnterDelay);
  if (gm.isFull) co_return;

  platform::PrefsStore& prefs = platform::Prefs::get();
  Tweens& tweens = Tweens::get();
  bool unlocked = false;
  for (int i = 0; static_cast<float>(i) < fillStep; ++i) {
    co_await platform::wait(kFillTime / fillStep);
    ++gm.progressionValue;
    if (gm.progressionImage && !tweens.isTweening(gm.progressionImage->object())) {
      SceneObject& picture = gm.progressionImage->object();
      tweens.scaleTo(picture, picture.localScale() * kStepPulse, 1.f / fillStep).pingPong(1);
      if (gm.progressionImageBackground) {
        SceneObject& ghost = gm.progressionImageBackground->object();
        tweens.scaleTo(ghost, ghost.localScale() * kStepPulse, 1.f / fillStep).pingPong(1);
      }
    }
    showPercent(gm.progressionText, gm.progressionImage, gm.progressionValue);
    prefs.setInt(GameKeys::kProgressionValue, gm.progressionValue);
    if (gm.progressionValue > kFull - 1) {
      unlocked = true;
      break;
    }
  }

  if (!unlocked) {
    platform::invoke(gm, "ShowNextButton", kNextButtonDelay);
    co_return;
  }

  gm.isFull = true;
  const Vec3 pictureScale = gm.progressionImage ? gm.progressionImage->object().localScale() : Vec3(1.f);
  if (gm.progressionImage)
    tweens.scaleTo(gm.progressionImage->object(), pictureScale * kUnlockPulse, kUnlockPulseTime).pingPong(1);
  const CompRef<GameManager> self(&gm);
  platform::Tween ghostPulse;
  if (gm.progressionImageBackground)
    ghostPulse =
        tweens.scaleTo(gm.progressionImageBackground->object(), pictureScale * kUnlockPulse, kUnlockPulseTime)
            .pingPong(1)
            .onComplete([self, this] {
              if (self) UnlockNextMeal();
            });
  // Without a ghost picture (or a tween to carry it) the unlock happens at once.
  if (!ghostPulse.alive()) UnlockNextMeal();
}

void OutcomePart::UnlockNextMeal() {
  platform::PrefsStore& prefs = platform::Prefs::get();
  ++gm.progressionImageIndex;
  prefs.setInt(GameKeys::kProgressionImageIndex, gm.progressionImageIndex);
  gm.progressionValue = 0;
  prefs.setInt(GameKeys::kProgressionValue, 0);
  ++gm.currentMealIndex;
  prefs.setInt(GameKeys::kCurrentMealIndex, gm.currentMealIndex);

  GameSounds::Play(&GameSounds::unlock);
  GameHaptics::Play(&GameHaptics::unlock);
  Tweens& tweens = Tweens::get();
  if (gm.mealNameText) {
    gm.mealNameText->setActive(true);
    // The name of the meal kind that was just unlocked: the entry of the kind before this advance.
    const int entry = gm.currentMealIndex - 1;
    if (auto* label = gm.mealNameText->getComponent<platform::TextLabel>()) {
      if (entry >= 0 && entry < static_cast<int>(gm.mealProgressionInfoList.size()))
        label->text = gm.mealProgressionInfoList[static_cast<std::size_t>(entry)].mealName;
      else
        platform::log::warning("GameManager: gm.mealProgressionInfoList has no entry " +
                               std::to_string(entry) + " to name the unlocked meal");
    }
    tweens.scaleTo(*gm.mealNameText, Vec3(1.f), kBannerTime);
  }
  const CompRef<GameManager> self(&gm);
  bool bannerShown = false;
  if (gm.newMealText) {
    gm.newMealText->setActive(true);
    bannerShown = tweens.scaleTo(*gm.newMealText, Vec3(1.f), kBannerTime)
                      .onComplete([self] {
                        if (GameManager* owner = self.get())
                          platform::invoke(*owner, "ShowNextButton", kNextButtonDelay);
                      })
                      .alive();
  }
  if (!bannerShown) platform::invoke(gm, "ShowNextButton", kNextButtonDelay);
}

void OutcomePart::ShowNextButton() {
  if (gm.nextButton) gm.nextButton->setActive(true);
}

std::unique_ptr<RunOutcome> makeOutcomePart(GameManager& gm) {
  return std::make_unique<OutcomePart>(gm);
}
