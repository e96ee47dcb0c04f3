// Level change: the frame in which the game asks for a level scene and that scene replaces the running one
// (the next button's click, the old level unloaded, the new one read if it must be, built, woken and
// started before the frame is drawn), timed for every level scene of the bundled content, headless.
//
// Each level scene is changed to 9 times in turn with the others, 30 frames of play between changes; the
// first change to a scene is printed apart (the scenes are read ahead on threads of their own from the
// start: the bench waits for that, as the first level's half a minute of play gives it the time), the median
// is over the later ones (what a player pays for every level after the first of its kind). Wall time swings
// with the machine's load; compare builds on a quiet machine.
//
//   read_ahead_ms V                 from the end of the start to the last scene read ahead
//   level_change_ms_median NAME V   median ms of a change to scene NAME
//   level_change_first_ms NAME V    the first change to it
//   level_change_ms_median V        median over every change to every level scene after its first
//   scene_read_ms NAME V            median ms of reading and checking scene NAME on one thread, as a
//                                   read-ahead thread does (its inactive parts planned, the reader freed)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BuildContent.h"
#include "app/GameSession.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneBuilder.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kRounds = 9;
constexpr int kFramesBetween = 30;
constexpr int kReads = 7;

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  platform::log::setEchoToStderr(false);
  namespace fs = std::filesystem;
  app::GameSession session;
  std::string error;
  const fs::path data = bench::startSession(session, "load-bench", error);
  if (data.empty()) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  platform::Engine& engine = session.engine();
  platform::SceneManager& scenes = platform::SceneManager::of(engine);
  const auto started = std::chrono::steady_clock::now();
  for (int f = 0; f < kFramesBetween; ++f) session.step(kDt);
  while (scenes.readingAhead()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double readAheadMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

  std::vector<std::string> levels;  // every scene of the build list but the loader
  for (int i = 1; i < scenes.sceneCount(); ++i) levels.push_back(scenes.sceneNameAt(i));
  std::vector<std::vector<double>> ms(levels.size());
  for (int round = 0; round < kRounds; ++round)
    for (std::size_t s = 0; s < levels.size(); ++s) {
      const auto t0 = std::chrono::steady_clock::now();
      if (!scenes.loadScene(levels[s])) {
        std::fprintf(stderr, "error: scene %s did not load\n", levels[s].c_str());
        return 1;
      }
      session.step(kDt);
      const auto t1 = std::chrono::steady_clock::now();
      ms[s].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      for (int f = 0; f < kFramesBetween; ++f) session.step(kDt);
    }
  // What a read-ahead thread pays per scene, here on this thread with the game's layer names.
  std::vector<std::vector<double>> readMs(levels.size());
  for (int round = 0; round < kReads; ++round)
    for (std::size_t s = 0; s < levels.size(); ++s) {
      platform::SceneDescription scene;
      std::vector<std::string> layers = engine.layerNames();
      const auto t0 = std::chrono::steady_clock::now();
      {
        platform::ContentReader reader(scenes.contentFolder(), platform::TypeRegistry::global(), &layers);
        if (!reader.readScene(levels[s], scene)) {
          std::fprintf(stderr, "error: scene %s did not read\n", levels[s].c_str());
          return 1;
        }
        platform::planPendingParts(scene);
      }
      readMs[s].push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  session.quit();
  fs::remove_all(data);

  std::vector<double> later;
  for (std::size_t s = 0; s < levels.size(); ++s) {
    std::vector<double> rest(ms[s].begin() + 1, ms[s].end());
    later.insert(later.end(), rest.begin(), rest.end());
    std::printf("level_change_first_ms %s %.2f\n", levels[s].c_str(), ms[s].front());
    std::printf("level_change_ms_median %s %.2f\n", levels[s].c_str(), median(rest));
  }
  std::printf("level_change_ms_median %.2f\n", median(later));
  std::printf("read_ahead_ms %.2f\n", readAheadMs);
  for (std::size_t s = 0; s < levels.size(); ++s)
    std::printf("scene_read_ms %s %.2f\n", levels[s].c_str(), median(readMs[s]));
  return 0;
}
