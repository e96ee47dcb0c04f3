#include "app/GameSession.h"

#include <filesystem>
#include <system_error>

#include "app/PrefsCommand.h"
#include "framework/Registration.h"
#include "framework/ui/LevelCanvasManager.h"
#include "game/Registration.h"
#include "platform/assets/Assets.h"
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
#ifdef SKILLET_HAS_BACKEND
#include "platform/sdl/RwFiles.h"
#endif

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

std::string bundledContentDir(const std::string& programPath) {
  // The folder the program runs from: SDL knows it; without the backend, the command's own path.
  std::string base;
#ifdef SKILLET_HAS_BACKEND
  base = platform::sdl::programFolder();
#endif
  if (base.empty() && programPath.find('/') != std::string::npos)
    base = std::filesystem::path(programPath).parent_path().string() + "/";
  // Next to the program (a build folder, a copied tree), then an installed tree's share folder.
  const char* const candidates[] = {"content", "content.pack", "../share/skillet-sprint/content.pack",
                                    "../share/skillet-sprint/content"};
  if (!base.empty()) {
    for (const char* c : candidates) {
      std::error_code ec;
      if (std::filesystem::exists(base + c, ec)) return base + c;
    }
  }
  // On a phone the archive is an APK asset, reached by this bare name through SDL's RWops.
  return "content.pack";
}

GameSession::GameSession() : engine_(std::make_unique<platform::Engine>()) {
  registerAllTypes();
  platform::Engine& e = *engine_;
  platform::Assets::of(e);  // the other systems and the backend read their assets through it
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
#ifdef SKILLET_HAS_BACKEND
  platform::sdl::useRwFiles(e);  // assets through SDL's RWops, as on the phone
#endif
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
    // One game at a time on a folder: a second one leaves it as it is.
    if (dataLock_.acquire(o.dataDir, error) == platform::FolderLock::Result::InUse) {
      exitCode = 1;
      return false;
    }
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
  if (!contentOpen_ && !openContent(o, error, exitCode)) return false;
  auto& scenes = platform::SceneManager::of(e);
  const platform::ContentFolder& folder = scenes.contentFolder();
  if (folder.exists("materials.json")) {
    std::string text, why;
    if (folder.readBytes("materials.json", text, why))
      platform::MaterialLibrary::of(e).load(text, "materials.json");
    else
      platform::log::error(why);
  }
  // Every sound and music loop, once, before the first scene can ask for one.
  if (folder.source()) platform::Services::of(e).audio().load(*folder.source());
  // A scene the content does not have is one line, not the loader's lines and this one.
  std::string why;
  if (!o.scene.empty() && (!platform::ContentFolder::isBareName(o.scene, &why) ||
                           !folder.exists("scenes/" + o.scene + ".json"))) {
    error = "argument --scene: the content has no scene '" + platform::ContentFolder::printable(o.scene) +
            "'" +
            (why.empty() ? " (no scenes/" + platform::ContentFolder::printable(o.scene) + ".json)"
                         : " (" + why + ")");
    exitCode = 1;
    return false;
  }
  bool loaded = o.scene.empty() ? scenes.loadSceneNow(0) : scenes.loadSceneNow(o.scene);
  if (!loaded) {
    error = o.scene.empty() ? "the first scene of the build list could not be loaded"
                            : "the scene '" + o.scene + "' could not be loaded";
    exitCode = 1;
    return false;
  }
  return true;
}

bool GameSession::openContent(const Options& o, std::string& error, int& exitCode) {
  platform::Engine& e = *engine_;
  const std::string content = o.contentDir.empty() ? bundledContentDir(o.programPath) : o.contentDir;
  auto& scenes = platform::SceneManager::of(e);
  if (!platform::Assets::of(e).openContent(content, error) ||  // a damaged archive: one line, exit 1
      !platform::SceneManager::checkCompactForms(*platform::Assets::of(e).content(), error)) {
    exitCode = 1;
    return false;
  }
  if (!scenes.useAssetsContent()) {
    error = "cannot read the content '" + content + "' (its scenes.json build list)";
    exitCode = 1;
    return false;
  }
  contentOpen_ = true;
  // Every scene is read and checked on threads of their own from now on, while the game opens its window,
  // loads its sounds and plays: a level change then only builds.
  scenes.readAhead();
  return true;
}

void GameSession::quit() {
  if (quitDone_ || !engine_) return;
  quitDone_ = true;
  engine_->applicationQuit();
  platform::Prefs::of(*engine_).store().flush();
  // A trace a full disk cut short is an error of the run, not a quiet empty file.
  platform::Trace::of(*engine_).checkWrites();
}

}  // namespace app
