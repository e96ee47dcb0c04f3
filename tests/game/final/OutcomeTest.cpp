// The level's outcome: success with the unlock progress, and failure.
#include <gtest/gtest.h>

#include <functional>

#include "framework/actions/GameFlowActions.h"
#include "framework/managers/LevelManager.h"
#include "game/run/GameManager.h"
#include "game/support/FinalLevel.h"
#include "game/support/ServingScene.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/routine/Routines.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using gametest::FinalLevel;
using platform::SceneObject;

namespace {

/// Builds the level, lets it start, and completes it as the score board does.
void succeed(FinalLevel& L) {
  L.build();
  L.f.stepSeconds(0.5f);
  L.gm->Success();
}

int countLines(const platform::LogCapture& log, const std::string& text) {
  int n = 0;
  for (const auto& line : log.lines())
    if (line.text == text) ++n;
  return n;
}

}  // namespace

TEST(Outcome, SuccessCompletesTheLevelAndWaitsForTheWinPanel) {
  platform::LogCapture log;
  FinalLevel L;
  L.f.prefs().setInt("progressionValue", 40);
  L.f.prefs().setInt("currentMealIndex", 1);  // not the first meal kind: the ordinary fill step
  L.f.prefs().setInt("progressionImageIndex", 1);
  succeed(L);
  EXPECT_TRUE(L.winParticle->activeSelf());
  EXPECT_EQ(L.progressionText->text, "40%");
  EXPECT_FLOAT_EQ(L.progressionImage->fillAmount(), 0.4f);
  EXPECT_EQ(L.winShower->completions, 1);
  EXPECT_TRUE(Reusable::Managers::LevelManager::Instance()->levelCompleted);
  EXPECT_EQ(L.f.prefs().getInt("CURRENT_LEVEL"), 2);  // the save system advanced the level

  // The stand-in canvas shows the win panel 2 s later; the display begins within 0.02 s of that.
  const bool shown = L.stepUntil([&] { return L.winPanel->activeSelf(); }, 3.f);
  ASSERT_TRUE(shown);
  L.f.step(2);
  EXPECT_EQ(countLines(log, "ProgressionEntered"), 1);
  // Ten steps of one percent over about 0.8 s, starting 0.5 s later.
  L.f.stepSeconds(0.45f);
  EXPECT_EQ(L.gm->progressionValue, 40);
  L.f.stepSeconds(0.9f);
  EXPECT_EQ(L.gm->progressionValue, 50);
  EXPECT_EQ(L.f.prefs().getInt("progressionValue"), 50);
  EXPECT_EQ(L.progressionText->text, "50%");
  EXPECT_FLOAT_EQ(L.progressionImage->fillAmount(), 0.5f);
  EXPECT_FALSE(L.nextButton->activeSelf());
  L.f.stepSeconds(1.1f);
  EXPECT_TRUE(L.nextButton->activeSelf());
  EXPECT_FALSE(L.newMealText->activeSelf());
  L.f.stepSeconds(3.f);
  EXPECT_EQ(countLines(log, "ProgressionEntered"), 1);  // it runs once
  EXPECT_EQ(L.gm->progressionValue, 50);
}

// The level completed by something else than the score board (the developer key N raises completion on
// the hub): the win panel still shows the result and the unlock progress, then the next button.
TEST(Outcome, CompletionFromElsewhereStillEndsWithTheNextButton) {
  platform::LogCapture log;
  FinalLevel L;
  L.f.config.progressionAddValue = 10.f;
  L.f.prefs().setInt("progressionValue", 40);
  L.f.prefs().setInt("currentMealIndex", 1);
  L.f.prefs().setInt("progressionImageIndex", 1);
  L.build();
  L.f.stepSeconds(0.5f);
  Reusable::Actions::GameFlowActions::Instance()->LevelCompleted(
      Reusable::Enumeration::LevelType::LevelType_1);
  EXPECT_EQ(L.progressionText->text, "40%");
  ASSERT_TRUE(L.stepUntil([&] { return L.winPanel->activeSelf(); }, 3.f));
  ASSERT_TRUE(L.stepUntil([&] { return L.nextButton->activeSelf(); }, 4.f));
  EXPECT_EQ(L.gm->progressionValue, 50);
  EXPECT_EQ(countLines(log, "ProgressionEntered"), 1);
}

