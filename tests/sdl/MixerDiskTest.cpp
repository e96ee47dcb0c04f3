// The real mixer on SDL's "disk" audio driver: the game's output written to a file as raw 16-bit mono
// samples at 22050 Hz. A headless run on the mixer follows the mixer's clock and traces the output sample
// each sound starts at, so the test finds every coin's sound in the file where the trace says, hears
// nothing where no sound was started (music off), and nothing at all with Sound and Music off.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/services/Audio.h"
#include "support/AllocationCounter.h"

namespace fs = std::filesystem;

namespace {

int runProgram(const std::string& env, const std::string& args, std::string& out) {
  const std::string cmd = env + " " + std::string(SKILLET_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("skillet-mixer-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::vector<int16_t> readSamples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> s(bytes.size() / 2);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  return s;
}

double rms(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
  to = std::min(to, s.size());
  if (from >= to) return 0.0;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

/// Length in samples of every bundled sound.
std::map<std::string, std::size_t> soundLengths() {
  std::map<std::string, std::size_t> out;
  for (const auto& e : fs::directory_iterator(fs::path(SKILLET_CONTENT_DIR) / "sounds")) {
    std::ifstream in(e.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::WavInfo info;
    std::string why;
    if (platform::readWavHeader(bytes, info, why)) out[e.path().stem().string()] = info.dataBytes / 2;
  }
  return out;
}

struct Started {
  std::string name;
  int64_t sample;
  double pitch;
};

std::vector<Started> soundsIn(const fs::path& trace) {
  std::vector<Started> out;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j["kind"] == "sound") out.push_back({j["name"], j.value("sample", int64_t{-1}), j.value("pitch", 1.0)});
  }
  return out;
}

bool forkAllowed() { return std::getenv("SKILLET_NO_FORK") == nullptr; }

/// The game on the disk driver, writing its output to `raw`. The driver waits 4 ms per 23 ms buffer, so
/// the run (which follows the mixer's clock) goes about five times faster than real time.
std::string diskEnv(const fs::path& raw) {
  return "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=4 SDL_DISKAUDIOFILE=" + raw.string();
}

}  // namespace

TEST(MixerDisk, CoinsSoundWhereTheTraceSaysAndNothingSoundsWhereNoSoundWasStarted) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const fs::path data = dir.path / "data";
  std::string out;
  // First launch: Music off on the settings panel (Sound stays on), so the output holds the effects alone.
  std::ofstream(dir.path / "music-off.txt") << "0.3 click SettingsButton\n0.8 click MusicToggle\n1.1 click SettingsDone\n";
  ASSERT_EQ(runProgram("", "run --data-dir " + data.string() + " --frames 90 --input " + (dir.path / "music-off.txt").string(), out), 0)
      << out;
  // Second launch on the mixer: a tap starts the run, which plays itself to the first deposit's coins.
  std::ofstream(dir.path / "tap.txt") << "0.6 down 540 900\n0.65 up\n";
  const fs::path raw = dir.path / "out.raw", trace = dir.path / "trace.jsonl";
  ASSERT_EQ(runProgram(diskEnv(raw), "run --data-dir " + data.string() + " --audio mixer --frames 900 --input " +
                                         (dir.path / "tap.txt").string() + " --trace " + trace.string(),
                       out),
            0)
      << out;
  const std::vector<int16_t> samples = readSamples(raw);
  const std::vector<Started> sounds = soundsIn(trace);
  const auto lengths = soundLengths();
  ASSERT_FALSE(samples.empty());
  int coins = 0;
  for (const Started& s : sounds) {
    ASSERT_GE(s.sample, 0) << s.name << ": no output position";
    if (s.name != "coin") continue;
    ++coins;
    const auto at = static_cast<std::size_t>(s.sample);
    // The coin's first 50 ms, a mixed buffer (23 ms) late at most, are loud: the coin's own level is
    // several thousand.
    EXPECT_GT(rms(samples, at, at + 1100 + 512), 1000.0) << "coin at sample " << at;
  }
  EXPECT_GE(coins, 3) << "the run did not reach the first deposit's coins (three for a raw meal)";
  // Everywhere no sound was playing, the output is silent.
  std::vector<bool> busy(samples.size(), false);
  for (const Started& s : sounds) {
    const std::size_t from = static_cast<std::size_t>(s.sample);
    const std::size_t len = static_cast<std::size_t>(static_cast<double>(lengths.at(s.name)) / s.pitch) + 2 * 512;
    for (std::size_t i = from; i < std::min(samples.size(), from + len); ++i) busy[i] = true;
  }
  std::size_t quiet = 0, loudWhenQuiet = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (busy[i]) continue;
    ++quiet;
    loudWhenQuiet += samples[i] != 0;
  }
  EXPECT_GT(quiet, samples.size() / 2);
  EXPECT_EQ(loudWhenQuiet, 0u);
}

