#pragma once
// Switches the level's screens on the game-flow events: the start canvas (only in the first level
// scene of an application run), the in-game canvas, one of the win canvases (picked at random) and the
// fail canvas. The win canvas comes particleDelay + endScreenDelay seconds after completion, the fail
// canvas endScreenDelay seconds after failure, each with its haptic pulse and its sound (a jingle); once
// the jingle has played, the results loop carries the panel until the scene is left. RestartLevel and
// LoadNextLevel are for the panels' buttons.
#include <string_view>
#include <vector>

#include "framework/enumeration/LevelType.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/routine/Routines.h"

namespace Reusable::UI {

class LevelCanvasManager : public platform::Component {
  SKILLET_COMPONENT(LevelCanvasManager)
 public:
  /// Stored key: 0 = the start canvas has not been shown in this run of the application, -1 = it has.
  static constexpr std::string_view kDisplayStartCanvasKey = "displayStartCanvas";

  platform::ObjectRef inGameCanvas;                     ///< shown while playing
  platform::ObjectRef levelStartCanvas;                 ///< shown once per application run
  std::vector<platform::ObjectRef> levelWinCanvasList;  ///< one is picked at random each time
  platform::ObjectRef levelFailedCanvas;
  float particleDelay = 1.f;   ///< seconds: first wait of the victory sequence
  float endScreenDelay = 1.f;  ///< seconds: second wait of the victory sequence, only wait of the defeat one
  platform::SoundRef victorySound;  ///< played when the win canvas comes up
  platform::SoundRef defeatSound;   ///< played when the fail canvas comes up
  platform::SoundRef resultMusic;   ///< the calm loop under the win or fail panel, from its jingle's end on

  /// Called once when the application starts, before its first scene: the start canvas shows once per launch,
  /// whatever ended the last one (a phone kills an app far more often than it lets it quit).
  static void ResetForNewLaunch(platform::PrefsStore& prefs);

  void awake() override;
  void onDestroy() override;
  void onApplicationQuit() override;

  /// Reloads the active scene by its build index (the retry button).
  void RestartLevel();
  /// Loads the scene of the level the save system now points at (the next button).
  void LoadNextLevel();

 private:
  void HideAllCanvas();
  void DisplayStartCanvas();
  void DisplayVictoryCanvas(Enumeration::LevelType t);
  void DisplayDefeatCanvas();
  /// A uniformly random win canvas; nullptr when the list is empty.
  platform::SceneObject* GetRandomWinCanvas();

  platform::Routine VictorySequence();
  platform::Routine DefeatSequence();
  /// Plays a panel's jingle, then the results loop from the jingle's end.
  platform::Routine JingleThenResultMusic(platform::SoundRef jingle);

  /// The waits of the two sequences, fixed when the canvas controller is created.
  platform::WaitSeconds particleWait_{1.f};
  platform::WaitSeconds endScreenWait_{1.f};
};

}  // namespace Reusable::UI