// The level completed on the hub (the developer key N) in the middle of its play: from then on nothing
// is cooked, plated or paid, the cook stands still, and the score board does not complete it again. The
// money already earned (icons in flight included) is all the wallet gets.
TEST(Outcome, CompletionMidPlayStopsThePlayAndPaysNothingMore) {
  struct Case {
    const char* moment;
    std::function<bool(FinalLevel&)> reached;
  };
  const Case cases[] = {
      {"during the run", [](FinalLevel& L) { return L.f.player->position().z > 1.f; }},
      {"while a meal is plated",
       [](FinalLevel& L) { return L.f.player->position().z > 1.f && !L.gm->isGameStarted; }},
      {"during the final game", [](FinalLevel& L) { return L.gm->isFinalGameStarted; }},
      {"while the stacks are served",
       [](FinalLevel& L) { return L.gm->collectedMoneyInLevel > L.gm->cookedMealMoneyValue; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    FinalLevel L;
    L.finishZ = 8.f;
    L.depositedServiceZ = 14.f;
    L.serviceZ = 17.f;
    L.build();
    gametest::ServingScene s(L.f);
    s.addDepositArea(3.f);
    L.startRun();
    ASSERT_TRUE(L.stepUntil([&] { return c.reached(L); }, 40.f));

    Reusable::Actions::GameFlowActions::Instance()->LevelCompleted(
        Reusable::Enumeration::LevelType::LevelType_1);
    const int earned = L.gm->collectedMoneyInLevel;
    const float z = L.f.player->position().z;
    L.f.release();
    L.f.press(540.f);  // a press after the win starts nothing
    L.f.stepSeconds(25.f);
    EXPECT_FALSE(L.gm->isGameStarted);
    EXPECT_FALSE(L.gm->isFinalGameStarted);
    EXPECT_FLOAT_EQ(L.f.player->position().z, z) << "the cook stands still";
    EXPECT_EQ(L.gm->collectedMoneyInLevel, earned) << "nothing more is earned";
    EXPECT_EQ(L.f.prefs().getInt("money"), earned) << "the wallet gets what was earned, no more";
    EXPECT_EQ(L.f.prefs().getInt("CURRENT_LEVEL"), 2) << "completed once";
    EXPECT_EQ(L.winShower->completions, 1);
    EXPECT_TRUE(L.nextButton->activeSelf());
  }
}

TEST(Outcome, FillStepsByMealKindAndStore) {
  struct Case {
    const char* name;
    bool freshStore;
    int mealIndex, allUnlocked;
    float firstMealStep, step;
    int expectValue;
  };
  for (const Case c : {Case{"fresh store, first meal kind", true, 0, 0, 25.f, 10.f, 25},
                       Case{"first kind after every kind was unlocked", false, 0, 1, 25.f, 10.f, 10},
                       Case{"later kind", false, 2, 0, 25.f, 10.f, 10},
                       Case{"fractional step", false, 2, 0, 25.f, 10.5f, 11},
                       Case{"zero step", false, 2, 0, 25.f, 0.f, 0}}) {
    SCOPED_TRACE(c.name);
    FinalLevel L;
    L.f.config.progressionAddValueForFirstMeal = c.firstMealStep;
    L.f.config.progressionAddValue = c.step;
    if (!c.freshStore) {
      L.f.prefs().setInt("currentMealIndex", c.mealIndex);
      L.f.prefs().setInt("progressionImageIndex", c.mealIndex);
      if (c.allUnlocked) L.f.prefs().setInt("allMealsUnlocked", 1);
    }
    succeed(L);
    ASSERT_TRUE(L.stepUntil([&] { return L.winPanel->activeSelf(); }, 3.f));
    // The zero step shows the next button 1 s after the 0.5 s wait.
    L.f.stepSeconds(0.02f + 0.5f + 0.9f);
    if (c.step == 0.f) {
      EXPECT_FALSE(L.nextButton->activeSelf());
      L.f.stepSeconds(0.2f);
      EXPECT_TRUE(L.nextButton->activeSelf());
    }
    L.f.stepSeconds(2.f);
    EXPECT_EQ(L.gm->progressionValue, c.expectValue);
    EXPECT_EQ(L.f.prefs().getInt("progressionValue"), c.expectValue);
    EXPECT_TRUE(L.nextButton->activeSelf());
  }
}

// The fill takes its 0.8 s (after the 0.5 s wait) at any frame rate, however short its steps: the last
// percent lands within a frame of 1.3 s after the display began.
TEST(Outcome, TheFillTakesItsNominalTimeAtAnyFrameRate) {
  for (const float step : {10.f, 25.f})
    for (const int fps : {30, 60, 120}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + " steps at " + std::to_string(fps) + " fps");
      platform::LogCapture log;
      FinalLevel L;
      L.f.config.progressionAddValue = step;
      L.f.prefs().setInt("currentMealIndex", 1);
      L.f.prefs().setInt("progressionImageIndex", 1);
      succeed(L);
      const float dt = 1.f / static_cast<float>(fps);
      const int target = static_cast<int>(step);
      double entered = -1.0, lastStep = -1.0;
      for (int i = 0; i < 6 * fps && lastStep < 0.0; ++i) {
        L.f.engine.step(dt);
        if (entered < 0.0 && countLines(log, "ProgressionEntered") == 1) entered = L.f.engine.time().time;
        if (L.gm->progressionValue == target) lastStep = L.f.engine.time().time;
      }
      ASSERT_GE(entered, 0.0);
      ASSERT_GE(lastStep, 0.0);
      EXPECT_NEAR(lastStep - entered, 0.5 + 0.8, dt + 1e-4);
    }
}

TEST(Outcome, NinetyFivePlusTenUnlocksTheNextMeal) {
  FinalLevel L;
  L.f.config.progressionAddValue = 10.f;
  L.f.prefs().setInt("progressionValue", 95);
  L.f.prefs().setInt("currentMealIndex", 1);
  L.f.prefs().setInt("progressionImageIndex", 1);
  succeed(L);
  ASSERT_TRUE(L.stepUntil([&] { return L.winPanel->activeSelf(); }, 3.f));
  // Five steps of 0.08 s after the 0.5 s wait reach 100 %; the other five are not taken.
  ASSERT_TRUE(L.stepUntil([&] { return L.gm->isFull; }, 2.f));
  EXPECT_EQ(L.gm->progressionValue, 100);
  EXPECT_EQ(L.f.prefs().getInt("progressionValue"), 100);
  EXPECT_EQ(L.progressionText->text, "100%");
  // The unlock follows the 0.3 s pulse of the pictures.
  L.f.stepSeconds(0.35f);
  EXPECT_EQ(L.f.prefs().getInt("progressionImageIndex"), 2);
  EXPECT_EQ(L.f.prefs().getInt("progressionValue"), 0);
  EXPECT_EQ(L.f.prefs().getInt("currentMealIndex"), 2);
  EXPECT_EQ(L.gm->progressionValue, 0);
  EXPECT_TRUE(L.mealNameText->activeSelf());
  EXPECT_EQ(L.mealNameText->getComponent<platform::TextLabel>()->text, "Meal2");  // entry of kind 1
  EXPECT_TRUE(L.newMealText->activeSelf());
  EXPECT_FALSE(L.nextButton->activeSelf());
  L.f.stepSeconds(1.2f);
  EXPECT_NEAR(L.newMealText->localScale().x, 1.f, 1e-4f);
  EXPECT_TRUE(L.nextButton->activeSelf());
  L.f.stepSeconds(2.f);
  EXPECT_EQ(L.f.prefs().getInt("progressionValue"), 0);  // no further steps after the unlock
}

TEST(Outcome, FailDuringTheRunStopsItAndRaisesFailure) {
  FinalLevel L;
  L.build();
  L.startRun();
  L.f.stepSeconds(0.3f);
  ASSERT_TRUE(L.gm->isGameStarted);
  L.gm->Fail();
  EXPECT_FALSE(L.gm->isGameStarted);
  EXPECT_FALSE(L.gm->isTouched);
  EXPECT_EQ(L.winShower->failures, 1);
  EXPECT_TRUE(Reusable::Managers::LevelManager::Instance()->gameOver);
  const float z = L.f.player->position().z;
  L.f.stepSeconds(3.f);
  EXPECT_FLOAT_EQ(L.f.player->position().z, z);
  EXPECT_FALSE(L.gm->isFinalGameStarted);
  EXPECT_FALSE(L.winPanel->activeSelf());
  EXPECT_EQ(L.progressionText->text, "");
  EXPECT_EQ(L.f.prefs().getInt("CURRENT_LEVEL"), 1);
}

TEST(Outcome, StarsGradeTheShareOfDepositsServedCooked) {
  struct Case {
    int served, cooked, stars;
  } cases[] = {
      {4, 4, 3}, {4, 3, 2}, {4, 2, 2}, {4, 1, 1},
      {3, 0, 1}, {1, 0, 1}, {2, 1, 2}, {0, 0, 3},  // no deposit on the way: nothing was served badly
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameManager::StarsForServedMeals(c.served, c.cooked), c.stars)
        << c.cooked << " of " << c.served;
}

TEST(Outcome, TheWinPanelShowsTheEarningsTheWalletAndTheGradedStars) {
  FinalLevel L;
  L.build();
  platform::Engine& e = L.f.engine;
  SceneObject& panel = e.createObject("ResultPanel");
  auto text = [&](const char* name) {
    return &e.createObject(name, &panel).addComponent<platform::TextLabel>();
  };
  L.gm->levelEarningsText = text("Earned");
  L.gm->walletResultText = text("Wallet");
  L.gm->resultTitleText = text("Title");
  L.gm->resultTitles = {"SERVED!", "TASTY!", "DELICIOUS!"};
  for (int i = 0; i < 3; ++i)
    L.gm->resultStars.emplace_back(
        &e.createObject("Star" + std::to_string(i), &panel).addComponent<platform::Image>());
  L.gm->starEarnedPicture.name = "star";
  L.gm->starMissedPicture.name = "star_gray";
  L.f.stepSeconds(0.5f);

  // A run that served one of its three deposits cooked, earned 57 and has 12 units still flying home.
  L.gm->servedMealCount = 3;
  L.gm->cookedServedMealCount = 1;
  L.gm->collectedMoneyInLevel = 57;
  L.f.prefs().setInt("money", 140);
  platform::startRoutine(*L.gm, L.gm->CreateMoney(12));
  L.f.step(1);
  const int stored = L.f.prefs().getInt("money");
  L.gm->Success();
  EXPECT_EQ(L.gm->resultStarCount, 1);
  EXPECT_EQ(L.gm->resultTitleText->text, "SERVED!");
  EXPECT_EQ(L.gm->resultStars[0]->picture.name, "star");
  EXPECT_EQ(L.gm->resultStars[1]->picture.name, "star_gray");
  EXPECT_EQ(L.gm->resultStars[2]->picture.name, "star_gray");
  EXPECT_EQ(L.gm->levelEarningsText->text, "EARNED $69") << "57 before and the 12 of the flight";
  EXPECT_EQ(L.gm->walletResultText->text, "WALLET $152") << "stored " << stored << " and the units in flight";
}
