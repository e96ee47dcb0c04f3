// What a frame costs in a real window: level 1 and a late level (level 20, from a store that says so)
// played by the autoplayer at a fixed 1/60 s, drawn the way the windowed game draws (Graphics::render
// into the window's surface, then the swap), on whatever video driver SDL picks or SDL_VIDEODRIVER names:
// `x11` under Xvfb gives the window path on Mesa's llvmpipe, `offscreen` the same calls on an EGL
// surface with no display. tools/window-frame-times starts an Xvfb and runs this on both.
//
//   window_bench [--size=WxH] [--every=N] [--level1 | --late]
//
// Method.
// - The window is WxH pixels (default 1080x1920, the phone's; the game's own default window is 540x960),
//   vsync off so the swap waits for nothing but the frame. The bench takes its input from the
//   autoplayer only; the window's events are drained and dropped.
// - The game plays the same whatever is drawn (same seed, fixed frame time). The frames of the final
//   service (and of the final game) are all drawn; the others every N-th (default 10), which keeps the
//   meshes and glyphs a real session would have made.
// - Frame time: the wall time of render + swap of one drawn frame, each waited for (glFinish), median per
//   moment; the swap's share apart (under x11 it hands the picture to the X server), the engine's step
//   apart too; and the processor time the bench's threads (the GL driver's among them)
//   spent on it, which a busy machine disturbs far less than the wall time. On llvmpipe it is the software
//   rasteriser's time, a proxy only: the renderer's counts (render_bench) are what carry over to a phone.
//   Under x11 the X server's share of the swap is in the wall time only.
//
// Summary lines: window_frame_ms_median_<moment>_<level> for the moments drawn, window_swap_ms_...,
// window_frame_cpu_ms_... and window_step_ms_...
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef SKILLET_HAS_BACKEND
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include "BuildContent.h"
#include "LevelPlay.h"
#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "platform/core/Log.h"
#include "platform/sdl/Graphics.h"
#endif

#ifdef SKILLET_HAS_BACKEND
namespace {

using bench::kMomentCount;
using bench::kMomentNames;

constexpr float kDt = 1.f / 60.f;
constexpr int kStartFrames = 300;
constexpr int kWinFrames = 120;
constexpr long kFrameLimit = 60 * 900;

struct MomentTimes {
  std::vector<double> frameMs, swapMs, cpuMs, stepMs;
};

struct Level {
  std::string name;
  int number = 1;
  MomentTimes moments[kMomentCount];
  std::string error;
};

double median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

/// Processor time of every thread of the process so far, in milliseconds.
double cpuMsNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void playLevel(Level& level, int width, int height, int every, std::string& driver) {
  const std::string data = bench::levelDataFolder("window", level.number);
  struct RemoveAfter {
    const std::string& path;
    ~RemoveAfter() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } removeAfter{data};  // after the session below has closed its store

  // The window (its size the engine's screen) and the session, as the windowed game has them.
  app::GameSession session;
  platform::Engine& engine = session.engine();
  platform::sdl::Graphics& graphics = platform::sdl::Graphics::of(engine);
  platform::sdl::WindowOptions wo;
  wo.width = width;
  wo.height = height;
  std::string error;
  if (!graphics.open(wo, error)) {
    level.error = error;
    return;
  }
  graphics.platform().setSwapInterval(0);
  int dw = 0, dh = 0;
  graphics.platform().drawableSize(dw, dh);
  if (dw != width || dh != height) {
    level.error = "the window's surface is " + std::to_string(dw) + "x" + std::to_string(dh) + ", not " +
                  std::to_string(width) + "x" + std::to_string(height) + " (is the display large enough?)";
    return;
  }
  driver = std::string(graphics.platform().videoDriver()) + ", " + graphics.platform().glVersion();
  graphics.syncScreenSize();
  app::Options options;
  options.command = app::Command::Play;
  options.dataDir = data;
  options.contentDir = bench::buildContent();
  options.seed = 1;
  int code = 0;
  if (!session.start(options, error, code)) {
    level.error = error;
    return;
  }

  app::Autoplayer* autoplayer = nullptr;
  bench::MomentTracker tracker;
  int startFrames = 0, winFrames = 0;
  for (long frame = 1; frame <= kFrameLimit; ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const auto s0 = std::chrono::steady_clock::now();
    session.step(kDt);
    const double stepMs = msSince(s0);
    const int m = tracker.next(engine, autoplayer && autoplayer->finished());
    if (m < 0) continue;
    if (!autoplayer && ++startFrames >= kStartFrames) {
      app::Autoplayer::Settings settings;
      settings.levels = 1;
      autoplayer = &app::Autoplayer::attach(engine, settings, nullptr);
    }
    if (autoplayer && !autoplayer->error().empty()) {
      level.error = autoplayer->error();
      break;
    }
    if (m == bench::kWin && ++winFrames > kWinFrames) break;
    const bool everyFrame = m == bench::kService || m == bench::kFinal;
    if (!everyFrame && frame % every != 0) continue;

    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpuMsNow();
    graphics.render();
    glFinish();
    const auto t1 = std::chrono::steady_clock::now();
    graphics.present();
    glFinish();
    level.moments[m].frameMs.push_back(msSince(t0));
    level.moments[m].swapMs.push_back(msSince(t1));
    level.moments[m].cpuMs.push_back(cpuMsNow() - c0);
    level.moments[m].stepMs.push_back(stepMs);
  }
  if (level.error.empty() && winFrames <= kWinFrames) level.error = "the level was not played through";
  session.quit();
  graphics.close();
}

}  // namespace
#endif

