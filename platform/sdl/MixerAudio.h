#pragma once
// The audio service on SDL2_mixer (the same on the phone): 22050 Hz mono 16-bit output, kVoices mixer
// channels for sounds and SDL_mixer's music stream for the loop.
//
// Voices: a sound takes a free channel, or the channel whose sound started first when all are busy, so
// a burst of coins reuses voices and never asks for more. Pitch: a pitched sound is resampled into its
// channel's own buffer (sized at load for the longest sound at the lowest pitch), so playing never
// allocates; a sound at pitch 1 plays straight from its loaded chunk.
//
// Output clock: every mixed buffer passes a post-mix hook that counts samples, so outputSeconds() is the
// position of the output stream and each trace line carries the sample a sound starts at (or one mixed
// buffer, kBufferSamples, before it when the device mixed one while the sound was handed over). With
// SDL's "disk" audio driver (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE=FILE) the stream is written to
// FILE as raw 16-bit samples from that position on.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform::sdl {

class MixerAudio : public Audio {
 public:
  /// Mixer channels for sounds.
  static constexpr int kVoices = 16;
  static constexpr int kRate = 22050;
  /// Samples per mixed buffer (about 23 ms).
  static constexpr int kBufferSamples = 512;

  MixerAudio() = default;
  ~MixerAudio() override;

  /// Opens the audio device (SDL audio, SDL_mixer); false with SDL's reason. Sounds load afterwards.
  bool open(std::string& error);
  void close();
  bool isOpen() const { return open_; }
  /// Name of the SDL audio driver in use ("pulseaudio", "disk", ...).
  const char* driver() const;

  double outputSeconds() const override;
  /// Channels sounding now (at most kVoices).
  int voicesPlaying() const;
  /// Samples the device has mixed since it opened.
  int64_t samplesMixed() const { return mixed_.load(std::memory_order_acquire); }

 protected:
  bool decode(bool music, std::size_t index, const std::string& name,
              const std::vector<uint8_t>& bytes) override;
  void unloadAll() override;
  int64_t startVoice(std::size_t index, float volume, float pitch) override;
  void stopVoices() override;
  void startMusicLoop(std::size_t index) override;
  void stopMusicLoop() override;
  void pauseOutput(bool paused) override;
  void holdMusicLoop(bool held) override;

 private:
  static void countMixed(void* self, uint8_t* stream, int bytes);
  /// A free channel, or the one whose sound started first.
  int pickChannel() const;
  /// Makes every channel's pitch buffer hold the longest sound at the lowest pitch.
  void sizeVoiceBuffers();

  struct Voice {
    std::vector<int16_t> buffer;  ///< resampled sound of this channel (pitch != 1)
    Mix_Chunk* chunk = nullptr;   ///< a chunk over `buffer` (owned, allocated at open)
    uint64_t order = 0;           ///< start counter, to find the oldest voice
  };
  std::array<Voice, kVoices> voices_{};
  uint64_t starts_ = 0;
  std::vector<Mix_Chunk*> sounds_;
  struct Loop {
    std::vector<uint8_t> bytes;  ///< the file, kept for the music stream that reads it
    Mix_Music* music = nullptr;
  };
  std::vector<Loop> loops_;
  std::atomic<int64_t> mixed_{0};
  bool open_ = false;
  bool audioStarted_ = false;
};

}  // namespace platform::sdl
