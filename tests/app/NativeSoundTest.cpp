// End-to-end: the bundled game headless; its sounds read back from the trace, the settings from the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Output {
  int code = -1;
  std::string text;
};

Output runProgram(const std::string& args) {
  Output o;
  const std::string cmd = std::string(SKILLET_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return o;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) o.text.append(buf, n);
  const int status = pclose(p);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() /
           ("skillet-sound-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

bool forkAllowed() {
  return std::getenv("SKILLET_NO_FORK") == nullptr;
}

/// One trace line: its frame, kind and the name of what it is about (sound, loop, scene; a pulse's moment,
/// or its kind when it names none), and a pulse's kind.
struct Event {
  long frame = 0;
  std::string kind, name;
  double pitch = 1;
  std::string type;
};

std::vector<Event> readTrace(const fs::path& file) {
  std::vector<Event> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    Event e;
    e.frame = j.at("frame").get<long>();
    e.kind = j.at("kind").get<std::string>();
    if (j.contains("name") && j["name"].is_string()) e.name = j["name"].get<std::string>();
    if (j.contains("type")) {
      e.type = j["type"].get<std::string>();
      e.name = j.contains("moment") ? j["moment"].get<std::string>() : e.type;
    }
    if (j.contains("pitch")) e.pitch = j["pitch"].get<double>();
    if (e.kind != "log") out.push_back(e);
  }
  return out;
}

/// Index of the first event of `kind` named `name` at or after `from`; -1 when none.
long find(const std::vector<Event>& ev, const std::string& kind, const std::string& name,
          std::size_t from = 0) {
  for (std::size_t i = from; i < ev.size(); ++i)
    if (ev[i].kind == kind && ev[i].name == name) return static_cast<long>(i);
  return -1;
}

std::size_t count(const std::vector<Event>& ev, const std::string& kind, const std::string& name = "") {
  std::size_t n = 0;
  for (const Event& e : ev) n += e.kind == kind && (name.empty() || e.name == name);
  return n;
}

}  // namespace

// Two levels from a fresh store, played by the autoplayer: each level's sounds come at their moments and
// in the order of the level: the start screen's loop, the run's loop with the first touch, tosses, the
// doors (a hot door's sizzle in the frame of its pulse), each deposit's plate and its coins, the final
// stacks, the service and the clap, the money stack and the win panel (in the frame of its pulse).
TEST(NativeSound, ALevelRunListsItsSoundsAtTheirMomentsInOrder) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const fs::path trace = dir.path / "trace.jsonl";
  Output run = runProgram("run --data-dir " + (dir.path / "data").string() +
                          " --autoplay --levels 2 --trace " + trace.string());
  ASSERT_EQ(run.code, 0) << run.text;
  const std::vector<Event> all = readTrace(trace);

  // Split at the level scenes' loads.
  std::vector<std::vector<Event>> levels;
  for (const Event& e : all) {
    if (e.kind == "scene" && e.name.rfind("Level", 0) == 0) levels.emplace_back();
    if (!levels.empty()) levels.back().push_back(e);
  }
  ASSERT_EQ(levels.size(), 2u);
  for (std::size_t n = 0; n < levels.size(); ++n) {
    SCOPED_TRACE("level " + std::to_string(n + 1));
    const std::vector<Event>& ev = levels[n];
    const long menu = find(ev, "music", "menu"), runLoop = find(ev, "music", "run");
    ASSERT_GE(menu, 0);
    ASSERT_GT(runLoop, menu);
    // The moments in the order a level goes through them (first of each).
    const char* order[] = {"toss",       "pan_land", "door_hot", "plate", "coin",
                           "stack_land", "clap",     "money",    "win"};
    long last = runLoop;
    for (const char* name : order) {
      const long at = find(ev, "sound", name);
      EXPECT_GT(at, last) << name;
      last = std::max(last, at);
    }
    // Every hot door sizzles in the frame of its pulse, and only there.
    EXPECT_EQ(count(ev, "sound", "door_hot"), count(ev, "haptic", "hotDoor"));
    for (std::size_t i = 0; i < ev.size(); ++i) {
      if (ev[i].kind != "sound" || ev[i].name != "door_hot") continue;
      bool pulse = false;
      for (const Event& e : ev) pulse |= e.kind == "haptic" && e.name == "hotDoor" && e.frame == ev[i].frame;
      EXPECT_TRUE(pulse) << "sizzle at frame " << ev[i].frame;
    }
    // Each deposit on the way pays: coins follow every plate before the next door or plate.
    const long finish = find(ev, "sound", "stack_land");
    for (long i = 0; i < finish; ++i) {
      if (ev[static_cast<std::size_t>(i)].kind != "sound" || ev[static_cast<std::size_t>(i)].name != "plate")
        continue;
      const long coin = find(ev, "sound", "coin", static_cast<std::size_t>(i));
      const long nextDoor = find(ev, "sound", "door_hot", static_cast<std::size_t>(i));
      ASSERT_GT(coin, i);
      if (nextDoor >= 0) {
        EXPECT_LT(coin, nextDoor) << "the deposit at event " << i << " paid nothing before the next door";
      }
    }
    // The service: the meals go to the diners' plates, then the diners clap; the stack of money follows.
    const long clap = find(ev, "sound", "clap");
    EXPECT_GT(find(ev, "sound", "plate", static_cast<std::size_t>(finish)), finish);
    EXPECT_LT(find(ev, "sound", "plate", static_cast<std::size_t>(finish)), clap);
    // The win jingle sounds with the success pulse, and the run's loop has stopped before it.
    const long win = find(ev, "sound", "win");
    ASSERT_GE(win, 0);
    const long success = find(ev, "haptic", "success");
    ASSERT_GE(success, 0);
    EXPECT_EQ(ev[static_cast<std::size_t>(win)].frame, ev[static_cast<std::size_t>(success)].frame);
    bool stopped = false;
    for (long i = runLoop; i < win; ++i)
      stopped |=
          ev[static_cast<std::size_t>(i)].kind == "music" && ev[static_cast<std::size_t>(i)].name.empty();
    EXPECT_TRUE(stopped);
    // A stream of coins climbs away from the recorded pitch.
    double highest = 0;
    for (const Event& e : ev)
      if (e.kind == "sound" && e.name == "coin") highest = std::max(highest, e.pitch);
    EXPECT_GT(highest, 1.5);
  }
  // The next button was tapped, and the second level opened with an upgrade bought on its start screen.
  EXPECT_GE(count(levels[0], "sound", "tap"), 1u);
  const long upgrade = find(levels[1], "sound", "upgrade");
  EXPECT_GE(upgrade, 0);
  EXPECT_LT(upgrade, find(levels[1], "music", "run"));
}

