/*
 * Pauses and resumes a run by stopping the game clock, holding the music and showing the panel.
 * Hub events set running_, which decides whether Pause is accepted, while paused_ makes sure that
 * each stop is matched by one release. Both the end of a level and the destruction of the
 * component go through Resume, so neither leaves the clock stopped.
 */
#include "framework/ui/PauseMenu.h"

#include "framework/actions/GameFlowActions.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"

namespace Reusable::UI {

const platform::TypeInfo& PauseMenu::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<PauseMenu>("PauseMenu")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(PauseMenu, pauseButton)
                                             .SKILLET_FIELD(PauseMenu, panel)
                                             .op("Pause", &PauseMenu::Pause)
                                             .op("Resume", &PauseMenu::Resume)
                                             .build();
  return info;
}

void PauseMenu::awake() {
  // Both flags start false, so the button and panel are hidden to match, whatever state the scene
  // gave them.
  setButtonShown(false);
  if (platform::SceneObject* p = panel.get()) p->setActive(false);
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) {
    hub->onLevelStarted.add<&PauseMenu::LevelStarted>(*this);
    hub->onLevelCompleted.add<&PauseMenu::LevelCompleted>(*this);
    hub->onLevelFailed.add<&PauseMenu::LevelFailed>(*this);
    registered_ = true;
  } else {
    platform::log::warning(
        "PauseMenu " + object().path() +
        ": no GameFlowActions in the scene (it must be created first); the pause button never shows");
  }
}

void PauseMenu::onDestroy() {
  // Comes before the registered_ check so that the clock and music are released even if no hub was
  // found.
  Resume();
  if (!registered_) return;
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) {
    hub->onLevelStarted.remove<&PauseMenu::LevelStarted>(*this);
    hub->onLevelCompleted.remove<&PauseMenu::LevelCompleted>(*this);
    hub->onLevelFailed.remove<&PauseMenu::LevelFailed>(*this);
  }
}

void PauseMenu::setButtonShown(bool shown) {
  if (platform::SceneObject* b = pauseButton.get()) b->setActive(shown);
}

void PauseMenu::LevelStarted() {
  running_ = true;
  setButtonShown(true);
}

void PauseMenu::LevelCompleted(Enumeration::LevelType) {
  LevelOver();
}
void PauseMenu::LevelFailed() {
  LevelOver();
}

void PauseMenu::LevelOver() {
  // Cleared before Resume so that a later Pause call is refused once the level is over.
  running_ = false;
  setButtonShown(false);
  Resume();
}

void PauseMenu::Pause() {
  // A second press while paused, or one outside a run, changes nothing.
  if (paused_ || !running_) return;
  paused_ = true;
  object().engine().setGameClockStopped(true);
  platform::Services::get().audio().holdMusic(true);
  if (platform::SceneObject* p = panel.get())
    p->setActive(true);
  else
    platform::log::warning("PauseMenu " + object().path() +
                           ": no panel to open; the game is paused without one");
}

void PauseMenu::Resume() {
  // Callers need not check the state first: when not paused, this leaves the clock and music
  // untouched.
  if (!paused_) return;
  paused_ = false;
  if (platform::SceneObject* p = panel.get()) p->setActive(false);
  object().engine().setGameClockStopped(false);
  platform::Services::get().audio().holdMusic(false);
}

}  // namespace Reusable::UI