int main(int argc, char** argv) {
  platform::log::setEchoToStderr(false);
  int width = 1080, height = 1920, every = 10;
  bool lateOnly = false, firstOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--size=", 7) == 0 && std::sscanf(argv[i] + 7, "%dx%d", &width, &height) == 2 &&
        width >= 64 && height >= 64)
      continue;
    if (std::strncmp(argv[i], "--every=", 8) == 0)
      every = std::max(1, std::atoi(argv[i] + 8));
    else if (std::strcmp(argv[i], "--level1") == 0)
      firstOnly = true;
    else if (std::strcmp(argv[i], "--late") == 0)
      lateOnly = true;
    else {
      std::fprintf(stderr, "usage: window_bench [--size=WxH] [--every=N] [--level1 | --late]\n");
      return 2;
    }
  }
#ifndef SKILLET_HAS_BACKEND
  (void)width, (void)height, (void)every, (void)lateOnly, (void)firstOnly;
  std::printf("window_bench: built without the GL backend; no window to draw in\n");
  return 0;
#else
  std::vector<Level> levels;
  if (!lateOnly) levels.push_back({"level1", 1, {}, {}});
  if (!firstOnly) levels.push_back({"level20", 20, {}, {}});
  std::string driver;
  for (Level& l : levels) {
    playLevel(l, width, height, every, driver);
    if (!l.error.empty()) {
      std::fprintf(stderr, "error: %s: %s\n", l.name.c_str(), l.error.c_str());
      return 1;
    }
  }
  std::printf("window %dx%d on %s\n", width, height, driver.c_str());
  std::printf("  %-8s %-8s %6s %9s %9s %9s %9s\n", "level", "moment", "frames", "frame ms", "swap ms",
              "cpu ms", "step ms");
  for (const Level& l : levels)
    for (int m = 0; m < kMomentCount; ++m) {
      const MomentTimes& t = l.moments[m];
      std::printf("  %-8s %-8s %6zu %9.1f %9.1f %9.1f %9.2f\n", l.name.c_str(), kMomentNames[m],
                  t.frameMs.size(), median(t.frameMs), median(t.swapMs), median(t.cpuMs), median(t.stepMs));
    }
  std::printf("\n");
  for (const Level& l : levels)
    for (int m = 0; m < kMomentCount; ++m) {
      const MomentTimes& t = l.moments[m];
      if (t.frameMs.empty()) continue;
      const char *moment = kMomentNames[m], *name = l.name.c_str();
      std::printf("window_frame_ms_median_%s_%s %.1f\n", moment, name, median(t.frameMs));
      std::printf("window_swap_ms_median_%s_%s %.1f\n", moment, name, median(t.swapMs));
      std::printf("window_frame_cpu_ms_median_%s_%s %.1f\n", moment, name, median(t.cpuMs));
      std::printf("window_step_ms_median_%s_%s %.2f\n", moment, name, median(t.stepMs));
    }
  return 0;
#endif
}
