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

namespace app {

namespace {
double secondsNow() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

int playInWindow(const Options& options) {
  Options o = options;
  if (o.dataDir.empty()) {
    // The platform's own folder for the player's progress (~/.local/share/Skillet/SkilletSprint here).
    if (char* pref = SDL_GetPrefPath("Skillet", "SkilletSprint")) {
      o.dataDir = pref;
      SDL_free(pref);
    }
  }
  GameSession session;
  platform::Engine& engine = session.engine();
  std::string error;
  int code = 0;
  if (!session.openContent(o, error, code)) {  // its scenes are read while the window opens
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return code;
  }
  platform::sdl::WindowOptions wo;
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
  if (!session.start(o, error, code)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return code;
  }
  platform::sdl::PlayLoop loop(engine, graphics);
  if (!o.recordFile.empty())
    loop.setLifecycleListener([&engine](const char* what) { markRecording(engine, what); });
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
    if (o.firstFrameProbe && graphics.isOpen()) {
      // The time the first picture reached the screen, for whoever started the game to subtract from its own.
      const auto presented = std::chrono::steady_clock::now().time_since_epoch();
      std::printf(
          "first_frame_presented_ns %lld\n",
          static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(presented).count()));
      std::fflush(stdout);
      break;
    }
    const double budget = loop.frameBudget(start);
    const double spent = secondsNow() - start;
    if (budget > spent) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
  }
  session.quit();
  graphics.close();
  if (!endRecording(engine, error)) {
    std::fprintf(stderr, "error: %s: %s\n", o.recordFile.c_str(), error.c_str());
    return 1;
  }
  return session.errorCount() > 0 ? 1 : 0;
}

}  // namespace app

#endif  // SKILLET_HAS_BACKEND