TEST(MixerDisk, SoundAndMusicOffGiveSilenceThroughout) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const fs::path data = dir.path / "data";
  std::string out;
  std::ofstream(dir.path / "off.txt") << "0.3 click SettingsButton\n0.8 click SoundToggle\n1.0 click MusicToggle\n"
                                         "1.3 click SettingsDone\n";
  ASSERT_EQ(runProgram("", "run --data-dir " + data.string() + " --frames 90 --input " + (dir.path / "off.txt").string(), out), 0)
      << out;
  std::ofstream(dir.path / "tap.txt") << "0.6 down 540 900\n0.65 up\n";
  const fs::path raw = dir.path / "out.raw", trace = dir.path / "trace.jsonl";
  ASSERT_EQ(runProgram(diskEnv(raw), "run --data-dir " + data.string() + " --audio mixer --frames 900 --input " +
                                         (dir.path / "tap.txt").string() + " --trace " + trace.string(),
                       out),
            0)
      << out;
  const std::vector<int16_t> samples = readSamples(raw);
  ASSERT_GT(samples.size(), 22050u * 5) << "the mixer did not play for the length of the run";
  std::size_t loud = 0;
  for (int16_t s : samples) loud += s != 0;
  EXPECT_EQ(loud, 0u);
  EXPECT_TRUE(soundsIn(trace).empty());
}

// In-process: the mixer on the disk driver plays a burst of coins (more than it has voices) at changing
// pitches without allocating, and its clock moves.
TEST(MixerDisk, PlayingAllocatesNothingAndABurstReusesTheVoices) {
  TempDir dir;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (dir.path / "out.raw").c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "50", 1);  // slower than real time: sounds started here are still playing below
  platform::Engine engine;
  platform::sdl::MixerAudio mixer;
  std::string error;
  ASSERT_TRUE(mixer.open(error)) << error;
  ASSERT_TRUE(mixer.load(SKILLET_CONTENT_DIR));
  ASSERT_TRUE(mixer.hasSound("coin"));
  mixer.playMusic("run");
  for (int i = 0; i < 40; ++i) {  // warm-up
    engine.step(0.1f);
    mixer.play("coin", 1.f, 0.7f + 0.02f * static_cast<float>(i));
  }
  const uint64_t before = testsupport::allocationCount();
  for (int i = 0; i < 200; ++i) {  // every 20 ms: a streak that climbs, and more sounds than voices
    engine.step(0.02f);
    mixer.play("coin");
    mixer.play("tap", 0.5f, 0.5f + 0.0075f * static_cast<float>(i));
  }
  EXPECT_EQ(testsupport::allocationCount(), before);
  // Twenty win jingles (1.5 s each) 50 ms apart: the first ones give their voices to the last ones.
  for (int i = 0; i < 20; ++i) {
    engine.step(0.05f);
    mixer.play("win");
  }
  EXPECT_EQ(mixer.voicesPlaying(), platform::sdl::MixerAudio::kVoices);
  const double t0 = mixer.outputSeconds();
  for (int i = 0; i < 2000 && mixer.outputSeconds() <= t0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GT(mixer.outputSeconds(), t0);
  mixer.close();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
}
