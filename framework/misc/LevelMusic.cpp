/*
 * Switches the scene's music by following the level events of GameFlowActions. start() subscribes
 * three handlers and asks for startMusic; the started event changes to runMusic, and completion or
 * failure stops the music. onDestroy() takes the handlers off again, so the hub keeps no call into
 * a destroyed component.
 */
#include "framework/misc/LevelMusic.h"

#include "framework/actions/GameFlowActions.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"

namespace Reusable::Misc {

const platform::TypeInfo& LevelMusic::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<LevelMusic>("LevelMusic")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(LevelMusic, startMusic)
                                             .SKILLET_FIELD(LevelMusic, runMusic)
                                             .build();
  return info;
}

void LevelMusic::start() {
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) {
    hub->onLevelStarted.add<&LevelMusic::LevelStarted>(*this);
    hub->onLevelCompleted.add<&LevelMusic::LevelCompleted>(*this);
    hub->onLevelFailed.add<&LevelMusic::LevelFailed>(*this);
    registered_ = true;
  } else {
    platform::log::warning("LevelMusic " + object().path() + ": no GameFlowActions in the scene; the run's music never starts");
  }
  // Placed after the hub check rather than inside it, so startMusic is requested even when no
  // level events will arrive.
  platform::Services::get().audio().playMusic(startMusic);
}

void LevelMusic::onDestroy() {
  if (!registered_) return;
  // Looked up again because the hub may have been destroyed before this component; Instance() then
  // returns nullptr and there is nothing to unsubscribe from.
  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) {
    hub->onLevelStarted.remove<&LevelMusic::LevelStarted>(*this);
    hub->onLevelCompleted.remove<&LevelMusic::LevelCompleted>(*this);
    hub->onLevelFailed.remove<&LevelMusic::LevelFailed>(*this);
  }
}

void LevelMusic::LevelStarted() { platform::Services::get().audio().playMusic(runMusic); }

void LevelMusic::LevelCompleted(Enumeration::LevelType type) {
  (void)type;
  platform::Services::get().audio().stopMusic();
}

void LevelMusic::LevelFailed() { platform::Services::get().audio().stopMusic(); }

}  // namespace Reusable::Misc
