// What the renderer asks of the GPU while the real game is played: level 1 and a late level (level 20,
// from a store that says so) played headless by the autoplayer at 1/60 s, every sampled frame drawn by
// the GL renderer at 1080x1920 into an off-screen framebuffer of SDL's offscreen driver (EGL; Mesa's
// llvmpipe here), with the renderer's own counts (RenderStats) per named moment:
//
//   start    the start screen, nobody touching it (the autoplayer is held back for 300 frames)
//   run      from the first press to the finish line, deposits left out
//   deposit  a plate being served during the run, and the money flying to the wallet
//   final    the final game: stacks in both pans, fork hands
//   service  after the final game: the meals served to the diners
//   board    the money stack rising before the score board (the money camera has taken over)
//   win      the win panel (300 frames after the level is completed)
//
// `--levels=K` plays K levels in one session from each start (the glyph atlas fills over a session).
// Each level of a session has the time the autoplayer gives a level (it gives up on one it cannot
// complete in that time, naming it); the bench stops a level that outlasts that only as a backstop.
//
// Method.
// - Every `--every N`-th frame (default 2) is drawn; every `--measure M`-th drawn frame (default 8) is
//   also drawn twice more counting fragments (opaque ones passing the depth test, then every fragment
//   written or blended, in screens of 1080x1920) and counts the mesh triangles not wholly outside the
//   view. The game plays the same whatever is drawn (same seed, fixed frame time).
// - Frame time: the wall time of a drawn frame that is not a measuring one, glFinish included, median per
//   moment. It is the software rasteriser's time, a proxy only: the counts are what carry over to a phone.
// - Midframe uploads: buffer or texture uploads issued after the frame's first draw; midframe texture
//   uploads are those of the glyph atlas (a stall on a tiled GPU).
//
// - GL calls: every GL call of a drawn frame (RenderStats::glCalls, counted where the renderer issues
//   them), the fragment-counting passes left out; the first frame drawn of each scene (which sends the
//   scene's shapes) is counted apart (render_gl_calls_scene_first_max).
// - Texture upload: the bytes sent to textures in one frame (the glyph atlas), the first frame drawn of
//   each scene left out (a scene's text may be rasterised and sent before it shows).
// - `--size=WxH` draws at that size instead of 1080x1920 (1080x2400: a 9:20 phone).
// - `--key-n=S` presses the developer key N S seconds into each level's run: the level completes there,
//   and the win panel comes up over the run's world (not the score board's).
//
// Summary lines: render_draws_max, render_draws_median, render_triangles_max, render_gl_calls_max,
// render_gl_calls_median, render_gl_calls_scene_first_max, render_texture_upload_bytes_max,
// render_midframe_uploads over both levels, then the same per moment (render_draws_max_run ...), the
// triangles in view, the fragments and the frame time.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildContent.h"
#include "LevelPlay.h"
#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "framework/save/SaveSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#ifdef SKILLET_HAS_BACKEND
#include "platform/sdl/Graphics.h"
#endif

namespace {

using bench::kMomentCount;
using bench::kMomentNames;
using bench::Moment;

constexpr float kDt = 1.f / 60.f;
constexpr int kStartFrames = 300;
constexpr int kWinFrames = 300;
int gWidth = 1080, gHeight = 1920;

struct Sample {
  int draws = 0, instances = 0, programBinds = 0, textureBinds = 0, uploads = 0, midframe = 0,
      midframeTexture = 0, atlasResets = 0;
  int64_t triangles = 0, uploadBytes = 0, glCalls = 0, textureUploadBytes = 0;
  bool sceneFirst = false;  ///< the first frame drawn of its scene (a level's scene, just loaded)
};

struct MomentStats {
  std::vector<Sample> samples;
  std::vector<double> frameMs;
  int64_t meshTriangles = 0, meshInView = 0;  // over the measuring frames
  std::vector<float> opaqueScreens, allScreens;

