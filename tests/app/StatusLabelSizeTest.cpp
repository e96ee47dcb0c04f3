// The bundled level's doneness label in the top bar: the first meal and every meal after a deposit show it
// at one size (the panel rests at one scale), and the bonus counter comes up at that scale too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "game/run/GameManager.h"
#include "platform/core/SceneObject.h"

namespace fs = std::filesystem;
using platform::SceneObject;

TEST(StatusLabelSize, TheFirstMealAndLaterMealsShowTheLabelAtOneSize) {
  const fs::path data = fs::temp_directory_path() / ("skillet-status-size-" + std::to_string(::getpid()));
  fs::remove_all(data);
  app::GameSession session;
  app::Options o;
  o.command = app::Command::Run;
  o.dataDir = data.string();
  o.contentDir = SKILLET_CONTENT_DIR;
  o.scene = "Level1";
  std::string error;
  int code = 0;
  ASSERT_TRUE(session.start(o, error, code)) << error;
  auto seconds = [&](float s) {
    for (int i = 0; i < static_cast<int>(s * 60.f + 0.5f); ++i) session.step(1.f / 60.f);
  };
  seconds(0.5f);
  SceneObject* gmObject = session.engine().find("GameManager");
  ASSERT_NE(gmObject, nullptr);
  GameManager* gm = gmObject->getComponent<GameManager>();
  ASSERT_NE(gm, nullptr);
  SceneObject* panel = session.engine().findIncludingInactive("MealStatusPanel");
  ASSERT_NE(panel, nullptr);

  gm->TouchDown();  // the first press shows the label
  gm->TouchUp();
  seconds(0.3f);
  const float first = panel->localScale().x;
  EXPECT_GT(first, 0.f);
  gm->SetNewRawMealToCurrentMeal();  // what a "DepositNewMeal" trigger does after a deposit
  seconds(0.3f);
  EXPECT_FLOAT_EQ(panel->localScale().x, first);
  EXPECT_FLOAT_EQ(gm->mealStatusTextScaleTemp.x, first) << "the bonus counter's full scale";
  session.quit();
  fs::remove_all(data);
}
