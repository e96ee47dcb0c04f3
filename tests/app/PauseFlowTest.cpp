// The game's pause in the bundled level 1, in-process: the pause button stops the level for as long as it
// is up (the level ends exactly that much later on the session clock) and changes nothing it would have
// done, with money in flight at the moment it is pressed and with the autoplayer at the controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "framework/managers/LevelManager.h"
#include "game/run/GameManager.h"
#include "game/run/MealScript.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr double kPauseSeconds = 6.0;

struct Outcome {
  double completedAt = -1.0;  ///< session time of the level's completion
  int64_t money = 0;          ///< stored when the win panel's money has landed
  std::vector<app::LevelReport> reports;
  bool paused = false;
};

class PauseFlow : public ::testing::Test {
 protected:
  /// Plays level 1 from a fresh store: a tap, then the run plays itself (or the autoplayer plays it). With
  /// `pause`, the pause button is pressed as the first coin of the first deposit lands, the rest still in
  /// flight (or at 10 s for the autoplayer), and RESUME kPauseSeconds later; while paused, nothing moves,
  /// cooks or is paid.
  Outcome play(bool autoplay, bool pause) {
    const fs::path data = fs::temp_directory_path() /
                          ("skillet-pause-" + std::to_string(::getpid()) + "-" + std::to_string(runs_++));
    fs::remove_all(data);
    app::Options o;
    o.command = app::Command::Run;
    o.dataDir = data.string();
    o.contentDir = SKILLET_CONTENT_DIR;
    app::GameSession session;
    std::string error;
    int code = 0;
    Outcome out;
    EXPECT_TRUE(session.start(o, error, code)) << error;
    if (!error.empty()) return out;
    platform::Engine& e = session.engine();
    app::Autoplayer* player = nullptr;
    if (autoplay)
      player = &app::Autoplayer::attach(e, app::Autoplayer::Settings{},
                                        [&](const app::LevelReport& r) { out.reports.push_back(r); });
    platform::PrefsStore& store = platform::Prefs::of(e).store();
    double resumeAt = -1.0;
    float cookZ = 0.f, mealValue = 0.f;
    int64_t money = 0;
    for (int frame = 1; frame < 4000; ++frame) {
      GameManager* gm = nullptr;
      if (platform::SceneObject* g = e.find("GameManager")) gm = g->getComponent<GameManager>();
      if (!autoplay && frame == 36) platform::Input::of(e).pushPointerDown(540.f, 900.f);
      if (!autoplay && frame == 39) platform::Input::of(e).pushPointerUp(540.f, 900.f);
      const double now = e.time().sessionTime;
      if (pause && gm && !out.paused && resumeAt < 0.0 &&
          (autoplay ? e.time().time >= 10.0 : store.getInt("money", 0) > 0)) {
        click(e, "PauseButton");
        out.paused = e.gameClockStopped();
        resumeAt = now + kPauseSeconds;
        cookZ = gm->playerParent->position().z;
        const MealScript* meal = gm->currentMeal ? gm->currentMeal->getComponent<MealScript>() : nullptr;
        mealValue = meal ? meal->GetMealValue() : 0.f;
        money = store.getInt("money", 0);
      } else if (out.paused && e.gameClockStopped()) {
        EXPECT_EQ(gm->playerParent->position().z, cookZ);
        const MealScript* meal = gm->currentMeal ? gm->currentMeal->getComponent<MealScript>() : nullptr;
        EXPECT_EQ(meal ? meal->GetMealValue() : 0.f, mealValue);
        EXPECT_EQ(store.getInt("money", 0), money) << "paid while paused";
        if (now >= resumeAt - 1e-9) click(e, "ResumeButton");
      }
      session.step(kDt);
      auto* lm = Reusable::Managers::LevelManager::Instance();
      if (out.completedAt < 0.0 && lm && lm->levelCompleted) out.completedAt = e.time().sessionTime;
      if (out.completedAt >= 0.0 && (!player || player->finished())) break;
    }
    out.money = store.getInt("money", 0);
    session.quit();
    std::error_code ec;
    fs::remove_all(data, ec);
    return out;
  }