// Three levels from a fresh store, played by the autoplayer: the player feels the game's moments, each
// with the one pulse kind the content gave it, and a deposit's stream of coins as one pulse.
TEST(NativeSound, ThreeLevelsPulseAtEveryKindOfMomentOnceAStreak) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const fs::path trace = dir.path / "trace.jsonl";
  Output run = runProgram("run --data-dir " + (dir.path / "data").string() +
                          " --autoplay --levels 3 --trace " + trace.string());
  ASSERT_EQ(run.code, 0) << run.text;
  const std::vector<Event> ev = readTrace(trace);
  std::map<std::string, std::string> kindOf;  // moment -> pulse kind
  for (const Event& e : ev) {
    if (e.kind != "haptic") continue;
    const auto [it, fresh] = kindOf.emplace(e.name, e.type);
    EXPECT_EQ(it->second, e.type) << e.name << " pulsed as " << it->second << " and as " << e.type;
  }
  for (const char* moment : {"toss", "panLand", "hotDoor", "plateLand", "coinStreak", "upgrade", "stackLand",
                             "serve", "highScore", "buttonTap", "success"})
    EXPECT_EQ(kindOf.count(moment), 1u) << "no pulse for " << moment;
  EXPECT_GE(kindOf.size(), 8u);
  // A coin streak pulses once: fewer pulses than coins, at least one per deposit.
  EXPECT_LT(count(ev, "haptic", "coinStreak"), count(ev, "sound", "coin") / 2);
  EXPECT_GE(count(ev, "haptic", "coinStreak"), count(ev, "haptic", "plateLand"));
}

// The settings panel on the start screen: a tap on its backdrop starts nothing; its switches are stored,
// and the next launch of the game plays three levels without a sound, a loop or a pulse.
TEST(NativeSound, SwitchesTurnedOffOnThePanelHoldForTheNextLaunch) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const fs::path data = dir.path / "data";
  const fs::path script = dir.path / "settings.txt";
  std::ofstream(script) << "0.3 click SettingsButton\n"
                           "0.8 down 540 150      # the backdrop under the open panel\n"
                           "0.85 up\n"
                           "1.0 click SoundToggle\n"
                           "1.3 click MusicToggle\n"
                           "1.6 click VibrationToggle\n"
                           "1.9 click SettingsDone\n";
  const fs::path trace1 = dir.path / "first.jsonl";
  Output first = runProgram("run --data-dir " + data.string() + " --input " + script.string() +
                            " --frames 150 --trace " + trace1.string());
  ASSERT_EQ(first.code, 0) << first.text;
  const std::vector<Event> ev1 = readTrace(trace1);
  EXPECT_EQ(find(ev1, "music", "run"), -1) << "a tap on the settings panel started the run";
  // Taps sound until the sound is switched off: the gear's and the Sound switch's own.
  EXPECT_EQ(count(ev1, "sound", "tap"), 2u);
  EXPECT_GE(find(ev1, "music", ""), 0);  // the start screen's loop stopped with the Music switch

  Output prefs = runProgram("prefs --data-dir " + data.string());
  ASSERT_EQ(prefs.code, 0) << prefs.text;
  const auto stored = nlohmann::json::parse(prefs.text);
  EXPECT_EQ(stored.value("SOUND_ON", -1), 0) << prefs.text;
  EXPECT_EQ(stored.value("MUSIC_ON", -1), 0) << prefs.text;
  EXPECT_EQ(stored.value("VIBRATION_ON", -1), 0) << prefs.text;

  const fs::path trace2 = dir.path / "second.jsonl";
  Output second =
      runProgram("run --data-dir " + data.string() + " --autoplay --levels 3 --trace " + trace2.string());
  ASSERT_EQ(second.code, 0) << second.text;
  const std::vector<Event> ev2 = readTrace(trace2);
  EXPECT_EQ(count(ev2, "sound"), 0u);
  EXPECT_EQ(count(ev2, "music"), 0u);
  EXPECT_EQ(count(ev2, "haptic"), 0u);
  EXPECT_NE(second.text.find("{\"level\":1,"), std::string::npos)
      << second.text;  // the level was played to the win
}
