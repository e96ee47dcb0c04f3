#include "platform/sdl/MixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace platform::sdl {

namespace {

// SDL_mixer is loaded when audio first opens, not with the program: with it come its decoders' libraries
// (tracker modules, MIDI with its synthesizer and sound-font stack, FLAC, MP3, Opus), a few dozen shared
// libraries that every start loaded and relocated, headless runs and tests too, which never open audio.
// A build that links it in (the web's) takes its functions as they are.
#define SKILLET_MIXER_CALL(name) decltype(&::Mix_##name) name = nullptr
struct Mixer {
  SKILLET_MIXER_CALL(OpenAudioDevice);
  SKILLET_MIXER_CALL(AllocateChannels);
  SKILLET_MIXER_CALL(SetPostMix);
  SKILLET_MIXER_CALL(CloseAudio);
  SKILLET_MIXER_CALL(Playing);
  SKILLET_MIXER_CALL(LoadMUS_RW);
  SKILLET_MIXER_CALL(LoadWAV_RW);
  SKILLET_MIXER_CALL(HaltChannel);
  SKILLET_MIXER_CALL(HaltMusic);
  SKILLET_MIXER_CALL(FreeChunk);
  SKILLET_MIXER_CALL(FreeMusic);
  SKILLET_MIXER_CALL(Volume);
  SKILLET_MIXER_CALL(PlayChannelTimed);
  SKILLET_MIXER_CALL(VolumeMusic);
  SKILLET_MIXER_CALL(PlayMusic);
  SKILLET_MIXER_CALL(Pause);
  SKILLET_MIXER_CALL(PauseMusic);
  SKILLET_MIXER_CALL(Resume);
  SKILLET_MIXER_CALL(ResumeMusic);
};
#undef SKILLET_MIXER_CALL

Mixer mixer;

#ifndef __EMSCRIPTEN__
/// Sets `f` to the library's function `name`; false with `error` when it has none.
template <class F>
bool find(void* library, const char* name, F& f, std::string& error) {
  void* found = SDL_LoadFunction(library, name);
  if (!found) {
    error = std::string("SDL_mixer has no ") + name;
    return false;
  }
  std::memcpy(&f, &found, sizeof found);
  return true;
}
#endif

/// Makes `mixer` callable (once a run). False with `error` when the library or one of its functions is
/// missing.
bool loadMixer(std::string& error) {
  static bool loaded = false;
  if (loaded) return true;
  bool ok = true;
#ifdef __EMSCRIPTEN__
  (void)error;
#define SKILLET_MIXER_TAKE(name) mixer.name = &::Mix_##name
#else
  void* library = nullptr;
  for (const char* file : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"})
    if ((library = SDL_LoadObject(file)) != nullptr) break;
  if (!library) {
    error = std::string("SDL_mixer could not be loaded: ") + SDL_GetError();
    return false;
  }
#define SKILLET_MIXER_TAKE(name) ok = ok && find(library, "Mix_" #name, mixer.name, error)
#endif
  SKILLET_MIXER_TAKE(OpenAudioDevice);
  SKILLET_MIXER_TAKE(AllocateChannels);
  SKILLET_MIXER_TAKE(SetPostMix);
  SKILLET_MIXER_TAKE(CloseAudio);
  SKILLET_MIXER_TAKE(Playing);
  SKILLET_MIXER_TAKE(LoadMUS_RW);
  SKILLET_MIXER_TAKE(LoadWAV_RW);
  SKILLET_MIXER_TAKE(HaltChannel);
  SKILLET_MIXER_TAKE(HaltMusic);
  SKILLET_MIXER_TAKE(FreeChunk);
  SKILLET_MIXER_TAKE(FreeMusic);
  SKILLET_MIXER_TAKE(Volume);
  SKILLET_MIXER_TAKE(PlayChannelTimed);
  SKILLET_MIXER_TAKE(VolumeMusic);
  SKILLET_MIXER_TAKE(PlayMusic);
  SKILLET_MIXER_TAKE(Pause);
  SKILLET_MIXER_TAKE(PauseMusic);
  SKILLET_MIXER_TAKE(Resume);
  SKILLET_MIXER_TAKE(ResumeMusic);
#undef SKILLET_MIXER_TAKE
  loaded = ok;
  return ok;
}

}  // namespace

MixerAudio::~MixerAudio() {
  close();
}

bool MixerAudio::open(std::string& error) {
  close();
  if (!loadMixer(error)) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL could not start audio: ") + SDL_GetError();
    return false;
  }
  audioStarted_ = true;
  // Exactly our format (no allowed changes): SDL converts to what the device wants, and the pitch
  // resampler can count on 16-bit mono samples.
  if (mixer.OpenAudioDevice(kRate, AUDIO_S16SYS, 1, kBufferSamples, nullptr, 0) != 0) {
    error = std::string("SDL_mixer could not open the audio device: ") + Mix_GetError();
    close();
    return false;
  }
  open_ = true;
  mixer.AllocateChannels(kVoices);
  for (Voice& v : voices_) {
    v.chunk = static_cast<Mix_Chunk*>(SDL_calloc(1, sizeof(Mix_Chunk)));
    if (!v.chunk) {
      error = "out of memory for the mixer's voices";
      close();
      return false;
    }
    v.chunk->allocated = 0;  // its samples are the voice's buffer, not SDL_mixer's
    v.chunk->volume = MIX_MAX_VOLUME;
  }
  mixed_.store(0, std::memory_order_release);
  mixer.SetPostMix(&MixerAudio::countMixed, this);
  return true;
}

