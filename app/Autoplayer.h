#pragma once
// The built-in player of `skillet-sprint run --autoplay`. It plays like a decent player, through the
// Input system only (pointer presses, moves and releases in screen pixels), and it looks only at what a
// player sees: where the meal lies, the doors ahead with what their signs say and their lanes, the
// doneness label, the wallet and the upgrade costs, the stacks in the pans, the fork hands, and which
// panels and buttons are on screen. It reads them from the components behind the screen (a door's
// DoorScript, the run controller's shown doneness and upgrade costs, the stored money), never by parsing
// the text of a label.
//
//   start screen   buys the cheaper affordable upgrade (at most one a level), then presses to run
//   run            tosses the meal into the lane whose doors bring it to a cooked label by the
//                  next deposit area (the cooked band is learnt from the label as it goes)
//   final game     keeps both stacks balanced, and empties the side of a fork hand just ahead
//   win panel      waits for the money icons to reach the wallet, reports the level, presses next
//   fail panel     presses retry
//
// One report per completed level goes to the report sink (the headless run prints it as one JSON line).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/autoplay/LanePlanner.h"
#include "app/autoplay/StackPlanner.h"
#include "app/autoplay/TrackView.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

class GameManager;
namespace Reusable::UI {
class LevelCanvasManager;
}

namespace app {

/// One completed level.
struct LevelReport {
  int level = 0;      ///< overall level number
  int row = -1;       ///< the reached row's index on the score board, bottom first, chef-level rows
                      ///< included (FinalAreaScript::scoreListWithLevels); -1: none
  int collected = 0;  ///< money earned in the level
  int wallet = 0;     ///< stored "money" when the level is left
};

/// {"level":1,"row":7,"collected":52,"wallet":41} (row null when no score row was reached).
std::string levelReportJson(const LevelReport& r);

/// A finger on the screen: gestures queued as steps, one step pushed per frame.
class Finger {
 public:
  void press(platform::Vec2 p);
  void moveTo(platform::Vec2 p);
  void release();
  /// Queued press and release at one point (a tap on a button).
  void tap(platform::Vec2 p);
  /// Steps still queued.
  bool busy() const { return count_ > 0; }
  /// Down once the queued steps are done.
  bool held() const { return held_; }
  /// Where the finger is once the queued steps are done.
  platform::Vec2 position() const { return pos_; }
  /// Pushes the next step into the Input system.
  void feed(platform::Input& input);

 private:
  enum class Kind : uint8_t { Down, Move, Up };
  struct Step {
    Kind kind;
    platform::Vec2 p;
  };
  void queue(Kind k, platform::Vec2 p);
  std::array<Step, 8> steps_{};
  int head_ = 0;
  int count_ = 0;
  bool held_ = false;
  platform::Vec2 pos_{540.f, 960.f};
};

class Autoplayer : public platform::InputSource {
 public:
  struct Settings {
    int levels = 1;                 ///< stop after this many completed levels
    double levelTimeLimit = 900.0;  ///< seconds of game time a level may take
    double sceneWaitLimit = 30.0;   ///< seconds of game time without a level scene
  };
  using ReportSink = std::function<void(const LevelReport&)>;

  Autoplayer(Settings settings, ReportSink sink);
  /// Adds an autoplayer to the engine's Input system and returns it (the Input system owns it).
  static Autoplayer& attach(platform::Engine& engine, Settings settings, ReportSink sink);

  void feed(platform::Input& input, double timeSeconds) override;

  /// Doors closer than this along the track (world units) stand in one row of the lane plan.
  static float doorRowMerge();
  /// The least distance (world units) between two rows of doors that leaves time for a toss at `speed`
  /// world units a second.
  static float minTossGap(float speed);

  /// Done: the levels were completed, or the player gave up (see error()).
  bool finished() const { return finished_; }
  /// Why the player gave up; empty when it did not.
  const std::string& error() const { return error_; }
  int levelsCompleted() const { return levelsDone_; }

 private:
  enum class Phase : uint8_t { NoLevel, StartScreen, Running, FinalGame, WinScreen, Leaving };

  void beginLevel(GameManager& gm, platform::Engine& engine, double t);
  void giveUp(std::string why);
  void startScreen(GameManager& gm, platform::Engine& engine, double t);
  bool tryUpgrade(GameManager& gm, platform::Engine& engine);
  void running(GameManager& gm, double t);
  void steer(GameManager& gm, double t);
  void finalGame(GameManager& gm, double t);
  void winScreen(GameManager& gm, platform::Engine& engine, double t);
  void leaving(GameManager& gm, platform::Engine& engine, double t);
  bool failPanelShown(platform::Engine& engine, double t);
  /// A swipe of the held finger to the right (+1) or the left (-1), far enough to toss.
  void swipe(GameManager& gm, int direction);
  /// A point on the touch surface that nothing else on screen covers.
  platform::Vec2 touchPoint(GameManager& gm, platform::Engine& engine) const;
  /// Taps an active button's object when it is the topmost thing under its centre; false otherwise.
  bool tapButton(platform::Engine& engine, platform::SceneObject& button);
  void trackCook(GameManager& gm, double t);
  static int reachedRow(GameManager& gm);
  static int moneyIconsInFlight(GameManager& gm);

  Settings settings_;
  ReportSink sink_;
  Finger finger_;
  bool finished_ = false;
  std::string error_;
  int levelsDone_ = 0;
  double lastTime_ = 0.0;
  double frameTime_ = 1.0 / 60.0;
  double noLevelSince_ = 0.0;

  // The level being played.
  Phase phase_ = Phase::NoLevel;
  platform::CompRef<GameManager> gm_;
  platform::CompRef<Reusable::UI::LevelCanvasManager> canvases_;
  double levelStart_ = 0.0;
  double waitUntil_ = 0.0;
  bool upgradeTried_ = false;
  double pressTime_ = 0.0;
  bool runMoving_ = false;
  float lastCookZ_ = 0.f;
  float speed_ = 0.f;  ///< cook's forward speed as seen, world units per second
  int failsOnLevel_ = 0;
  int failedLevel_ = -1;

  // The run.
  autoplay::TrackView track_;
  autoplay::DonenessBelief belief_;  ///< kept from level to level
  platform::ObjectRef meal_;         ///< the meal being steered
  float mealValue_ = 0.f;            ///< its cooking value, summed from the doors it went through
  double lastDoorTime_ = -1.0;
  std::vector<autoplay::DoorRow> rows_;

  // The final game.
  std::vector<autoplay::HandAhead> hands_;
  platform::ObjectRef tossedMeal_;  ///< a stack meal in the air
  bool tossedToRight_ = false;
  double tossedAt_ = 0.0;

  // The win panel.
  double winSince_ = 0.0;
  double clickedAt_ = 0.0;
};

}  // namespace app
