// The autoplayer on the game's fixture levels, driving them only through pointer events: it steers the
// meal through the doors to a cooked label, empties the side of a fork hand before the hand strikes and
// balances the stacks again, then waits for the wallet, reports the level and presses next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "game/support/FinalLevel.h"
#include "game/run/GameManager.h"
#include "game/serving/ForkHandScript.h"
#include "game/support/LevelFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using app::Autoplayer;
using app::LevelReport;
using gametest::FinalLevel;
using gametest::LevelFixture;
using platform::SceneObject;
using platform::Vec3;

namespace {

struct DoorRowCase {
  float z, left, right;
};

}  // namespace

// The fixture's bands: raw below 20, cooked [25, 75) ("MEDIUM!" below 50), burnt [80, 100]. Before it has
// seen a cooked label the autoplayer aims at the middle of the scale.
TEST(AutoplayerLevel, SteersTheMealThroughTheDoorsToACookedLabel) {
  struct Case {
    const char* what;
    std::vector<DoorRowCase> rows;
    float value;
    const char* label;
  };
  const std::vector<Case> cases = {
      {"both lanes reach the middle", {{12, 30, 60}, {24, 20, -10}}, 50, "WELL!"},
      {"only a switch between the rows cooks it", {{12, -10, 40}, {24, 40, 40}}, 40, "MEDIUM!"},
      {"a hot lane then a cold lane", {{12, 70, 10}, {24, 5, -25}, {36, 10, 0}}, 45, "MEDIUM!"},
  };
  for (const Case& c : cases) {
    for (uint32_t seed : {1u, 2u, 3u}) {  // the meal drops into either pan
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      LevelFixture f;
      f.seed = seed;
      f.build();
      for (const DoorRowCase& r : c.rows) {
        f.addDoor(r.left, r.z, -1.5f);
        f.addDoor(r.right, r.z, 1.5f);
      }
      f.addTrigger("DepositArea", 60.f);
      std::vector<LevelReport> reports;
      Autoplayer& player =
          Autoplayer::attach(f.engine, Autoplayer::Settings{}, [&](const LevelReport& r) { reports.push_back(r); });
      f.runUntilZ(50.f, 20.f);
      EXPECT_GT(f.player->position().z, 50.f) << "the autoplayer started the run";
      EXPECT_FLOAT_EQ(f.mealValue(), c.value);
      EXPECT_EQ(f.gm->mealStatusText->text, c.label);
      EXPECT_FALSE(player.finished()) << player.error();
      EXPECT_TRUE(reports.empty());
    }
  }
}

namespace {

/// A fork hand beside the right (x > 0) or left lane at world z, reaching the height of the stacks.
ForkHandScript& addForkHand(LevelFixture& f, float x, float z) {
  SceneObject& hand = f.engine.createObject("ForkHand");
  hand.setPosition(Vec3(x, 0.5f, z));
  auto& box = hand.addComponent<platform::BoxCollider>();
  box.size = Vec3(1.f, 3.f, 0.5f);
  box.isTrigger = true;
  auto& script = hand.addComponent<ForkHandScript>();
  SceneObject& holder = f.engine.createObject("ForkPlaceHolder", &hand);
  holder.setLocalPosition(Vec3(0.f, 2.f, 0.f));
  script.forkPlaceHolder = &holder;
  return script;
}

}  // namespace

TEST(AutoplayerLevel, DodgesTheForkHandBalancesTheStacksReportsAndPressesNext) {
  FinalLevel fl;
  fl.f.config.bonusMealFirstCount = 6;  // three meals a side
  fl.depositedServiceZ = 28.f;
  fl.serviceZ = 30.f;
  fl.build();
  ForkHandScript& hand = addForkHand(fl.f, 1.5f, 14.f);
  // The win panel's next button, clickable.
  fl.nextButton->addComponent<platform::Image>().catchesTouches = true;
  auto& next = fl.nextButton->addComponent<platform::Button>();
  int nextClicks = 0;
  next.addListener([&nextClicks] { ++nextClicks; });

  std::vector<LevelReport> reports;
  Autoplayer::Settings settings;
  settings.levels = 2;
  Autoplayer& player = Autoplayer::attach(fl.f.engine, settings, [&](const LevelReport& r) { reports.push_back(r); });

  ASSERT_TRUE(fl.stepUntil([&] { return fl.gm->isFinalGameStarted; }, 10.f));
  int mostOnRightNearHand = 99;
  ASSERT_TRUE(fl.stepUntil(
      [&] {
        const float z = fl.gm->panRight->position().z;
        if (z > 13.f && z < 15.f) mostOnRightNearHand = std::min(mostOnRightNearHand, static_cast<int>(fl.gm->RightMealList.size()));
        return !fl.gm->isTouchable && !fl.gm->isFinalGameStarted;
      },
      20.f));
  EXPECT_EQ(mostOnRightNearHand, 0) << "the right stack was emptied before the hand";
  EXPECT_EQ(fl.gm->bonusMealCount, 6) << "nothing was stolen";
  const int right = static_cast<int>(fl.gm->RightMealList.size());
  const int left = static_cast<int>(fl.gm->LeftMealList.size());
  EXPECT_EQ(right + left, 6);
  EXPECT_LE(std::abs(right - left), 1) << "balanced again after the hand";
  (void)hand;

  ASSERT_TRUE(fl.stepUntil([&] { return !reports.empty(); }, 40.f)) << player.error();
  const LevelReport& r = reports.front();
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.collected, fl.gm->collectedMoneyInLevel);
  EXPECT_EQ(r.collected, 6 * fl.gm->cookedMealMoneyValue);
  EXPECT_EQ(r.wallet, r.collected) << "every money icon reached the wallet before the report";
  EXPECT_EQ(r.wallet, fl.f.prefs().getInt("money"));
  EXPECT_EQ(r.row, std::min(FinalLevel::boardPositionFor(r.collected), fl.f.scoreRows - 1)) << "the flashing row";
  EXPECT_EQ(app::levelReportJson(r), "{\"level\":1,\"row\":" + std::to_string(r.row) + ",\"collected\":" +
                                         std::to_string(r.collected) + ",\"wallet\":" + std::to_string(r.wallet) + "}");
  fl.f.stepSeconds(0.2f);
  EXPECT_EQ(nextClicks, 1);
  EXPECT_FALSE(player.finished());
}

TEST(AutoplayerLevel, ReportLineWritesNullForNoRow) {
  EXPECT_EQ(app::levelReportJson(LevelReport{3, -1, 0, 12}), "{\"level\":3,\"row\":null,\"collected\":0,\"wallet\":12}");
}