void MixerAudio::close() {
  if (open_) {
    mixer.SetPostMix(nullptr, nullptr);
    unloadAll();
    mixer.CloseAudio();
    open_ = false;
  }
  for (Voice& v : voices_) {
    SDL_free(v.chunk);
    v.chunk = nullptr;
    v.buffer.clear();
    v.buffer.shrink_to_fit();
  }
  if (audioStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
  }
}

const char* MixerAudio::driver() const {
  const char* d = SDL_GetCurrentAudioDriver();
  return d ? d : "none";
}

void MixerAudio::countMixed(void* self, uint8_t* stream, int bytes) {
  (void)stream;
  // Runs on SDL's audio thread after each buffer is mixed: 2 bytes a sample, mono.
  static_cast<MixerAudio*>(self)->mixed_.fetch_add(bytes / 2, std::memory_order_acq_rel);
}

int MixerAudio::voicesPlaying() const {
  return open_ ? mixer.Playing(-1) : 0;
}

double MixerAudio::outputSeconds() const {
  return open_ ? static_cast<double>(samplesMixed()) / kRate : -1.0;
}

bool MixerAudio::decode(bool music, std::size_t index, const std::string& name,
                        const std::vector<uint8_t>& bytes) {
  (void)index;
  if (!open_) return false;
  if (music) {
    Loop loop;
    loop.bytes = bytes;  // the music stream reads the file as it plays
    SDL_RWops* rw = SDL_RWFromConstMem(loop.bytes.data(), static_cast<int>(loop.bytes.size()));
    loop.music = rw ? mixer.LoadMUS_RW(rw, 1) : nullptr;
    if (!loop.music) {
      log::error(name + ": SDL_mixer cannot read this music loop: " + Mix_GetError());
      return false;
    }
    loops_.push_back(std::move(loop));  // moving the vector keeps its bytes where they are
    return true;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = rw ? mixer.LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    log::error(name + ": SDL_mixer cannot read this sound: " + Mix_GetError());
    return false;
  }
  sounds_.push_back(chunk);
  sizeVoiceBuffers();
  return true;
}

void MixerAudio::sizeVoiceBuffers() {
  std::size_t longest = 0;
  for (const Mix_Chunk* c : sounds_) longest = std::max<std::size_t>(longest, c->alen / 2);
  const auto need = static_cast<std::size_t>(std::ceil(static_cast<double>(longest) / kMinPitch)) + 2;
  for (Voice& v : voices_)
    if (v.buffer.size() < need) v.buffer.resize(need);
}

