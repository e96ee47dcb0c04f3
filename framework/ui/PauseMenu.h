#pragma once
// The game's own pause. The pause button in the run's top bar (shown from the first touch until the level
// is won or lost) calls Pause: the game's clock stops (the cook, the cooking, tweens, routines, delayed
// calls and trigger contacts all wait where they are, so nothing moves and nothing is paid), the music
// is held, and the pause panel opens with the settings switches, resume and restart. Resume lets all of
// it carry on from where it stood. A level that ends while paused (the developer key) closes the panel
// and lets the clock run, so its result screens come up. Leaving the scene (restart, next level) lets the
// clock and the music go, so the next scene starts running.
//
// The panel opens at once: its own opening could not animate on a stopped clock.
#include "framework/enumeration/LevelType.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace Reusable::UI {

class PauseMenu : public platform::Component {
  SKILLET_COMPONENT(PauseMenu)
 public:
  platform::ObjectRef pauseButton;  ///< shown while the run is under way
  platform::ObjectRef panel;        ///< the pause canvas (inactive until paused)

  void awake() override;
  void onDestroy() override;

  /// Stops the game's clock and opens the panel (the pause button). Nothing outside a run.
  void Pause();
  /// Closes the panel and lets the game carry on (the resume button; restart calls it first).
  void Resume();
  bool IsPaused() const { return paused_; }

 private:
  void LevelStarted();
  void LevelCompleted(Enumeration::LevelType type);
  void LevelFailed();
  void LevelOver();
  void setButtonShown(bool shown);

  bool running_ = false;  ///< between the first touch and the level's end: the button is up
  bool paused_ = false;
  bool registered_ = false;
};

}  // namespace Reusable::UI
