/*
 * Drives the level's screens from the game-flow events. On awake a stored flag decides whether the
 * start canvas or the in-game canvas comes up, and the handlers are hooked to the GameFlowActions
 * hub, which must exist by then. Created and started events bring the in-game canvas forward;
 * completed and failed events each start a routine that waits, swaps the panels, pulses the
 * haptics and passes on to a shared jingle-and-music routine. The flag lives in the framework
 * prefs, so it carries over from one level scene to the next.
 */
#include "framework/ui/LevelCanvasManager.h"

#include <string>

#include "framework/actions/GameFlowActions.h"
#include "framework/managers/LevelLoader.h"
#include "framework/save/FrameworkPrefs.h"
#include "framework/singleton/Haptic.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"

namespace Reusable::UI {

namespace {
// The handle is resolved at each call and a null result is skipped, so a scene may leave any
// canvas unassigned.
void setShown(const platform::ObjectRef& panel, bool shown) {
  if (platform::SceneObject* o = panel.get()) o->setActive(shown);
}
// Takes the raw pointer GetRandomWinCanvas returns, which is null for an empty win list; the call
// then does nothing.
void setShown(platform::SceneObject* panel, bool shown) {
  if (panel) panel->setActive(shown);
}
}  // namespace

const platform::TypeInfo& LevelCanvasManager::staticType() {
  // Built on the first call and kept for all later ones. The op names are what the panels' buttons
  // can be bound to, so renaming one means updating its users.
  static const platform::TypeInfo info = platform::TypeBuilder<LevelCanvasManager>("LevelCanvasManager")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(LevelCanvasManager, inGameCanvas)
                                             .SKILLET_FIELD(LevelCanvasManager, levelStartCanvas)
                                             .SKILLET_FIELD(LevelCanvasManager, levelWinCanvasList)
                                             .SKILLET_FIELD(LevelCanvasManager, levelFailedCanvas)
                                             .SKILLET_FIELD(LevelCanvasManager, particleDelay)
                                             .SKILLET_FIELD(LevelCanvasManager, endScreenDelay)
                                             .SKILLET_FIELD(LevelCanvasManager, victorySound)
                                             .SKILLET_FIELD(LevelCanvasManager, defeatSound)
                                             .SKILLET_FIELD(LevelCanvasManager, resultMusic)
                                             .op("RestartLevel", &LevelCanvasManager::RestartLevel)
                                             .op("LoadNextLevel", &LevelCanvasManager::LoadNextLevel)
                                             .build();
  return info;
}

// Changes the value without calling save, so writing it to storage is left to a later save of that
// store, such as the one in awake.
void LevelCanvasManager::ResetForNewLaunch(platform::PrefsStore& prefs) {
  prefs.setInt(kDisplayStartCanvasKey, 0);
}

void LevelCanvasManager::awake() {
  platform::PrefsStore& prefs = Save::frameworkPrefs();
  // A missing key reads as 0 and counts as a fresh run. The first level scene reads 0, shows the
  // start canvas and stores -1; the next one reads -1 and goes straight to the in-game canvas.
  if (prefs.getInt(kDisplayStartCanvasKey, 0) != 0) {
    setShown(levelStartCanvas, false);
    setShown(inGameCanvas, true);
  } else {
    // First level scene of this run of the application; the in-game canvas keeps its authored state.
    setShown(levelStartCanvas, true);
    prefs.setInt(kDisplayStartCanvasKey, -1);
    prefs.save();
  }

  // Both waits are built once here, so changing the delays after awake has no effect on the
  // sequences. With the defaults of 1 second each, the win canvas comes after 2 seconds and the
  // fail canvas after 1.
  particleWait_ = platform::wait(particleDelay);
  endScreenWait_ = platform::wait(endScreenDelay);

  if (Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance()) {
    hub->onLevelCreated.add<&LevelCanvasManager::HideAllCanvas>(*this);
    hub->onLevelStarted.add<&LevelCanvasManager::HideAllCanvas>(*this);
    hub->onLevelCompleted.add<&LevelCanvasManager::DisplayVictoryCanvas>(*this);
    hub->onLevelFailed.add<&LevelCanvasManager::DisplayDefeatCanvas>(*this);
  } else {
    platform::log::error("LevelCanvasManager on '" + object().path() +
                         "': no GameFlowActions in the scene (it must be created first); the canvases will "
                         "not follow the level");
  }

  // Runs after either branch above because it touches only the result canvases and leaves the
  // choice of start or in-game canvas alone.
  DisplayStartCanvas();
}

void LevelCanvasManager::onDestroy() {
  // The hub is looked up again because it may already be gone when the scene is torn down. Each
  // remove must name the same event and method as its add in awake, so change the two lists
  // together.
  Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance();
  if (!hub) return;
  hub->onLevelCreated.remove<&LevelCanvasManager::HideAllCanvas>(*this);
  hub->onLevelStarted.remove<&LevelCanvasManager::HideAllCanvas>(*this);
  hub->onLevelCompleted.remove<&LevelCanvasManager::DisplayVictoryCanvas>(*this);
  hub->onLevelFailed.remove<&LevelCanvasManager::DisplayDefeatCanvas>(*this);
}

void LevelCanvasManager::onApplicationQuit() {
  // The next run of the application shows the start canvas again.
  platform::PrefsStore& prefs = Save::frameworkPrefs();
  prefs.setInt(kDisplayStartCanvasKey, 0);
  prefs.save();
}

// Despite its name this switches the in-game canvas on. It serves both the created and the started
// event, so the start canvas goes away at whichever comes first.
void LevelCanvasManager::HideAllCanvas() {
  setShown(levelStartCanvas, false);
  setShown(levelFailedCanvas, false);
  setShown(GetRandomWinCanvas(), false);
  setShown(inGameCanvas, true);
}

void LevelCanvasManager::DisplayStartCanvas() {
  setShown(levelFailedCanvas, false);
  setShown(GetRandomWinCanvas(), false);
}

void LevelCanvasManager::DisplayVictoryCanvas(Enumeration::LevelType) {
  platform::startRoutine(*this, VictorySequence());
}

void LevelCanvasManager::DisplayDefeatCanvas() {
  platform::startRoutine(*this, DefeatSequence());
}

platform::SceneObject* LevelCanvasManager::GetRandomWinCanvas() {
  // An empty list has no valid index to draw, so it is caught before the random call.
  if (levelWinCanvasList.empty()) return nullptr;
  const int n = static_cast<int>(levelWinCanvasList.size());
  const int i = object().engine().random().range(0, n);
  return levelWinCanvasList[static_cast<std::size_t>(i)].get();
}

platform::Routine LevelCanvasManager::VictorySequence() {
  // The two waits run one after the other, so the delays add up, and no panel changes until both
  // are over.
  co_await particleWait_;
  co_await endScreenWait_;
  setShown(levelStartCanvas, false);
  setShown(levelFailedCanvas, false);
  setShown(GetRandomWinCanvas(), true);
  setShown(inGameCanvas, false);
  if (Singleton::Haptic* haptic = Singleton::Haptic::Instance()) haptic->Success();
  co_await JingleThenResultMusic(victorySound);
}

platform::Routine LevelCanvasManager::DefeatSequence() {
  // Skips particleWait_, so a defeat shows its panel sooner than a victory by particleDelay
  // seconds.
  co_await endScreenWait_;
  setShown(levelStartCanvas, false);
  setShown(levelFailedCanvas, true);
  setShown(GetRandomWinCanvas(), false);
  setShown(inGameCanvas, false);
  if (Singleton::Haptic* haptic = Singleton::Haptic::Instance()) haptic->Failure();
  co_await JingleThenResultMusic(defeatSound);
}

platform::Routine LevelCanvasManager::JingleThenResultMusic(platform::SoundRef jingle) {
  platform::Audio& audio = platform::Services::get().audio();
  audio.play(jingle);
  // With no results loop set there is nothing to wait for, and the routine ends while the jingle
  // plays on.
  if (resultMusic.empty()) co_return;
  // The run's loop stopped with the level; the jingle plays alone, then the calm loop carries the panel.
  co_await platform::wait(static_cast<float>(audio.soundSeconds(jingle)));
  audio.playMusic(resultMusic);
}

void LevelCanvasManager::RestartLevel() {
  platform::SceneManager& scenes = platform::SceneManager::get();
  const int index = scenes.activeSceneBuildIndex();
  // A negative index means the active scene has no place in the build list, so it must not reach
  // loadScene.
  if (index < 0) {
    platform::log::error(
        "LevelCanvasManager on '" + object().path() + "': the active scene '" + scenes.activeSceneName() +
        "' is not in the build list, so it cannot be restarted by build index; the scene stays");
    return;
  }
  scenes.loadScene(index);
}

void LevelCanvasManager::LoadNextLevel() {
  Managers::LevelLoader* loader = Managers::LevelLoader::Instance();
  if (!loader) {
    platform::log::error(
        "LevelCanvasManager on '" + object().path() +
        "': no LevelLoader in the scene, so the next level cannot be loaded; the scene stays");
    return;
  }
  // The level is not advanced here; the loader works from the save, which must already point at
  // the next level.
  loader->LoadSaveFile();
}

}  // namespace Reusable::UI
