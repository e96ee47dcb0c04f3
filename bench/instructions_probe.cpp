// What bench/instructions runs under callgrind: each mode does its measured work inside one function that
// the script names with --toggle-collect, so only that work is counted.
//
//   instructions_probe read CONTENT SCENE
//       reads and checks one scene as a load does (nothing is built): measuredRead
//   instructions_probe frame CONTENT LEVEL MOMENT FRAMES [INCOME BONUS]
//       plays from a store at LEVEL (with both upgrades at INCOME and BONUS, as a career has them there;
//       none by default) with the autoplayer until MOMENT (run, final, board, ...) has lasted 60 frames,
//       then steps up to FRAMES frames of that moment: measuredFrame, once per frame. Prints "frames N",
//       the frames measured (the script divides the instructions by it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "LevelPlay.h"
#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "app/PrefsCommand.h"
#include "game/run/GameKeys.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kWarmUp = 60;
constexpr long kFrameLimit = 60L * 60 * 10;  // ten minutes of play

__attribute__((noinline)) bool measuredRead(platform::SceneManager& scenes, const char* name) {
  return scenes.loadScene(name);
}

__attribute__((noinline)) void measuredFrame(app::GameSession& session) {
  session.step(kDt);
}

int readMode(const char* content, const char* scene) {
  app::registerAllTypes();
  platform::Engine engine;
  auto& scenes = platform::SceneManager::of(engine);
  if (!scenes.setContentFolder(content)) return 1;
  if (!measuredRead(scenes, scene)) return 1;
  std::printf("read %s\n", scene);
  return 0;
}

int frameMode(const char* content, int level, const char* momentName, int frames, int income, int bonus) {
  int moment = -1;
  for (int m = 0; m < bench::kMomentCount; ++m)
    if (std::strcmp(momentName, bench::kMomentNames[m]) == 0) moment = m;
  if (moment < 0 || frames < 1 || level < 1) {
    std::fprintf(stderr, "instructions_probe: bad moment, level or frame count\n");
    return 2;
  }
  const std::string data = bench::levelDataFolder("instructions", level);
  if (income > 0 || bonus > 0) {
    platform::PrefsStore store(app::prefsPathIn(data));
    store.setInt(GameKeys::kIncomeUpgradeLevel, income);
    store.setInt(GameKeys::kBonusUpgradeLevel, bonus);
    store.flush();
  }
  int measured = 0;
  {
    app::GameSession session;
    app::Options options;
    options.command = app::Command::Run;
    options.dataDir = data;
    options.seed = 7;
    options.contentDir = content;
    std::string error;
    int code = 0;
    if (!session.start(options, error, code)) {
      std::fprintf(stderr, "instructions_probe: %s\n", error.c_str());
      return 1;
    }
    platform::Engine& engine = session.engine();
    app::Autoplayer::Settings settings;
    settings.levels = 1;
    app::Autoplayer& player = app::Autoplayer::attach(engine, settings, nullptr);
    bench::MomentTracker tracker;
    int inMoment = 0;
    for (long f = 0; f < kFrameLimit && measured < frames && !player.finished(); ++f) {
      if (inMoment >= kWarmUp) {
        measuredFrame(session);
        ++measured;
      } else {
        session.step(kDt);
      }
      const int now = tracker.next(engine, false);
      if (now == moment) {
        ++inMoment;
      } else if (inMoment >= kWarmUp) {
        break;  // the moment is over (its last measured frame led out of it)
      } else {
        inMoment = 0;
      }
    }
    session.quit();
  }
  std::filesystem::remove_all(data);
  if (measured < 1) {
    std::fprintf(stderr, "instructions_probe: level %d never stayed %d frames in '%s'\n", level, kWarmUp + 1,
                 momentName);
    return 1;
  }
  std::printf("frames %d\n", measured);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::log::setEchoToStderr(false);
  if (argc == 4 && std::strcmp(argv[1], "read") == 0) return readMode(argv[2], argv[3]);
  if ((argc == 6 || argc == 8) && std::strcmp(argv[1], "frame") == 0)
    return frameMode(argv[2], std::atoi(argv[3]), argv[4], std::atoi(argv[5]),
                     argc == 8 ? std::atoi(argv[6]) : 0, argc == 8 ? std::atoi(argv[7]) : 0);
  std::fprintf(stderr,
               "usage: instructions_probe read CONTENT SCENE\n"
               "       instructions_probe frame CONTENT LEVEL MOMENT FRAMES [INCOME BONUS]\n");
  return 2;
}
