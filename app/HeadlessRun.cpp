#include "app/HeadlessRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "app/Recording.h"
#include "platform/content/SceneManager.h"
#include "platform/input/InputScript.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/services/Services.h"
#include "platform/services/Trace.h"
#ifdef SKILLET_HAS_BACKEND
#include "platform/sdl/Graphics.h"
#include "platform/sdl/MixerAudio.h"
#endif

namespace app {

namespace {
/// Holds a headless run on the real mixer to the mixer's clock: frame f waits until the device has played
/// f frame times since the run began, so a sound started at game time t lies at about t seconds into
/// the output (one mixed buffer, ~23 ms, at most behind). A device whose clock stops for two seconds is
/// no longer waited for.
class OutputClockPacer {
 public:
  explicit OutputClockPacer(const platform::Audio& audio) : audio_(audio), origin_(audio.outputSeconds()) {}
  void waitFor(double gameTime) {
    if (gaveUp_) return;
    double last = audio_.outputSeconds();
    auto lastMove = std::chrono::steady_clock::now();
    while (audio_.outputSeconds() - origin_ < gameTime) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const double now = audio_.outputSeconds();
      if (now != last) {
        last = now;
        lastMove = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - lastMove > std::chrono::seconds(2)) {
        platform::log::warning("audio: the output device stopped playing; the run no longer follows its clock");
        gaveUp_ = true;
        return;
      }
    }
  }

 private:
  const platform::Audio& audio_;
  double origin_;
  bool gaveUp_ = false;
};
}  // namespace

void takeScreenshot(const ScreenshotRequest& s) {
  platform::Camera* cam = platform::Camera::main();
  if (!cam) {
    platform::log::error("screenshot at frame " + std::to_string(s.frame) + ": the scene has no camera");
    return;
  }
  platform::PixelImage img = platform::captureCamera(*cam, s.width, s.height);
  if (!platform::writePng(img, s.file)) platform::log::error("screenshot: cannot write '" + s.file + "'");
}

int runHeadless(const Options& o) {
  if (!o.replayFile.empty()) return runReplay(o);
  platform::InputScript script;
  if (!o.inputFile.empty()) {
    std::string err;
    if (!platform::loadInputScript(o.inputFile, script, err)) {
      std::fprintf(stderr, "error: argument --input: %s\n", err.c_str());
      return 2;
    }
  }
  GameSession session;
  std::string error;
  int code = 0;
  if (o.mixerAudio) {
#ifdef SKILLET_HAS_BACKEND
    auto mixer = std::make_unique<platform::sdl::MixerAudio>();
    if (!mixer->open(error)) {
      std::fprintf(stderr, "error: argument --audio mixer: %s\n", error.c_str());
      return 1;
    }
    platform::Services::of(session.engine()).setAudio(std::move(mixer));
#else
    std::fprintf(stderr, "error: argument --audio mixer: this build has no audio backend (SKILLET_BACKEND=OFF)\n");
    return 2;
#endif
  }
  if (!session.start(o, error, code)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return code;
  }
  if (!script.events.empty()) platform::ScriptedInput::play(session.engine(), script);
  // Screenshots (--screenshot, or the screenshot key Escape pressed by the script) are drawn by the GL renderer
  // in a context of SDL's offscreen driver (no display needed). Without one there is nothing to draw:
  // the screenshot key then says so instead of writing pictures of the clear colour.
  bool scriptTakesScreenshots = false;  // Escape is the screenshot key
  for (const auto& ev : script.events)
    scriptTakesScreenshots = scriptTakesScreenshots || (ev.verb == platform::ScriptVerb::Key && ev.name == "Escape");
  bool canCapture = false;
#ifdef SKILLET_HAS_BACKEND
  if (!o.screenshots.empty() || scriptTakesScreenshots) canCapture = platform::sdl::installHeadlessCapture(session.engine());
#endif
  if (!canCapture)
    platform::Capture::of(session.engine())
        .setNothingToCapture("this headless run has no renderer (no OpenGL ES context could be made)");

  Autoplayer* autoplayer = nullptr;
  if (o.autoplay) {
    Autoplayer::Settings settings;
    settings.levels = o.levels.value_or(1);
    autoplayer = &Autoplayer::attach(session.engine(), settings, [](const LevelReport& r) {
      std::printf("%s\n", levelReportJson(r).c_str());
      std::fflush(stdout);
    });
  }

  long long frames;
  if (autoplayer && !o.frames) {
    frames = std::numeric_limits<long long>::max();  // the autoplayer says when it is done
  } else if (o.frames) {
    frames = *o.frames;
  } else if (!script.events.empty()) {
    frames = static_cast<long long>(std::ceil((script.events.back().time + kScriptTailSeconds) / o.dt));
  } else {
    frames = static_cast<long long>(std::ceil(10.0 / o.dt));
  }
  long long lastFrame = 0;
  std::optional<OutputClockPacer> pacer;
  if (o.mixerAudio) pacer.emplace(platform::Services::of(session.engine()).audio());
  for (long long f = 1; f <= frames && !(autoplayer && autoplayer->finished()); ++f) {
    if (pacer) pacer->waitFor(static_cast<double>(f) * o.dt);
    session.step(o.dt);
    lastFrame = f;
    for (const ScreenshotRequest& s : o.screenshots)
      if (s.frame == f) takeScreenshot(s);
  }
  session.quit();
  for (const ScreenshotRequest& s : o.screenshots)
    if (s.frame > lastFrame)
      platform::log::error("screenshot at frame " + std::to_string(s.frame) + " ('" + s.file +
                           "') was not taken: the run ended at frame " + std::to_string(lastFrame));
  if (autoplayer && !autoplayer->error().empty()) {
    std::fprintf(stderr, "error: %s\n", autoplayer->error().c_str());
    return 1;
  }
  if (autoplayer && !autoplayer->finished()) {
    std::fprintf(stderr, "error: autoplay: %d of %d levels completed within --frames %lld\n",
                 autoplayer->levelsCompleted(), o.levels.value_or(1), frames);
    return 1;
  }
  return session.errorCount() > 0 ? 1 : 0;
}

}  // namespace app
