// A windowed game of the bundled content, driven by synthetic SDL events through the real event queue
// (an upgrade bought, a tap, a swipe, frames of uneven length, a focus loss and return with the tap that
// continues, the game's pause with a focus loss on top of it, key N) and recorded; replayed headless it
// writes the same trace and ends with the same stored keys.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameSession.h"
#include "app/PrefsCommand.h"
#include "app/Recording.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputRecording.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/sdl/Graphics.h"
#include "platform/sdl/PlayLoop.h"
#include "platform/ui/Rect.h"
#include "support/SdlTestSupport.h"

using namespace platform;

namespace {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string prefsOf(const std::filesystem::path& dataDir) {
  std::ostringstream out;
  app::printPrefs(dataDir.string(), out);
  return out.str();
}

void pushFinger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 3;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

void pushWindow(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

/// The windowed game as `skillet-sprint --record FILE` runs it, on a fixed clock.
struct RecordedWindow {
  app::GameSession session;
  std::unique_ptr<sdl::PlayLoop> loop;
  double now = 50.0;

  bool open(const app::Options& o, std::string& why) {
    Engine& engine = session.engine();
    sdl::WindowOptions wo;
    wo.width = 270;
    wo.height = 480;
    wo.visible = false;
    wo.preferOffscreenDriver = true;
    auto& graphics = sdl::Graphics::of(engine);
    if (!graphics.open(wo, why)) return false;
    sdltest::pinLoadedLibraries();
    graphics.syncScreenSize();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the driver said about the new window
    int code = 0;
    if (!app::beginRecording(engine, o, why) || !session.start(o, why, code)) return false;
    loop = std::make_unique<sdl::PlayLoop>(engine, graphics);
    loop->setLifecycleListener([&engine](const char* what) { app::markRecording(engine, what); });
    return true;
  }
  /// Polls the queue and runs frames of `frame` seconds for `seconds`.
  void run(double seconds, double frame = 1.0 / 60.0) {
    for (double t = 0; t < seconds; t += frame) {
      now += frame;
      loop->pollEvents(now);
      loop->frame(now);
    }
  }
  bool close(std::string& why) {
    session.quit();
    sdl::Graphics::of(session.engine()).close();
    return app::endRecording(session.engine(), why);
  }
};

}  // namespace

TEST(RecordReplay, AWindowedGameReplaysHeadlessToTheSameTraceAndStore) {
  sdltest::TempDir dir;
  app::Options play;
  play.dataDir = (dir.path / "played").string();
  play.contentDir = SKILLET_CONTENT_DIR;  // the test program does not sit beside the content
  play.recordFile = (dir.path / "game.rec").string();
  play.traceFile = (dir.path / "played.jsonl").string();
  {
    std::filesystem::create_directories(play.dataDir);
    PrefsStore before(app::prefsPathIn(play.dataDir));  // a player with some money
    before.setInt("CURRENT_LEVEL", 2);                  // the start screen offers the upgrades
    before.setInt("money", 500);
  }
  std::string why;
  {
    RecordedWindow w;
    if (!w.open(play, why)) GTEST_SKIP() << why;
    w.run(1.0);
    // The income upgrade, where its button is on this small screen: on another screen the same pixels
    // would miss it.
    const SceneObject* income = w.session.engine().find("IncomeButton");
    ASSERT_NE(income, nullptr);
    const Rect r = screenRectOf(*income);
    const float bx = (r.x + r.width * 0.5f) / 270.f, by = 1.f - (r.y + r.height * 0.5f) / 480.f;
    pushFinger(SDL_FINGERDOWN, bx, by);
    w.run(0.1);
    pushFinger(SDL_FINGERUP, bx, by);
    w.run(0.5);
    pushFinger(SDL_FINGERDOWN, 0.5f, 0.6f);  // the first tap on the track starts the run
    w.run(0.1);
    pushFinger(SDL_FINGERUP, 0.5f, 0.6f);
    w.run(2.0, 1.0 / 30.0);  // a slow stretch
    pushFinger(SDL_FINGERDOWN, 0.4f, 0.6f);
    w.run(0.05);
    // A slow swipe, 2 pixels a frame: on this small screen that is more than the 0.02 world units a
    // frame that toss the meal; on the headless 1080x1920 screen it would not be.
    for (int i = 1; i <= 6; ++i) {
      pushFinger(SDL_FINGERMOTION, 0.4f + 2.f / 270.f * static_cast<float>(i), 0.6f);
      w.run(1.0 / 60.0);
    }
    pushFinger(SDL_FINGERUP, 0.4f + 12.f / 270.f, 0.6f);
    w.run(1.5, 1.0 / 45.0);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);  // away: nothing is stepped
    w.run(2.0);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);  // back: frozen until a tap, which the game never sees
    w.run(0.5);
    pushFinger(SDL_FINGERDOWN, 0.3f, 0.3f);
    w.run(0.1);
    pushFinger(SDL_FINGERUP, 0.3f, 0.3f);
    w.run(1.0);
    // The game's pause: the pause button, a second and a half paused (a focus loss on top of it), RESUME.
    auto tap = [&](const char* name) {
      const SceneObject* o = w.session.engine().find(name);
      ASSERT_NE(o, nullptr) << name;
      const Rect b = screenRectOf(*o);
      const float x = (b.x + b.width * 0.5f) / 270.f, y = 1.f - (b.y + b.height * 0.5f) / 480.f;
      pushFinger(SDL_FINGERDOWN, x, y);
      w.run(0.1);
      pushFinger(SDL_FINGERUP, x, y);
      w.run(0.1);
    };
    tap("PauseButton");
    EXPECT_TRUE(w.session.engine().gameClockStopped());
    w.run(0.5);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    w.run(1.0);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    w.run(0.5);
    pushFinger(SDL_FINGERDOWN, 0.3f, 0.3f);  // the tap that continues: the pause panel is back
    w.run(0.1);
    pushFinger(SDL_FINGERUP, 0.3f, 0.3f);
    w.run(0.5);
    EXPECT_TRUE(w.session.engine().gameClockStopped());
    tap("ResumeButton");
    EXPECT_FALSE(w.session.engine().gameClockStopped());
    w.run(7.0);
    pushKey(SDL_KEYDOWN, SDLK_n);  // completes the level
    w.run(0.1);
    pushKey(SDL_KEYUP, SDLK_n);
    w.run(3.0);
    EXPECT_FALSE(w.loop->paused());
    ASSERT_TRUE(w.close(why)) << why;
  }
  const std::string recording = readFile(play.recordFile);
  for (const char* line :
       {"\nstore {\"CURRENT_LEVEL\":2,\"money\":500}\n", "\nseed 1\n", "\nscreen 270 480\n",
        "mark pause focus-lost\n", "mark overlay-tap\n", " key-down N\n", " step 0.0333333"})
    EXPECT_NE(recording.find(line), std::string::npos) << line;

  app::Options replay;
  replay.command = app::Command::Run;
  replay.dataDir = (dir.path / "replayed").string();
  replay.contentDir = SKILLET_CONTENT_DIR;
  replay.replayFile = play.recordFile;
  replay.traceFile = (dir.path / "replayed.jsonl").string();
  ASSERT_EQ(app::runReplay(replay), 0);

  const std::string trace = readFile(play.traceFile);
  EXPECT_NE(trace.find("user_clicked_income_upgrade"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"level_completed\""), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"kind\":\"music-hold\",\"held\":true"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"kind\":\"music-hold\",\"held\":false"), std::string::npos) << trace;
  EXPECT_EQ(readFile(replay.traceFile), trace);
  EXPECT_NE(prefsOf(play.dataDir).find("\"CURRENT_LEVEL\":3"), std::string::npos) << prefsOf(play.dataDir);
  EXPECT_EQ(prefsOf(replay.dataDir), prefsOf(play.dataDir));
  EXPECT_EQ(app::storeDigest(app::storedKeysIn(replay.dataDir)),
            app::storeDigest(app::storedKeysIn(play.dataDir)));

  // A data folder holding other keys is refused (2); a replay that ends with other stored keys than the
  // recording says is reported (1); asked for fewer frames than recorded, it ends there without that check.
  {
    const std::filesystem::path other = dir.path / "other";
    std::filesystem::create_directories(other);
    platform::PrefsStore store(app::prefsPathIn(other.string()));
    store.setInt("money", 7);
    ASSERT_TRUE(store.flush());
  }
  app::Options refused = replay;
  refused.dataDir = (dir.path / "other").string();
  refused.traceFile.clear();
  EXPECT_EQ(app::runReplay(refused), 2);
  const std::size_t end = recording.rfind("end ");
  const std::size_t digest = recording.find("store=", end) + 6;
  std::string otherEnd = recording.substr(0, digest) + "0123456789abcdef #";
  otherEnd += platform::hex64(platform::fnv1a64(otherEnd)) + "\n";
  const std::string tampered = (dir.path / "other-end.rec").string();
  std::ofstream(tampered, std::ios::binary) << otherEnd;
  app::Options mismatch = replay;
  mismatch.replayFile = tampered;
  mismatch.dataDir = (dir.path / "mismatch").string();
  mismatch.traceFile.clear();
  EXPECT_EQ(app::runReplay(mismatch), 1);
  app::Options shorter = mismatch;
  shorter.dataDir = (dir.path / "shorter").string();
  shorter.frames = 20;
  EXPECT_EQ(app::runReplay(shorter), 0);
}