  static void click(platform::Engine& e, const char* name) {
    platform::SceneObject* o = e.find(name);
    ASSERT_NE(o, nullptr) << name << " is not on screen";
    o->getComponent<platform::Button>()->click();
  }

  int runs_ = 0;
};

}  // namespace

TEST_F(PauseFlow, ASixSecondPauseWithMoneyInFlightEndsTheLevelSixSecondsLaterAndPaysTheSame) {
  const Outcome plain = play(false, false);
  const Outcome paused = play(false, true);
  ASSERT_GT(plain.completedAt, 0.0);
  ASSERT_TRUE(paused.paused) << "the pause button did not pause";
  ASSERT_GT(paused.completedAt, 0.0);
  EXPECT_NEAR(paused.completedAt - plain.completedAt, kPauseSeconds, kDt + 1e-6);
  EXPECT_EQ(paused.money, plain.money);
}

TEST_F(PauseFlow, TheAutoplayerWaitsThroughAPauseAndPlaysTheLevelAsBefore) {
  const Outcome plain = play(true, false);
  const Outcome paused = play(true, true);
  ASSERT_TRUE(paused.paused);
  ASSERT_EQ(plain.reports.size(), 1u);
  ASSERT_EQ(paused.reports.size(), 1u);
  EXPECT_EQ(app::levelReportJson(paused.reports[0]), app::levelReportJson(plain.reports[0]));
  EXPECT_NEAR(paused.completedAt - plain.completedAt, kPauseSeconds, kDt + 1e-6);
}

// A scene that binds the level's failure (GameManager.Fail, as a button or an animation event would): the
// fail panel comes with its pulse and jingle, the results loop follows the jingle, the pause button is gone,
// and the retry button's tap pulses and plays the level again.
TEST_F(PauseFlow, TheFailPanelOfASceneThatBindsFailGetsTheComfortsToo) {
  const fs::path data = fs::temp_directory_path() / ("skillet-fail-" + std::to_string(::getpid()));
  fs::remove_all(data);
  app::Options o;
  o.command = app::Command::Run;
  o.dataDir = data.string();
  o.contentDir = SKILLET_CONTENT_DIR;
  o.traceFile =
      (fs::temp_directory_path() / ("skillet-fail-" + std::to_string(::getpid()) + ".jsonl")).string();
  app::GameSession session;
  std::string error;
  int code = 0;
  ASSERT_TRUE(session.start(o, error, code)) << error;
  platform::Engine& e = session.engine();
  auto step = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) session.step(kDt);
  };
  step(0.6);
  platform::Input::of(e).pushPointerDown(540.f, 900.f);
  step(0.05);
  platform::Input::of(e).pushPointerUp(540.f, 900.f);
  step(4.0);
  ASSERT_NE(e.find("PauseButton"), nullptr) << "the run is under way";
  GameManager* gm = e.find("GameManager")->getComponent<GameManager>();
  gm->type().findOperation("Fail")->call(*gm);
  EXPECT_EQ(e.find("PauseButton"), nullptr) << "no pause once the level is lost";

  step(1.05);  // the fail panel, 1 s after the failure
  ASSERT_NE(e.find("FailPanel"), nullptr);
  platform::Audio& audio = platform::Services::of(e).audio();
  EXPECT_EQ(audio.musicAskedFor(), "") << "the fail jingle plays alone";
  step(audio.soundSeconds("fail") + 0.05);
  EXPECT_EQ(audio.musicAskedFor(), "results");
  click(e, "RetryButton");
  step(0.1);
  EXPECT_EQ(e.find("FailPanel"), nullptr) << "the level starts again";
  EXPECT_NE(e.find("SettingsButton"), nullptr) << "the gear on the retried level's start screen";
  session.quit();

  std::ifstream in(o.traceFile);
  bool failurePulse = false, retryPulse = false;
  for (std::string line; std::getline(in, line);) {
    failurePulse |= line.find("\"kind\":\"haptic\",\"type\":\"failure\"") != std::string::npos;
    retryPulse |= line.find("\"moment\":\"buttonTap\"") != std::string::npos;
  }
  EXPECT_TRUE(failurePulse);
  EXPECT_TRUE(retryPulse);
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::remove(o.traceFile, ec);
}
