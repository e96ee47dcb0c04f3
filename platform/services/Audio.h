#pragma once
// The audio service: named sounds played with a volume and a pitch, one music loop at a time, and the
// two master switches (sound, music) of the settings.
//
// Sounds are the content's sounds/*.wav files, music loops its music/*.wav files, each named by its file
// name without ".wav" ("coin", "run"); they are loaded once, when the game starts. Playing one looks its
// name up in a sorted table and allocates nothing.
//
// Every implementation shares the rules of this class:
//   - a repeat of one sound within kMergeSeconds of its last start is merged into it (not played again);
//   - repeats closer than kStreakSeconds climb and fall a pentatonic scale, so a stream of coins sings;
//   - sound off silences the voices at once and plays nothing until it is on again; music off stops the
//     loop at once and the loop asked for last starts again when music is back on;
//   - while paused (the game is in the background) nothing plays and nothing new starts;
//   - a held music loop (the game's own pause) stands where it is, through a background pause and a
//     change of loop, until it is let go; sounds still play.
// Each started sound writes a trace line {"kind":"sound","name":"coin","volume":1,"pitch":1.1225}; the
// mixer adds "sample", the output position it starts at. Music writes {"kind":"music","name":"run"} when
// a loop starts, {"kind":"music","name":null} when it stops, and {"kind":"music-hold","held":true} / false
// when it is held and let go.
//
// The headless implementation (TraceAudio) plays nothing: its trace lines are the whole output. The
// SDL2_mixer one lives in the backend (platform/sdl/MixerAudio.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "platform/core/Reflect.h"
#include "platform/services/Json.h"

namespace platform {

class Audio {
 public:
  /// A repeat of the same sound this soon (seconds on the session clock) after its last start is merged into
  /// it.
  static constexpr double kMergeSeconds = 0.03;
  /// Repeats this close together (seconds) move one step along kStreakSteps each.
  static constexpr double kStreakSeconds = 0.25;
  /// Semitones above the asked pitch of a streak's repeats: up and down a pentatonic scale.
  static constexpr int kStreakSteps[] = {0, 2, 4, 7, 9, 12, 9, 7, 4, 2};
  /// Asked pitches are kept within this range (playback speed factors).
  static constexpr float kMinPitch = 0.5f, kMaxPitch = 2.f;

  Audio() = default;
  virtual ~Audio() = default;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  /// Reads every sound and music loop of the content (its sounds/ and music/ folders; either may be
  /// missing); sounds are WAV files, music loops Ogg Vorbis (or WAV). A file that cannot be read or decoded
  /// is reported by name and left out. Replaces what was loaded before. Returns false when a file was left
  /// out.
  bool load(const AssetSource& content);
  /// The same from a content folder or archive at `contentPath`.
  bool load(const std::string& contentPath);
  /// Number of sounds and of music loops loaded.
  std::size_t soundCount() const { return sounds_.size(); }
  std::size_t musicCount() const { return music_.size(); }
  bool hasSound(std::string_view name) const { return find(sounds_, name) >= 0; }
  bool hasMusic(std::string_view name) const { return find(music_, name) >= 0; }

  /// Plays a sound once. volume 0..1, pitch a speed factor (1 as recorded, 2 an octave up). An unknown
  /// name logs one warning per name and plays nothing.
  void play(std::string_view name, float volume = 1.f, float pitch = 1.f);
  void play(const SoundRef& sound, float volume = 1.f, float pitch = 1.f) {
    if (!sound.empty()) play(sound.name, volume, pitch);
  }
  /// Starts a music loop; the loop already playing is kept when it is the same one.
  void playMusic(std::string_view name);
  void playMusic(const SoundRef& music) {
    if (!music.empty()) playMusic(music.name);
  }
  /// Stops the music loop.
  void stopMusic();
  /// The loop asked for last (playing, or waiting for music to be switched on); "" when none.
  std::string_view musicAskedFor() const { return musicName_; }
  /// Whether a music loop is playing now (a held one counts: it carries on when let go).
  bool musicPlaying() const { return musicPlaying_; }
  /// Holds the music loop where it is (true) or lets it carry on (false): the game's own pause.
  void holdMusic(bool held);
  bool musicHeld() const { return musicHeld_; }
  /// Length in seconds of a loaded sound (a jingle's end); 0 when there is no such sound.
  double soundSeconds(std::string_view name) const;
  double soundSeconds(const SoundRef& sound) const { return sound.empty() ? 0.0 : soundSeconds(sound.name); }

