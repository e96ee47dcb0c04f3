#include "app/PlayWindow.h"

// Built only with the window backend (SKILLET_BACKEND=ON); main() calls it then.
#ifdef SKILLET_HAS_BACKEND

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/GameSession.h"
#include "app/Recording.h"
#include "platform/core/Log.h"
#include "platform/sdl/Graphics.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/PlayLoop.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/services/Services.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/TextLabel.h"

// Called by the page (web/page.js): hidden or closing, and shown again; and by whoever drives the page
// (the browser tests), to find what is on the screen.
extern "C" void skillet_web_pause();
extern "C" void skillet_web_resume();
extern "C" const char* skillet_web_locate(const char* path);
extern "C" const char* skillet_web_state();
#endif

namespace app {

namespace {
double secondsNow() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

/// Everything a game in a window holds while it plays.
struct WindowGame {
  Options options;
  GameSession session;
  std::unique_ptr<platform::sdl::PlayLoop> loop;
};

/// Opens the content, the window, sound and haptics and starts the game; 0 when it plays, else the exit code.
int openWindowGame(WindowGame& g, platform::sdl::WindowOptions wo) {
  Options& o = g.options;
  if (o.dataDir.empty()) {
    // The platform's own folder for the player's progress (~/.local/share/Skillet/SkilletSprint here).
    if (char* pref = SDL_GetPrefPath("Skillet", "SkilletSprint")) {
      o.dataDir = pref;
      SDL_free(pref);
    }
  }
  platform::Engine& engine = g.session.engine();
  std::string error;
  int code = 0;
  if (!g.session.openContent(o, error, code)) {  // its scenes are read while the window opens
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return code;
  }
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  auto& graphics = platform::sdl::Graphics::of(engine);
  if (!graphics.open(wo, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  graphics.syncScreenSize();
  if (!o.recordFile.empty() && !beginRecording(engine, o, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 2;
  }
  // Sound on the device's mixer (the game stays silent, with a message, when it cannot open); pulses on
  // the vibrator when there is one.
  platform::Services& services = platform::Services::of(engine);
  auto mixer = std::make_unique<platform::sdl::MixerAudio>();
  if (mixer->open(error))
    services.setAudio(std::move(mixer));
  else
    platform::log::warning("audio: " + error + "; the game plays without sound");
  auto haptics = std::make_unique<platform::sdl::SdlHaptics>();
  if (haptics->open()) services.setHaptics(std::move(haptics));
  if (!g.session.start(o, error, code)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return code;
  }
  g.loop = std::make_unique<platform::sdl::PlayLoop>(engine, graphics);
  if (g.options.maxFrameRate) g.loop->setMaxFrameRate(*g.options.maxFrameRate);
  if (!o.recordFile.empty())
    g.loop->setLifecycleListener([&engine](const char* what) { markRecording(engine, what); });
  return 0;
}

void printFirstFrame() {
  // The time the first picture reached the screen, for whoever started the game to subtract from its own.
  const auto presented = std::chrono::steady_clock::now().time_since_epoch();
  std::printf(
      "first_frame_presented_ns %lld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(presented).count()));
  std::fflush(stdout);
}
}  // namespace

#ifndef __EMSCRIPTEN__

namespace {
/// Quits the game and closes the window; the exit code.
int closeWindowGame(WindowGame& g) {
  platform::Engine& engine = g.session.engine();
  g.session.quit();
  platform::sdl::Graphics::of(engine).close();
  std::string error;
  if (!endRecording(engine, error)) {
    std::fprintf(stderr, "error: %s: %s\n", g.options.recordFile.c_str(), error.c_str());
    return 1;
  }
  return g.session.errorCount() > 0 ? 1 : 0;
}

}  // namespace

// The desktop's frame driver: a loop that sleeps out each frame's budget.
int playInWindow(const Options& options) {
  auto game = std::make_unique<WindowGame>();
  WindowGame& g = *game;
  g.options = options;
  if (const int code = openWindowGame(g, platform::sdl::WindowOptions())) return code;
  platform::sdl::PlayLoop& loop = *g.loop;
  auto& graphics = platform::sdl::Graphics::of(g.session.engine());
  bool running = true;
  while (running) {
    double now = secondsNow();
    if (loop.paused()) {
      // Nothing moves while away: sleep until the system has news for us.
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, 250) && !loop.handleEvent(e, secondsNow())) break;
      now = secondsNow();
    }
    running = loop.pollEvents(now);
    if (!running) break;
    const double start = secondsNow();
    loop.frame(start);
    if (g.options.firstFrameProbe && graphics.isOpen()) {
      printFirstFrame();
      break;
    }
    const double budget = loop.frameBudget(start);
    const double spent = secondsNow() - start;
    if (budget > spent) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
  }
  return closeWindowGame(g);
}

#else  // __EMSCRIPTEN__

// The browser's frame driver: the page's frame callback runs one frame at a time and main() returns
// at once; the game lives until the page goes. The page (web/pre.js) mounts the data folder on
// IndexedDB and loads it before main() runs. The store's files are written through to IndexedDB
// whenever a commit the game waits for is done (a completed level, a purchase: before the game goes
// on), when a frame sees that the store's writer finished a commit of its own, and at once when the
// page is hidden or closed.
namespace {

struct WebGame {
  WindowGame game;
  platform::PrefsStore::WriterProgress written;  // the writer's progress at the last write-through
  double lastFrame = -1.0;
  bool firstFrameShown = false;
};
WebGame* web = nullptr;  // made once, lives as long as the page

void writeThrough() {
  EM_ASM({ Module.skilletWriteThrough(); });
}

platform::PrefsStore& storeOf(WebGame& w) {
  return platform::Prefs::of(w.game.session.engine()).store();
}

/// Writes the store through when its writer finished a commit since the last write-through.
void writeThroughIfCommitted(WebGame& w) {
  const platform::PrefsStore::WriterProgress now = storeOf(w).writerProgress();
  if (now == w.written) return;
  w.written = now;
  writeThrough();
}

void webFrame(void*) {
  WebGame& w = *web;
  platform::sdl::PlayLoop& loop = *w.game.loop;
  const double now = secondsNow();
  loop.pollEvents(now);  // a page cannot quit: the browser closes it (a quit request only commits)
  if (!loop.paused()) {
    // The frame callback comes at the display's rate; frames are skipped to keep the game's own budget
    // (30 a second outside a run), with a little slack for the callback's jitter.
    const double budget = loop.frameBudget(now);
    if (w.lastFrame < 0.0 || now - w.lastFrame >= budget - 0.004) {
      w.lastFrame = now;
      loop.frame(now);
      if (!w.firstFrameShown) {
        w.firstFrameShown = true;
        EM_ASM({
          if (Module.skilletFirstFrame) Module.skilletFirstFrame();
        });
        if (w.game.options.firstFrameProbe) printFirstFrame();
      }
    }
  }
  writeThroughIfCommitted(w);
}

}  // namespace

int playInWindow(const Options& options) {
  web = new WebGame();
  web->game.options = options;
  platform::sdl::WindowOptions wo;
  wo.warmUp = false;  // a WebGL context belongs to the page's thread: no thread can draw with it
  if (const int code = openWindowGame(web->game, wo)) {
    delete web;
    web = nullptr;
    return code;
  }
  // What opening the store made or moved aside is written at once; then after every commit.
  storeOf(*web).setCommitListener([] {
    web->written = storeOf(*web).writerProgress();
    writeThrough();
  });
  writeThrough();
  // The page is hidden or closing: the application pause, committed and written through before the
  // handler returns (the page may be gone right after). SDL's own events for it arrive only with the
  // next frame, which a hidden page does not get.
  SDL_AddEventWatch(
      [](void*, SDL_Event* e) {
        if (web && web->game.loop &&
            ((e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN) ||
             e->type == SDL_APP_TERMINATING)) {
          skillet_web_pause();
        }
        return 0;
      },
      nullptr);
  emscripten_set_main_loop_arg(webFrame, nullptr, 0, false);
  return 0;
}

#endif  // __EMSCRIPTEN__

}  // namespace app

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void skillet_web_pause() {
  if (!app::web || !app::web->game.loop) return;
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;  // pauses, commits the store and waits for the commit
  app::web->game.loop->handleEvent(e, app::secondsNow());  // its flush writes the store through
  app::writeThroughIfCommitted(*app::web);
}

extern "C" EMSCRIPTEN_KEEPALIVE void skillet_web_resume() {
  if (!app::web || !app::web->game.loop) return;
  SDL_Event e{};
  e.type = SDL_APP_DIDENTERFOREGROUND;  // with the next frame (the page draws again)
  SDL_PushEvent(&e);
}

/// Where the active screen-space object `path` is drawn, as JSON: its centre in the page's CSS pixels
/// from the top left, and the text of its label ("text", when it has one); "null" when no such object is
/// on a running canvas. A path "Toggle/State" names a child: the position is the first object's, the text
/// the child's. The tests tap the page where it says, as a player's finger would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skillet_web_locate(const char* path) {
  static std::string answer;
  answer = "null";
  if (!app::web || !app::web->game.loop || !path) return answer.c_str();
  const std::string_view full(path);
  const std::string_view name = full.substr(0, full.find('/'));
  platform::Engine& engine = app::web->game.session.engine();
  const platform::Input& input = platform::Input::of(engine);
  const platform::ScreenObjectLocator locate = input.screenObjectLocator();
  platform::Vec2 centre{0, 0};
  std::string whyNot;
  if (!locate || !locate(engine, name, centre, whyNot)) return answer.c_str();
  // Engine pixels (from the bottom left of the game's viewport) to the canvas's drawing buffer, then to
  // the page's CSS pixels.
  auto& graphics = platform::sdl::Graphics::of(engine);
  int drawW = 1, drawH = 1;
  graphics.platform().drawableSize(drawW, drawH);
  const platform::Rect vp = graphics.viewport();
  const double x = vp.x + centre.x / static_cast<double>(input.screenWidth()) * vp.width;
  const double yUp = vp.y + centre.y / static_cast<double>(input.screenHeight()) * vp.height;
  double cssW = drawW, cssH = drawH;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  nlohmann::json j;
  j["x"] = x * cssW / drawW;
  j["y"] = (drawH - yUp) * cssH / drawH;
  const platform::SceneObject* o = engine.find(name);
  if (o && name.size() < full.size()) o = o->findChild(full.substr(name.size() + 1));
  if (o)
    if (const auto* label = o->getComponent<platform::TextLabel>()) j["text"] = label->text;
  answer = j.dump();
  return answer.c_str();
}

/// The lifecycle as the page's driver sees it, as JSON: whether the game is paused and behind its "Tap to
/// continue" overlay, how often the lifecycle committed the store, whether the sound service is paused
/// and how many seconds of sound the device played, and the game's screen in pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skillet_web_state() {
  static std::string answer;
  answer = "null";
  if (!app::web || !app::web->game.loop) return answer.c_str();
  const platform::sdl::PlayLoop& loop = *app::web->game.loop;
  platform::Engine& engine = app::web->game.session.engine();
  const platform::Audio& audio = platform::Services::of(engine).audio();
  const platform::Input& input = platform::Input::of(engine);
  nlohmann::json j;
  j["paused"] = loop.paused();
  j["awaitingTap"] = loop.awaitingTap();
  j["savesOnPause"] = loop.savesOnPause();
  j["audioPaused"] = audio.paused();
  j["audioSeconds"] = audio.outputSeconds();
  j["screen"] = {input.screenWidth(), input.screenHeight()};
  answer = j.dump();
  return answer.c_str();
}
#endif

#endif  // SKILLET_HAS_BACKEND
