/*
 * Exercises the audio service: header checks on WAV and Ogg bytes, loading a content folder by
 * file name, the playback rules and the trace lines. The rule tests write short generated WAV
 * files to a temp folder, load them into NotingAudio and call the public methods; the base class
 * applies its rules and reaches the overrides, which only record. Time moves there only when a
 * test adds to the clock. The loading tests attach a WarningCounter before the load, so that a
 * refused file shows up as a log line. The headless test goes through Services instead, where
 * engine steps move the time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Audio.h"
#include "platform/services/Services.h"
#include "platform/services/Trace.h"
#include "support/AllocationCounter.h"

using namespace platform;

namespace {

/// A 16-bit mono PCM WAV file of `samples` samples at 22050 Hz.
std::vector<uint8_t> wavBytes(std::size_t samples) {
  // The header takes 44 bytes and each sample two more, so 10 samples give 64 bytes, with 56 in
  // the RIFF size field and 20 in the data size field.
  std::vector<uint8_t> b;
  b.reserve(44 + samples * 2);
  // The helpers write the low byte first, as RIFF requires, whatever the byte order of the host.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out the tag and the size field themselves: 44 - 8 = 36 header bytes plus
  // the samples.
  u32(static_cast<uint32_t>(36 + samples * 2));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  // Bytes per second: 22050 samples of 2 bytes on one channel.
  u32(44100);
  u16(2);
  u16(16);
  tag("data");
  u32(static_cast<uint32_t>(samples * 2));
  // The sine goes negative, and converting a negative double straight to an unsigned type is
  // undefined, so it passes through int16_t first. Sample 40 is -756 and is stored as 64780.
  for (std::size_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(1000 * std::sin(i * 0.1))));
  return b;
}

// The stream is a temporary that is flushed and closed at the end of the statement, so a load
// right after the call sees the whole file.
void writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// The shared rules over a backend that only notes what it was asked to do, on a clock the test sets.
class NotingAudio : public Audio {
 public:
  // The arguments as the base class hands them over, after its own limits and streak pitch have
  // been applied.
  struct Voice {
    std::size_t index;
    float volume, pitch;
  };
  // Seconds. The base class reads it through now(), so two plays without a change in between
  // happen at the same instant.
  double clock = 0.0;
  std::vector<Voice> voices;
  std::vector<std::size_t> loopsStarted;
  int voiceStops = 0, loopStops = 0;
  std::vector<bool> pauses;
  // Holds are noted apart from pauses, because the base class keeps the two states separately and
  // the tests compare each sequence exactly.
  std::vector<bool> holds;

 protected:
  double now() const override { return clock; }
  // Accepts every file, so only the shared loading checks can refuse one here.
  bool decode(bool, std::size_t, const std::string&, const std::vector<uint8_t>&) override { return true; }
  void unloadAll() override {}
  int64_t startVoice(std::size_t index, float volume, float pitch) override {
    voices.push_back({index, volume, pitch});
    return -1;
  }
  void stopVoices() override { ++voiceStops; }
  void startMusicLoop(std::size_t index) override { loopsStarted.push_back(index); }
  void stopMusicLoop() override { ++loopStops; }
  void pauseOutput(bool paused) override { pauses.push_back(paused); }
  void holdMusicLoop(bool held) override { holds.push_back(held); }
};

/// Content with sounds "coin" and "tap" and loops "menu" and "run".
struct SoundFolder {
  // Removed with the struct, so a test keeps its SoundFolder alive for as long as it loads from
  // it.
  TempDir tmp;
  SoundFolder() {
    // The two sounds differ in length so that the length test can tell them apart.
    writeFile(tmp.path / "sounds" / "coin.wav", wavBytes(200));
    writeFile(tmp.path / "sounds" / "tap.wav", wavBytes(50));
    // Written before "menu" on purpose of no rule: loop indexes follow the sorted names, not the
    // order of writing.
    writeFile(tmp.path / "music" / "run.wav", wavBytes(400));
    writeFile(tmp.path / "music" / "menu.wav", wavBytes(400));
  }
  std::string dir() const { return tmp.path.string(); }
};

// Collects log lines above Info for as long as it lives. It registers its own address as a sink,
// so it has to stay in place and exist before the code whose warnings are counted.
struct WarningCounter : LogSink {
  WarningCounter() { log::addSink(this); }
  ~WarningCounter() override { log::removeSink(this); }
  void write(LogLevel level, std::string_view text) override {
    // The view is copied into a string of its own, since the text need not outlive the call.
    if (level != LogLevel::Info) lines.emplace_back(text);
  }
  std::vector<std::string> lines;
};

// Pitch factor of n equal-tempered semitones, 2^(n/12): 2 semitones give about 1.1225 and 12 give
// exactly one octave, 2.
float semitones(int n) {
  return std::exp2(static_cast<float>(n) / 12.f);
}

}  // namespace

TEST(Audio, MusicLoopsAreOggVorbisAndABrokenOneIsReportedByName) {
  // The bundled loop as the generator writes it, a file that only looks like Ogg, and an Ogg effect
  // (effects are WAV files: it is not a sound).
  std::ifstream in(std::string(SKILLET_CONTENT_DIR) + "/music/run.ogg", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. A missing file gives an empty vector, which the size check below catches before
  // any byte is indexed.
  const std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(ogg.size(), 1000u);
  std::string why;
  EXPECT_TRUE(isOggVorbis(ogg, why)) << why;
  std::vector<uint8_t> notVorbis = ogg;
  // An Ogg page header has 27 bytes, the last of them (byte 26) counting the segment table entries
  // that follow. The packet comes after the table, and its first byte is the packet type, hence
  // the + 1. With one segment the changed byte is 27 + 1 + 1 = 29.
  notVorbis[27 + ogg[26] + 1] = 'X';  // the identification header's "vorbis"
  EXPECT_FALSE(isOggVorbis(notVorbis, why));
  EXPECT_EQ(why, "an Ogg file that does not begin a Vorbis stream");

  TempDir tmp;
  writeFile(tmp.path / "music" / "run.ogg", ogg);
  writeFile(tmp.path / "music" / "broken.ogg", notVorbis);
  writeFile(tmp.path / "sounds" / "coin.ogg", ogg);
  WarningCounter log;
  Engine engine;
  TraceAudio audio;
  // One bad file makes the load return false, yet the good loop beside it is still available.
  EXPECT_FALSE(audio.load(tmp.path.string()));
  EXPECT_TRUE(audio.hasMusic("run"));
  EXPECT_FALSE(audio.hasMusic("broken"));
  EXPECT_EQ(audio.soundCount(), 0u);
  // Only the broken loop is reported; the Ogg file in the sounds folder is passed over without a
  // warning.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("music/broken.ogg: an Ogg file that does not begin a Vorbis stream"),
            std::string::npos)
      << log.lines[0];
}

TEST(Audio, LoadsEverySoundAndLoopByFileNameAndReportsABrokenFileByName) {
  SoundFolder f;
  // Starts like a WAV file but ends after six bytes, before the header is complete.
  writeFile(f.tmp.path / "sounds" / "broken.wav", {'R', 'I', 'F', 'F', 0, 0});
  writeFile(f.tmp.path / "sounds" / "notes.txt", {'h', 'i'});  // not a sound: ignored
  WarningCounter log;
  Engine engine;
  TraceAudio audio;
  EXPECT_FALSE(audio.load(f.dir()));
  EXPECT_EQ(audio.soundCount(), 2u);
  EXPECT_EQ(audio.musicCount(), 2u);
  EXPECT_TRUE(audio.hasSound("coin"));
  EXPECT_TRUE(audio.hasSound("tap"));
  EXPECT_FALSE(audio.hasSound("broken"));
  EXPECT_TRUE(audio.hasMusic("run"));
  EXPECT_FALSE(audio.hasSound("run"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("sounds/broken.wav"), std::string::npos) << log.lines[0];

  // A content folder without sounds loads nothing and is no error.
  TempDir empty;
  // Loading again replaces what was loaded before: the counts drop from two and two to zero.
  EXPECT_TRUE(audio.load(empty.path.string()));
  EXPECT_EQ(audio.soundCount() + audio.musicCount(), 0u);
}

TEST(Audio, WavHeadersThatAreNotSoundAreRefused) {
  std::vector<uint8_t> good = wavBytes(10);
  WavInfo info;
  std::string why;
  ASSERT_TRUE(readWavHeader(good, info, why)) << why;
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.sampleRate, 22050);
  EXPECT_EQ(info.bitsPerSample, 16);
  EXPECT_NEAR(info.seconds(), 10.0 / 22050, 1e-9);

  // A chunk of odd size (and its pad byte) between the format and the data is stepped over whole.
  std::vector<uint8_t> withList = good;
  // The chunk says 3 bytes but takes 8 + 3 + 1 = 12 with its header and pad. It goes in at offset
  // 36, where the data chunk began, so a reader that forgot the pad would look for the next tag
  // one byte too early.
  const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  withList.insert(withList.begin() + 36, std::begin(list), std::end(list));
  ASSERT_TRUE(readWavHeader(withList, info, why)) << why;
  EXPECT_EQ(info.dataBytes, 20u);
  EXPECT_EQ(info.sampleRate, 22050);

  // The size field still says 20 bytes while 16 are left.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 4);  // the data chunk says more than is there
  std::vector<uint8_t> notWave = good;
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  std::vector<uint8_t> noFormat = good;
  std::memcpy(noFormat.data() + 12, "junk", 4);  // the format chunk becomes an unknown one
  std::vector<uint8_t> noChannels = good;
  // Low byte of the channel count; the high byte is already zero.
  noChannels[22] = 0;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a RIFF WAVE file"},
      {"another RIFF file", notWave, "not a RIFF WAVE file"},
      {"a chunk past the end", truncated, "runs past the end"},
      {"no format chunk", noFormat, "no format chunk"},
      {"no channels", noChannels, "no channels"},
  };
  for (const auto& c : cases) {
    // Cleared so that the reason left by the previous case cannot satisfy this one.
    why.clear();
    EXPECT_FALSE(readWavHeader(c.bytes, info, why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

// The streak climbs through 0, 2, 4, 7, 9 and 12 semitones and then walks back down the same steps
// instead of jumping to the start. A gap of 0.5 s begins a new streak at pitch 1.
TEST(Audio, RepeatsAreMergedWhenCloseAndSingAPentatonicStreakWhenNear) {
  SoundFolder f;
  NotingAudio audio;
  audio.load(f.dir());
  // gap since the last start (s) -> pitch of the new voice (0: merged, no voice)
  const struct {
    double gap;
    float pitch;
  } steps[] = {
      {0.0, 1.f},          {0.01, 0.f},         {0.1, semitones(2)}, {0.1, semitones(4)},
      {0.1, semitones(7)}, {0.1, semitones(9)}, {0.1, 2.f},          {0.1, semitones(9)},
      {0.1, semitones(7)}, {0.1, semitones(4)}, {0.1, semitones(2)}, {0.1, 1.f},
      {0.1, semitones(2)}, {0.5, 1.f},          {0.029, 0.f},        {0.031, semitones(2)},
  };
  std::size_t expectedVoices = 0;
  for (const auto& s : steps) {
    // The clock also advances on merged steps: the last play comes 0.031 s after the merged one
    // and 0.060 s after the last voice started.
    audio.clock += s.gap;
    audio.play("coin");
    if (s.pitch == 0.f) {
      EXPECT_EQ(audio.voices.size(), expectedVoices) << "merged at " << audio.clock;
      continue;
    }
    // The count is raised inside the assertion, which evaluates its arguments once.
    ASSERT_EQ(audio.voices.size(), ++expectedVoices) << "at " << audio.clock;
    EXPECT_NEAR(audio.voices.back().pitch, s.pitch, 1e-4f) << "at " << audio.clock;
  }
  // Another sound has a streak of its own.
  audio.play("tap");
  // Played at the same instant as the last "coin", whose pitch was raised, so a pitch of 1 shows
  // that "tap" was neither merged nor carried along.
  EXPECT_FLOAT_EQ(audio.voices.back().pitch, 1.f);
}

// Volume is limited to 0..1 and pitch to 0.5..2. NaN turns into silence at normal pitch, and a
// negative pitch also becomes 1, while a small positive one such as 0.1 is raised to 0.5.
TEST(Audio, VolumeAndPitchAreKeptInRange) {
  SoundFolder f;
  NotingAudio audio;
  audio.load(f.dir());
  const struct {
    float volume, pitch, wantVolume, wantPitch;
  } cases[] = {
      {0.5f, 1.5f, 0.5f, 1.5f}, {3.f, 9.f, 1.f, 2.f},  {-1.f, 0.1f, 0.f, 0.5f},
      {NAN, NAN, 0.f, 1.f},     {1.f, -2.f, 1.f, 1.f},
  };
  for (const auto& c : cases) {
    audio.clock += 1.0;  // no streak
    audio.play("tap", c.volume, c.pitch);
    ASSERT_FALSE(audio.voices.empty());
    EXPECT_FLOAT_EQ(audio.voices.back().volume, c.wantVolume);
    EXPECT_FLOAT_EQ(audio.voices.back().pitch, c.wantPitch);
  }
}

TEST(Audio, SwitchesSilenceAtOnceAndMusicComesBackWithTheLoopAskedForLast) {
  SoundFolder f;
  NotingAudio audio;
  audio.load(f.dir());
  audio.playMusic("run");
  ASSERT_EQ(audio.loopsStarted.size(), 1u);
  audio.playMusic("run");  // the same loop carries on
  EXPECT_EQ(audio.loopsStarted.size(), 1u);
  EXPECT_TRUE(audio.musicPlaying());

  // A baseline, so that stops made before the switch do not count.
  const int stopsBefore = audio.voiceStops;
  audio.setSoundEnabled(false);
  EXPECT_EQ(audio.voiceStops, stopsBefore + 1);
  audio.play("coin");
  EXPECT_TRUE(audio.voices.empty());
  audio.setSoundEnabled(true);
  audio.play("coin");
  EXPECT_EQ(audio.voices.size(), 1u);

  audio.setMusicEnabled(false);
  EXPECT_EQ(audio.loopStops, 1);
  EXPECT_FALSE(audio.musicPlaying());
  audio.playMusic("menu");  // asked for while music is off: remembered, not started
  EXPECT_EQ(audio.loopsStarted.size(), 1u);
  EXPECT_EQ(audio.musicAskedFor(), "menu");
  audio.setMusicEnabled(true);
  ASSERT_EQ(audio.loopsStarted.size(), 2u);
  EXPECT_EQ(audio.loopsStarted.back(), 0u);  // "menu" sorts first
  // Stopping also forgets the loop asked for, which is why the off and on below starts nothing.
  audio.stopMusic();
  EXPECT_EQ(audio.loopStops, 2);
  audio.setMusicEnabled(false);
  audio.setMusicEnabled(true);  // nothing was asked for: nothing starts
  EXPECT_EQ(audio.loopsStarted.size(), 2u);
}

TEST(Audio, NothingStartsWhilePaused) {
  SoundFolder f;
  NotingAudio audio;
  audio.load(f.dir());
  audio.pause();
  audio.pause();
  audio.play("coin");
  EXPECT_TRUE(audio.voices.empty());
  audio.playMusic("run");  // starts, but paused like everything else
  ASSERT_EQ(audio.loopsStarted.size(), 1u);
  audio.resume();
  audio.play("coin");
  EXPECT_EQ(audio.voices.size(), 1u);
  // Every pause reaches the output, and pauses are not counted: a single resume ends both.
  EXPECT_EQ(audio.pauses, (std::vector<bool>{true, true, false}));
}

TEST(Audio, AHeldLoopStaysHeldThroughABackgroundPauseAndNewLoopsUntilItIsLetGo) {
  SoundFolder f;
  NotingAudio audio;
  audio.load(f.dir());
  audio.holdMusic(true);  // nothing playing: only remembered
  EXPECT_TRUE(audio.holds.empty());
  audio.playMusic("run");  // starts held
  EXPECT_EQ(audio.holds, (std::vector<bool>{true}));
  EXPECT_TRUE(audio.musicPlaying());
  audio.play("coin");  // sounds still play (a button's tap on the pause panel)
  EXPECT_EQ(audio.voices.size(), 1u);

  audio.pause();  // the game goes to the background and comes back: still held
  audio.resume();
  // Pausing and resuming the output sends no second hold, because the loop's own hold was never
  // lifted.
  EXPECT_EQ(audio.holds, (std::vector<bool>{true}));
  audio.setMusicEnabled(false);  // the Music switch on the pause panel: off, on again, held again
  audio.setMusicEnabled(true);
  audio.playMusic("menu");
  // One hold for each loop started while held: "run", "run" again after the switch, then "menu".
  EXPECT_EQ(audio.holds, (std::vector<bool>{true, true, true}));
  audio.holdMusic(false);
  EXPECT_EQ(audio.holds, (std::vector<bool>{true, true, true, false}));

  // Let go while in the background: the output's own resume brings the loop back.
  audio.holdMusic(true);
  audio.pause();
  audio.holdMusic(false);
  // The release is not passed on while the output is paused, so the last note is still the hold
  // made before the pause.
  EXPECT_EQ(audio.holds.back(), true);
  EXPECT_FALSE(audio.musicHeld());
  audio.resume();
  EXPECT_EQ(audio.pauses.back(), false);
}

TEST(Audio, ASoundsLengthComesFromItsFile) {
  SoundFolder f;
  NotingAudio audio;
  audio.load(f.dir());
  EXPECT_NEAR(audio.soundSeconds("coin"), 200.0 / 22050, 1e-9);
  EXPECT_NEAR(audio.soundSeconds(SoundRef{"tap"}), 50.0 / 22050, 1e-9);
  EXPECT_EQ(audio.soundSeconds("run"), 0.0);  // a loop, not a sound
  EXPECT_EQ(audio.soundSeconds(SoundRef{}), 0.0);
}

TEST(Audio, AnUnknownNameWarnsOnceAndPlaysNothing) {
  SoundFolder f;
  WarningCounter log;
  NotingAudio audio;
  audio.load(f.dir());
  for (int i = 0; i < 3; ++i) {
    // A second between rounds rules out merging as the reason for the silence.
    audio.clock += 1.0;
    audio.play("whistle");
    audio.playMusic("opera");
  }
  audio.play(SoundRef{});  // an empty binding is silence, not a fault
  EXPECT_TRUE(audio.voices.empty());
  EXPECT_TRUE(audio.loopsStarted.empty());
  // Three rounds with two unknown names leave two lines, one per name.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("sounds/whistle.wav"), std::string::npos);
  EXPECT_NE(log.lines[1].find("music/opera.ogg"), std::string::npos);
}

TEST(Audio, TheHeadlessServiceWritesEachSoundAndLoopToTheTraceWithoutAllocating) {
  SoundFolder f;
  Engine engine;
  Services& services = Services::of(engine);
  Audio& audio = services.audio();
  ASSERT_TRUE(audio.load(f.dir()));
  const auto file = f.tmp.path / "trace.jsonl";
  ASSERT_TRUE(Trace::of(engine).open(file.string()));
  audio.playMusic("run");
  audio.play("coin", 0.5f);
  engine.step(0.1f);
  audio.play("coin");             // 0.1 s later: a streak step
  audio.play("coin");             // the same frame: merged
  for (int i = 0; i < 20; ++i) {  // warm: every later play is measured
    engine.step(0.5f);
    audio.play("tap");
  }
  // Read after the warm-up, so that buffers grown by the first plays and lines are not counted.
  const uint64_t before = testsupport::allocationCount();
  for (int i = 0; i < 50; ++i) {
    engine.step(0.01f);
    // The first of these starts a voice and the next, 0.01 s later, is merged, so both paths have
    // to run without allocating.
    audio.play("coin");
    audio.play("tap", 0.3f, 1.2f);
  }
  EXPECT_EQ(testsupport::allocationCount(), before);
  audio.stopMusic();
  Trace::of(engine).close();
  const auto lines = readLines(file);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], R"({"t":0,"frame":0,"kind":"music","name":"run"})");
  EXPECT_EQ(lines[1], R"({"t":0,"frame":0,"kind":"sound","name":"coin","volume":0.5,"pitch":1})");
  EXPECT_EQ(lines[2], R"({"t":0.1,"frame":1,"kind":"sound","name":"coin","volume":1,"pitch":1.1225})");
  // The merged play wrote no line, so the first "tap" follows directly.
  EXPECT_NE(lines[3].find(R"("name":"tap")"), std::string::npos);
  EXPECT_NE(lines.back().find(R"("kind":"music","name":null)"), std::string::npos);
}

TEST(Services, VibrationOffDropsEveryPulse) {
  TempDir tmp;
  Engine engine;
  Services& s = Services::of(engine);
  s.setVibrationEnabled(false);
  s.haptics().play(HapticType::Success);
  EXPECT_TRUE(s.recordedHaptics().played().empty());
  s.setVibrationEnabled(true);
  s.haptics().play(HapticType::Light);
  // The pulse dropped while vibration was off is not played later.
  EXPECT_EQ(s.recordedHaptics().played().size(), 1u);
}
