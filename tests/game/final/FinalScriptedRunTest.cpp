// A headless scripted run of the fixture level from the first press to the win panel: the stored
// money, best row, unlock progress and level number afterwards follow from the fixture's configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/support/FinalLevel.h"
#include "game/run/GameManager.h"
#include "game/serving/ForkHandScript.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputScript.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PrefsStore.h"

using gametest::FinalLevel;
using platform::SceneObject;
using platform::Vec3;

TEST(FinalScriptedRun, FromTheFirstPressToTheWinPanel) {
  platform::InputScript script;
  std::string error;
  ASSERT_TRUE(platform::loadInputScript(std::string(SKILLET_TEST_FIXTURES) + "/game/final/fixtures/final_run.input",
                                        script, error))
      << error;

  FinalLevel L;
  L.build();
  // A fork hand on the left of the track between the finish line and the services.
  SceneObject& hand = L.f.engine.createObject("ForkHand");
  hand.setPosition(Vec3(-1.5f, 0.3f, 10.f));
  auto& box = hand.addComponent<platform::BoxCollider>();
  box.size = Vec3(1.f, 2.f, 0.3f);
  box.isTrigger = true;
  auto& fork = hand.addComponent<ForkHandScript>();
  fork.forkPlaceHolder = &L.f.engine.createObject("ForkTip", &hand);
  fork.circle = &L.f.engine.createObject("Circle", &hand);

  platform::ScriptedInput::play(L.f.engine, script);
  ASSERT_TRUE(L.stepUntil([&] { return L.winPanel->activeInHierarchy(); }, 20.f));
  ASSERT_TRUE(L.stepUntil([&] { return L.nextButton->activeSelf(); }, 5.f));
  L.f.stepSeconds(3.f);  // the last money icons are long in the wallet

  // What the configuration makes of this run on a fresh store: bonus level 1 stacks
  // bonusMealFirstCount meals; both swipes put them all on the left stack, from which the hand takes
  // one; every served meal pays the income level 1 value; two units make a piece of the money stack.
  const auto& cfg = L.f.config;
  const int served = cfg.bonusMealFirstCount - 1;
  const int money = served * cfg.mealGoodCookedMoneyValue;
  const int row = FinalLevel::boardPositionFor(money);
  ASSERT_GE(row, 1) << "the fixture's money should reach a row above the first";
  ASSERT_LT(row, L.f.scoreRows);
  const int progress = static_cast<int>(std::ceil(cfg.progressionAddValueForFirstMeal));  // first meal kind

  EXPECT_EQ(L.gm->LeftMealList.size(), static_cast<std::size_t>(served));
  EXPECT_TRUE(L.gm->RightMealList.empty());
  EXPECT_EQ(L.gm->collectedMoneyInLevel, money);
  const platform::PrefsStore& prefs = L.f.prefs();
  EXPECT_EQ(prefs.getInt("money"), money);
  EXPECT_EQ(prefs.getInt("highScore"), row);
  EXPECT_EQ(prefs.getInt("progressionValue"), progress);
  EXPECT_EQ(prefs.getInt("CURRENT_LEVEL"), 2);
  EXPECT_EQ(L.winShower->completions, 1);
}