void MixerAudio::unloadAll() {
  if (!open_) return;
  mixer.HaltChannel(-1);
  mixer.HaltMusic();
  for (Mix_Chunk* c : sounds_) mixer.FreeChunk(c);
  sounds_.clear();
  for (Loop& l : loops_) mixer.FreeMusic(l.music);
  loops_.clear();
}

int MixerAudio::pickChannel() const {
  int oldest = 0;
  for (int ch = 0; ch < kVoices; ++ch) {
    if (!mixer.Playing(ch)) return ch;
    if (voices_[static_cast<std::size_t>(ch)].order < voices_[static_cast<std::size_t>(oldest)].order)
      oldest = ch;
  }
  return oldest;
}

int64_t MixerAudio::startVoice(std::size_t index, float volume, float pitch) {
  if (!open_ || index >= sounds_.size()) return -1;
  const int ch = pickChannel();
  Voice& v = voices_[static_cast<std::size_t>(ch)];
  // The channel stops first: from here on the audio thread no longer reads the voice's buffer.
  mixer.HaltChannel(ch);
  Mix_Chunk* source = sounds_[index];
  Mix_Chunk* play = source;
  if (std::fabs(pitch - 1.f) > 1e-3f) {
    // Linear resampling into the voice's own buffer: a pitch of 2 plays twice as fast, an octave up.
    const auto* in = reinterpret_cast<const int16_t*>(source->abuf);
    const std::size_t inCount = source->alen / 2;
    std::size_t outCount =
        inCount > 1 ? static_cast<std::size_t>(static_cast<double>(inCount - 1) / pitch) + 1 : inCount;
    outCount = std::min(outCount, v.buffer.size());
    for (std::size_t i = 0; i < outCount; ++i) {
      const double pos = static_cast<double>(i) * pitch;
      const auto i0 = static_cast<std::size_t>(pos);
      const double frac = pos - static_cast<double>(i0);
      const double a = in[std::min(i0, inCount - 1)];
      const double b = in[std::min(i0 + 1, inCount - 1)];
      v.buffer[i] = static_cast<int16_t>(std::lround(a + (b - a) * frac));
    }
    v.chunk->abuf = reinterpret_cast<Uint8*>(v.buffer.data());
    v.chunk->alen = static_cast<Uint32>(outCount * 2);
    play = v.chunk;
  }
  mixer.Volume(ch, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  // The sound begins with the first buffer the device mixes after the call below: the one starting at
  // this sample, or (when the device mixes a buffer in between) a buffer later. Read afterwards, the
  // count could already include a buffer that holds the sound's start.
  const int64_t at = samplesMixed();
  if (mixer.PlayChannelTimed(ch, play, 0, -1) < 0) return -1;
  v.order = ++starts_;
  return at;
}

void MixerAudio::stopVoices() {
  if (open_) mixer.HaltChannel(-1);
}

void MixerAudio::startMusicLoop(std::size_t index) {
  if (!open_ || index >= loops_.size()) return;
  mixer.VolumeMusic(MIX_MAX_VOLUME);
  if (mixer.PlayMusic(loops_[index].music, -1) != 0)
    log::warning(std::string("audio: the music loop did not start: ") + Mix_GetError());
}

void MixerAudio::stopMusicLoop() {
  if (open_) mixer.HaltMusic();
}

void MixerAudio::pauseOutput(bool paused) {
  if (!open_) return;
  if (paused) {
    mixer.Pause(-1);
    mixer.PauseMusic();
  } else {
    mixer.Resume(-1);
    if (!musicHeld()) mixer.ResumeMusic();
  }
}

void MixerAudio::holdMusicLoop(bool held) {
  if (!open_) return;
  if (held)
    mixer.PauseMusic();
  else
    mixer.ResumeMusic();
}

}  // namespace platform::sdl
