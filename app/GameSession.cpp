#include "app/GameSession.h"

#include <filesystem>

#include "app/PrefsCommand.h"
#include "framework/Registration.h"
#include "framework/ui/LevelCanvasManager.h"
#include "game/Registration.h"
#include "platform/content/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderWorld.h"
#include "platform/routine/Routines.h"
#include "platform/services/Services.h"
#include "platform/services/Trace.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/PointerDispatch.h"
#include "platform/ui/RegisterUi.h"

namespace app {

void registerAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::registerPhysicsComponents();
  platform::registerUiComponents();
  platform::registerRenderComponents();
  Reusable::registerFrameworkTypes();
  registerGameTypes();
}

std::string bundledContentDir() {
#ifdef SKILLET_CONTENT_DIR
  return SKILLET_CONTENT_DIR;
#else
  return "content";
#endif
}

GameSession::GameSession() : engine_(std::make_unique<platform::Engine>()) {
  registerAllTypes();
  platform::Engine& e = *engine_;
  // Every system of the game, made up front; their order inside each stage is SystemOrder's table.
  platform::Input::of(e);
  platform::PointerDispatch::of(e);
  platform::Physics::of(e);
  platform::Routines::of(e);
  platform::Tweens::of(e);
  platform::CameraBrain::of(e);
  platform::RenderWorld::of(e);
  platform::MaterialLibrary::of(e);
  platform::Services::of(e);
  platform::Trace::of(e);
  platform::Prefs::of(e);
  platform::SceneManager::of(e);
}

GameSession::~GameSession() {
  quit();
  engine_.reset();
}

bool GameSession::start(const Options& o, std::string& error, int& exitCode) {
  platform::Engine& e = *engine_;
  e.random().seed(o.seed);
  if (!o.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (!platform::Services::of(e).dataFolder().set(o.dataDir)) {
      error = "cannot use the data folder '" + o.dataDir + "'";
      exitCode = 2;
      return false;
    }
    platform::Prefs::of(e).open(prefsPathIn(o.dataDir));
  }
  Reusable::UI::LevelCanvasManager::ResetForNewLaunch(platform::Prefs::of(e).store());
  if (!o.traceFile.empty() && !platform::Trace::of(e).open(o.traceFile)) {
    error = "cannot write the trace file '" + o.traceFile + "'";
    exitCode = 2;
    return false;
  }
  platform::SceneManager::of(e).setOnSceneLoaded([](const std::string& name, int index) {
    platform::Trace::write("scene", "\"name\":\"" + name + "\",\"index\":" + std::to_string(index));
  });
  const std::string content = o.contentDir.empty() ? bundledContentDir() : o.contentDir;
  auto& scenes = platform::SceneManager::of(e);
  if (!scenes.setContentFolder(content)) {
    error = "cannot read the content folder '" + content + "' (its scenes.json build list)";
    exitCode = 1;
    return false;
  }
  const std::string materials = (std::filesystem::path(content) / "materials.json").string();
  if (std::filesystem::exists(materials)) platform::MaterialLibrary::of(e).loadFromFile(materials);
  bool loaded = o.scene.empty() ? scenes.loadSceneNow(0) : scenes.loadSceneNow(o.scene);
  if (!loaded) {
    error = o.scene.empty() ? "the first scene of the build list could not be loaded"
                            : "the scene '" + o.scene + "' could not be loaded";
    exitCode = 1;
    return false;
  }
  return true;
}

void GameSession::quit() {
  if (quitDone_ || !engine_) return;
  quitDone_ = true;
  engine_->applicationQuit();
  platform::Prefs::of(*engine_).store().flush();
}

}  // namespace app