  bool empty() const { return samples.empty(); }
};

template <class T>
double median(std::vector<T> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return static_cast<double>(v[v.size() / 2]);
}
template <class T>
double maximum(const std::vector<T>& v) {
  return v.empty() ? NAN : static_cast<double>(*std::max_element(v.begin(), v.end()));
}
template <class F>
std::vector<double> field(const std::vector<Sample>& s, F f) {
  std::vector<double> out;
  out.reserve(s.size());
  for (const Sample& x : s) out.push_back(static_cast<double>(f(x)));
  return out;
}

struct Level {
  std::string name;
  int number = 1;
  MomentStats moments[kMomentCount];
  std::string error;
};

#ifdef SKILLET_HAS_BACKEND
void playLevel(Level& level, int every, int measure, int levelsInSession, float keyNAfter) {
  const std::string data = bench::levelDataFolder("render", level.number);

  app::GameSession session;
  app::Options options;
  options.command = app::Command::Run;
  options.dataDir = data;
  options.contentDir = bench::buildContent();
  options.seed = 1;
  std::string error;
  int code = 0;
  if (!session.start(options, error, code)) {
    level.error = error;
    return;
  }
  platform::Engine& engine = session.engine();
  if (!platform::sdl::installHeadlessCapture(engine)) {
    level.error = "no GL context on the offscreen driver";
    return;
  }
  platform::sdl::GlesRenderer& renderer = platform::sdl::Graphics::of(engine).renderer();

  app::Autoplayer::Settings settings;
  settings.levels = levelsInSession;
  // A level's frames: the held start, the autoplayer's time for the level and for the next scene to
  // come, the win panel. Counted from the level's first frame, so a session of any length fits.
  const long levelFrameLimit =
      kStartFrames + kWinFrames + std::lround((settings.levelTimeLimit + settings.sceneWaitLimit) / kDt);
  long levelFrames = 0;
  app::Autoplayer* autoplayer = nullptr;
  bench::MomentTracker tracker;
  int startFrames = 0, winFrames = 0, drawn = 0, runFrames = 0;
  bool sceneFirst = false, keyNPressed = false;
  for (long frame = 1;; ++frame) {
    session.step(kDt);
    if (++levelFrames > levelFrameLimit) {
      auto* save = Reusable::Save::SaveSystem::Instance();
      level.error = "level " + std::to_string(save ? save->levelBeingPlayed() : 0) + " (" +
                    std::to_string((autoplayer ? autoplayer->levelsCompleted() : 0) + 1) + " of " +
                    std::to_string(levelsInSession) + " in the session) was not played through in " +
                    std::to_string(levelFrameLimit) + " frames";
      break;
    }
    const int moment = tracker.next(engine, autoplayer && autoplayer->finished());
    if (tracker.levelBegan()) {
      levelFrames = 0;  // a new level of the session: its own time
      sceneFirst = true;
      runFrames = 0;
      keyNPressed = false;
    }
    if (moment < 0) continue;
    if (keyNAfter >= 0.f && !keyNPressed && (moment == bench::kRun || moment == bench::kDeposit) &&
        static_cast<float>(++runFrames) * kDt >= keyNAfter) {
      platform::Input::of(engine).pushKey("N");
      keyNPressed = true;
    }
    if (!autoplayer && ++startFrames >= kStartFrames) {
      autoplayer = &app::Autoplayer::attach(engine, settings, nullptr);
    }
    if (autoplayer && !autoplayer->error().empty()) {
      level.error = autoplayer->error();
      break;
    }
    const auto m = static_cast<Moment>(moment);
    if (m == bench::kWin && ++winFrames > kWinFrames) break;
    if (frame % every != 0) continue;

    const bool measuring = (drawn++ % measure) == 0;
    const auto t0 = std::chrono::steady_clock::now();
    if (!renderer.renderOffscreen(engine, gWidth, gHeight, measuring)) {
      level.error = "the renderer failed to draw frame " + std::to_string(frame);
      break;
    }
    const auto t1 = std::chrono::steady_clock::now();
    const platform::sdl::RenderStats& s = renderer.stats();
    MomentStats& ms = level.moments[m];
    Sample x;
    x.draws = s.draws;
    x.instances = s.instances;
    x.programBinds = s.programBinds;
    x.textureBinds = s.textureBinds;
    x.uploads = s.uploads;
    x.midframe = s.midframeUploads;
    x.midframeTexture = s.midframeTextureUploads;
    x.atlasResets = s.atlasResets;
    x.triangles = s.triangles;
    x.uploadBytes = s.uploadBytes;
    x.glCalls = s.glCalls;
    x.textureUploadBytes = s.textureUploadBytes;
    x.sceneFirst = sceneFirst;
    sceneFirst = false;
    ms.samples.push_back(x);
    if (measuring) {
      ms.meshTriangles += s.meshTriangles;
      ms.meshInView += s.meshTrianglesInView;
      ms.opaqueScreens.push_back(s.opaqueScreens);
      ms.allScreens.push_back(s.allScreens);
    } else {
      ms.frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
  }
  session.quit();
  std::filesystem::remove_all(data);
}
#endif

void printLevel(const Level& l) {
  std::printf("%s:\n", l.name.c_str());
  std::printf(
      "  %-8s %6s | %9s %9s | %9s %9s | %7s %8s %7s | %6s %6s %8s | %8s %9s | %6s %7s | %7s %7s | %8s\n",
      "moment", "frames", "draws max", "median", "tris max", "in view", "inst med", "binds", "gl max",
      "upl med", "bytes", "tex max", "midframe", "mid tex", "resets", "opaque", "all max", "opq max",
      "ms med");
  for (int m = 0; m < kMomentCount; ++m) {
    const MomentStats& s = l.moments[m];
    if (s.empty()) {
      std::printf("  %-8s      0\n", kMomentNames[m]);
      continue;
    }
    int64_t midframe = 0, midTex = 0, resets = 0;
    for (const Sample& x : s.samples)
      midframe += x.midframe, midTex += x.midframeTexture, resets += x.atlasResets;
    const double inView =
        s.meshTriangles ? 100.0 * static_cast<double>(s.meshInView) / static_cast<double>(s.meshTriangles)
                        : NAN;
    double textureMax = 0.0;  // after the scene's first frame
    for (const Sample& x : s.samples)
      if (!x.sceneFirst) textureMax = std::max(textureMax, static_cast<double>(x.textureUploadBytes));
    std::printf(
        "  %-8s %6zu | %9.0f %9.0f | %9.0f %8.1f%% | %7.0f %8.0f %7.0f | %6.0f %6.0f %8.0f | %8lld %9lld | "
        "%6lld "
        "%7.2f | %7.2f %7.2f | %8.1f\n",
        kMomentNames[m], s.samples.size(), maximum(field(s.samples, [](const Sample& x) { return x.draws; })),
        median(field(s.samples, [](const Sample& x) { return x.draws; })),
        maximum(field(s.samples, [](const Sample& x) { return x.triangles; })), inView,
        median(field(s.samples, [](const Sample& x) { return x.instances; })),
        median(field(s.samples, [](const Sample& x) { return x.programBinds + x.textureBinds; })),
        maximum(field(s.samples, [](const Sample& x) { return x.glCalls; })),
        median(field(s.samples, [](const Sample& x) { return x.uploads; })),
        median(field(s.samples, [](const Sample& x) { return x.uploadBytes; })), textureMax,
        static_cast<long long>(midframe), static_cast<long long>(midTex), static_cast<long long>(resets),
        median(s.opaqueScreens), maximum(s.allScreens), maximum(s.opaqueScreens), median(s.frameMs));
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::log::setEchoToStderr(false);
  int every = 2, measure = 8, levelsInSession = 1;
  float keyNAfter = -1.f;
  bool lateOnly = false, firstOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--every=", 8) == 0)
      every = std::max(1, std::atoi(argv[i] + 8));
    else if (std::strncmp(argv[i], "--measure=", 10) == 0)
      measure = std::max(1, std::atoi(argv[i] + 10));
    else if (std::strcmp(argv[i], "--level1") == 0)
      firstOnly = true;
    else if (std::strcmp(argv[i], "--late") == 0)
      lateOnly = true;
    else if (std::strncmp(argv[i], "--levels=", 9) == 0)
      levelsInSession = std::max(1, std::atoi(argv[i] + 9));
    else if (std::strncmp(argv[i], "--key-n=", 8) == 0)
      keyNAfter = std::max(0.f, static_cast<float>(std::atof(argv[i] + 8)));
    else if (std::strncmp(argv[i], "--size=", 7) == 0 &&
             std::sscanf(argv[i] + 7, "%dx%d", &gWidth, &gHeight) == 2 && gWidth > 0 && gHeight > 0 &&
             gWidth <= 8192 && gHeight <= 8192)
      continue;
    else {
      std::fprintf(
          stderr,
          "usage: render_bench [--every=N] [--measure=M] [--level1 | --late] [--levels=K] [--size=WxH] "
          "[--key-n=S]\n");
      return 2;
    }
  }
#ifndef SKILLET_HAS_BACKEND
  (void)every, (void)measure, (void)lateOnly, (void)firstOnly, (void)levelsInSession, (void)keyNAfter;
  std::printf("render_bench: built without the GL backend; nothing to draw\n");
  return 0;
#else
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::vector<Level> levels;
  if (!lateOnly) levels.push_back({"Level 1", 1, {}, {}});
  if (!firstOnly) levels.push_back({"Level 20", 20, {}, {}});
  for (Level& l : levels) {
    playLevel(l, every, measure, levelsInSession, keyNAfter);
    if (!l.error.empty()) {
      std::fprintf(stderr, "error: %s: %s\n", l.name.c_str(), l.error.c_str());
      return 1;
    }
    printLevel(l);
  }

  // Summary over both levels, then per moment.
  std::printf("\n");
  const auto summary = [&](const char* suffix, int only) {
    std::vector<double> draws, tris, calls;
    double textureUpload = 0.0, firstCalls = 0.0;
    int64_t midframe = 0, midTex = 0, resets = 0, meshTris = 0, inView = 0;
    std::vector<float> opaque, all;
    std::vector<double> ms;
    for (const Level& l : levels)
      for (int m = 0; m < kMomentCount; ++m) {
        if (only >= 0 && m != only) continue;
        const MomentStats& s = l.moments[m];
        for (const Sample& x : s.samples) {
          draws.push_back(x.draws);
          tris.push_back(static_cast<double>(x.triangles));
          if (x.sceneFirst) {
            firstCalls = std::max(firstCalls, static_cast<double>(x.glCalls));
          } else {
            calls.push_back(static_cast<double>(x.glCalls));
            textureUpload = std::max(textureUpload, static_cast<double>(x.textureUploadBytes));
          }
          midframe += x.midframe;
          midTex += x.midframeTexture;
          resets += x.atlasResets;
        }
        meshTris += s.meshTriangles;
        inView += s.meshInView;
        opaque.insert(opaque.end(), s.opaqueScreens.begin(), s.opaqueScreens.end());
        all.insert(all.end(), s.allScreens.begin(), s.allScreens.end());
        ms.insert(ms.end(), s.frameMs.begin(), s.frameMs.end());
      }
    std::printf("render_draws_max%s %.0f\n", suffix, maximum(draws));
    std::printf("render_draws_median%s %.0f\n", suffix, median(draws));
    std::printf("render_triangles_max%s %.0f\n", suffix, maximum(tris));
    std::printf("render_gl_calls_max%s %.0f\n", suffix, maximum(calls));
    std::printf("render_gl_calls_median%s %.0f\n", suffix, median(calls));
    std::printf("render_gl_calls_scene_first_max%s %.0f\n", suffix, firstCalls);
    std::printf("render_texture_upload_bytes_max%s %.0f\n", suffix, textureUpload);
    std::printf("render_midframe_uploads%s %lld\n", suffix, static_cast<long long>(midframe));
    std::printf("render_midframe_texture_uploads%s %lld\n", suffix, static_cast<long long>(midTex));
    std::printf("render_atlas_resets%s %lld\n", suffix, static_cast<long long>(resets));
    std::printf("render_triangles_in_view_percent%s %.1f\n", suffix,
                meshTris ? 100.0 * static_cast<double>(inView) / static_cast<double>(meshTris) : NAN);
    std::printf("render_opaque_screens_median%s %.2f\n", suffix, median(opaque));
    std::printf("render_opaque_screens_max%s %.2f\n", suffix, maximum(opaque));
    std::printf("render_all_screens_max%s %.2f\n", suffix, maximum(all));
    std::printf("render_frame_ms_median%s %.1f\n", suffix, median(ms));
  };
  summary("", -1);
  for (int m = 0; m < kMomentCount; ++m) summary((std::string("_") + kMomentNames[m]).c_str(), m);
  return 0;
#endif
}