  void setSoundEnabled(bool on);
  bool soundEnabled() const { return soundOn_; }
  void setMusicEnabled(bool on);
  bool musicEnabled() const { return musicOn_; }

  /// Pauses every voice and the music (the game went to the background); nothing starts while paused.
  void pause();
  /// Carries on where pause() stopped.
  void resume();
  bool paused() const { return paused_; }

  /// Seconds of sound the output device has produced since it opened; negative when there is no device
  /// (the headless service). A headless run on a real device follows this clock.
  virtual double outputSeconds() const { return -1.0; }

 protected:
  /// Decodes one file; `index` counts sounds and music loops separately. False: the file is left out.
  virtual bool decode(bool music, std::size_t index, const std::string& name,
                      const std::vector<uint8_t>& bytes) = 0;
  /// Drops every decoded file (before a new load).
  virtual void unloadAll() = 0;
  /// Starts sound `index`; returns its output position in samples, or -1 when there is none.
  virtual int64_t startVoice(std::size_t index, float volume, float pitch) = 0;
  /// Stops every voice at once.
  virtual void stopVoices() = 0;
  virtual void startMusicLoop(std::size_t index) = 0;
  virtual void stopMusicLoop() = 0;
  /// Pauses or resumes every voice and the music; resuming leaves a held music loop held.
  virtual void pauseOutput(bool paused) = 0;
  /// Holds the playing music loop (true) or lets it go on (false); never called while the output is paused.
  virtual void holdMusicLoop(bool held) = 0;
  /// The current session time in seconds (the running engine's; 0 when none runs).
  virtual double now() const;

 private:
  struct Entry {
    std::string name;
    double lastStart = -1e9;  ///< session time of the last start, for merging and streaks
    int streak = 0;           ///< position in kStreakSteps
    double seconds = 0.0;     ///< length of a sound (its WAV header)
  };
  static int find(const std::vector<Entry>& table, std::string_view name);
  void startMusicIfWanted();
  void traceMusic(std::string_view name);

  std::vector<Entry> sounds_;  ///< sorted by name; index = decode index
  std::vector<Entry> music_;
  std::vector<std::string> warned_;  ///< unknown names already reported
  std::string musicName_;
  bool musicPlaying_ = false;
  bool soundOn_ = true;
  bool musicOn_ = true;
  bool paused_ = false;
  bool musicHeld_ = false;
  JsonFields fields_;
};

/// What a WAV file holds.
struct WavInfo {
  int format = 0;  ///< 1: integer PCM
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::size_t dataBytes = 0;
  double seconds() const;
};
/// Reads a WAV file's header; false with the reason when it is not a RIFF WAVE file with a format and a
/// data chunk.
bool readWavHeader(const std::vector<uint8_t>& bytes, WavInfo& info, std::string& why);

/// Whether the bytes begin an Ogg Vorbis stream (a first Ogg page carrying the Vorbis identification
/// header); false with the reason.
bool isOggVorbis(const std::vector<uint8_t>& bytes, std::string& why);

/// The headless service: plays nothing; each started sound and loop is a trace line. Files are checked
/// (a WAV header with sound in it; a music loop may also be Ogg Vorbis) but not decoded.
class TraceAudio : public Audio {
 protected:
  bool decode(bool music, std::size_t index, const std::string& name,
              const std::vector<uint8_t>& bytes) override;
  void unloadAll() override {}
  int64_t startVoice(std::size_t, float, float) override { return -1; }
  void stopVoices() override {}
  void startMusicLoop(std::size_t) override {}
  void stopMusicLoop() override {}
  void pauseOutput(bool) override {}
  void holdMusicLoop(bool) override {}
};

}  // namespace platform
