/*
 * Loads the content's sounds and music loops into two tables and applies the merging, streak,
 * switch and pause rules before reaching the output through virtual hooks. A table position
 * doubles as the index given to decode(), startVoice() and startMusicLoop(), so tables and decoded
 * data must change together. play() turns a name and the session time into a voice and a trace
 * line. playMusic(), setMusicEnabled() and load() start loops through startMusicIfWanted(), which
 * works from the remembered name and the state flags. The WAV and Ogg header checks serve
 * TraceAudio::decode().
 */
#include "platform/services/Audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Trace.h"

namespace platform {

namespace {
constexpr int kStreakLength = static_cast<int>(std::size(Audio::kStreakSteps));

/// Largest sound or music file read (a music loop is a few hundred KB).
constexpr std::size_t kMaxFileBytes = 16u << 20;
}  // namespace

double Audio::now() const {
  // With no engine the clock stands at 0, so a second play() of a sound finds no time passed and
  // is merged into the first.
  const Engine* e = Engine::currentOrNull();
  return e ? e->time().sessionTime : 0.0;
}

int Audio::find(const std::vector<Entry>& table, std::string_view name) {
  // The search needs the table ordered by name. It yields the first entry not less than the name,
  // hence the equality check that follows.
  auto it = std::lower_bound(table.begin(), table.end(), name,
                             [](const Entry& e, std::string_view n) { return std::string_view(e.name) < n; });
  if (it == table.end() || it->name != name) return -1;
  return static_cast<int>(it - table.begin());
}

bool Audio::load(const std::string& contentPath) {
  std::string error;
  const std::shared_ptr<const AssetSource> source = openAssetSource(contentPath, error);
  if (!source) {
    log::error(error);
    return false;
  }
  return load(*source);
}

bool Audio::load(const AssetSource& content) {
  // Voices and the loop stop before unloadAll() drops the data they play from. musicName_ is kept,
  // so the loop can start again once the new tables are filled.
  stopVoices();
  if (musicPlaying_) stopMusicLoop();
  musicPlaying_ = false;
  unloadAll();
  sounds_.clear();
  music_.clear();
  bool allRead = true;
  for (const bool music : {false, true}) {
    const std::string_view folder = music ? "music" : "sounds";
    std::vector<std::string> names;
    std::string error;
    if (!content.list(folder, names, error)) continue;  // no such folder: nothing of that kind
    std::vector<std::string> files;
    auto endsWith = [](const std::string& n, std::string_view ext) {
      return n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0;
    };
    for (const std::string& n : names)
      if (endsWith(n, ".wav") || (music && endsWith(n, ".ogg"))) files.push_back(n);
    std::sort(files.begin(), files.end());  // the table is sorted by name: found by binary search
    std::vector<Entry>& table = music ? music_ : sounds_;
    std::string text;
    std::vector<uint8_t> bytes;
    for (const std::string& rel : files) {
      if (!content.read(rel, text, kMaxFileBytes, error)) {
        log::error(rel + ": cannot read the sound file: " + error);
        allRead = false;
        continue;
      }
      bytes.assign(text.begin(), text.end());
      const std::size_t slash = rel.rfind('/');
      std::string name = rel.substr(slash == std::string::npos ? 0 : slash + 1);
      // Both accepted extensions are four characters long: "coin.wav" becomes "coin".
      name.resize(name.size() - 4);
      // The entry is added only after decoding succeeds, so a failed file leaves no gap: if the
      // second of three fails, the third is decoded as index 1.
      if (!decode(music, table.size(), rel, bytes)) {
        allRead = false;
        continue;
      }
      table.push_back({std::move(name)});
      WavInfo info;
      std::string why;
      if (!music && readWavHeader(bytes, info, why)) table.back().seconds = info.seconds();
    }
  }
  startMusicIfWanted();
  return allRead;
}

void Audio::play(std::string_view name, float volume, float pitch) {
  // A suppressed call leaves before the lookup, so it neither warns nor touches the sound's merge
  // and streak times.
  if (!soundOn_ || paused_) return;
  const int i = find(sounds_, name);
  if (i < 0) {
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
      warned_.emplace_back(name);
      log::warning("audio: no sound named \"" + std::string(name) + "\" (content sounds/" +
                   std::string(name) + ".wav)");
    }
    return;
  }
  Entry& e = sounds_[static_cast<std::size_t>(i)];
  const double t = now();
  const double since = t - e.lastStart;
  // lastStart stays as it was, so merged calls do not stretch the window: of plays at 0, 0.02 and
  // 0.04 s, the second is merged and the third starts. A negative gap, from a clock that went
  // back, counts as a fresh start.
  if (since >= 0.0 && since < kMergeSeconds) return;  // merged into the voice that just started
  // The third start in a quick run has streak 2, which is 4 semitones or a factor of about 1.26.
  // After the last step the scale wraps to 0.
  e.streak = (since >= 0.0 && since < kStreakSeconds) ? (e.streak + 1) % kStreakLength : 0;
  e.lastStart = t;
  // NaN passes through std::clamp unchanged, so non-finite values are replaced first: volume by 0,
  // pitch by 1.
  const float v = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
  float p = std::isfinite(pitch) && pitch > 0.f ? pitch : 1.f;
  p *= std::exp2(static_cast<float>(kStreakSteps[e.streak]) / 12.f);
  // Clamped after the streak step, which can leave the range: an asked 1.5 raised 12 semitones is
  // 3 and is cut to 2.
  p = std::clamp(p, kMinPitch, kMaxPitch);
  const int64_t at = startVoice(static_cast<std::size_t>(i), v, p);
  fields_.clear();
  fields_.add("name", name)
      .add("volume", std::round(static_cast<double>(v) * 1e4) / 1e4)
      .add("pitch", std::round(static_cast<double>(p) * 1e4) / 1e4);
  if (at >= 0) fields_.addInt64("sample", at);
  Trace::write("sound", fields_.str());
}

void Audio::traceMusic(std::string_view name) {
  fields_.clear();
  if (name.empty()) {
    Trace::write("music", "\"name\":null");
    return;
  }
  fields_.add("name", name);
  Trace::write("music", fields_.str());
}

void Audio::startMusicIfWanted() {
  // A remembered name may have no loop after a new load; that returns quietly and keeps the name
  // for a later load.
  if (musicPlaying_ || !musicOn_ || musicName_.empty()) return;
  const int i = find(music_, musicName_);
  if (i < 0) return;
  startMusicLoop(static_cast<std::size_t>(i));
  // A loop may start while paused and is frozen at once. The hold is applied only in the other
  // case, because holdMusicLoop() must not be called while the output is paused.
  if (paused_)
    pauseOutput(true);
  else if (musicHeld_)
    holdMusicLoop(true);
  musicPlaying_ = true;
  traceMusic(musicName_);
}

void Audio::playMusic(std::string_view name) {
  if (name == musicName_ && (musicPlaying_ || !musicOn_)) return;
  // Checked before any state changes, so an unknown name leaves the current loop playing and
  // remembered.
  if (find(music_, name) < 0) {
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
      warned_.emplace_back(name);
      log::warning("audio: no music loop named \"" + std::string(name) + "\" (content music/" +
                   std::string(name) + ".ogg)");
    }
    return;
  }
  if (musicPlaying_) {
    stopMusicLoop();
    musicPlaying_ = false;
  }
  // Stored even when music is off; setMusicEnabled(true) then starts this loop.
  musicName_.assign(name);
  startMusicIfWanted();
}

void Audio::stopMusic() {
  // Cleared even when nothing plays, so switching music on later does not bring the loop back.
  musicName_.clear();
  if (!musicPlaying_) return;
  stopMusicLoop();
  musicPlaying_ = false;
  traceMusic({});
}

void Audio::setSoundEnabled(bool on) {
  if (on == soundOn_) return;
  soundOn_ = on;
  if (!on) stopVoices();
}

void Audio::setMusicEnabled(bool on) {
  if (on == musicOn_) return;
  musicOn_ = on;
  if (on) {
    startMusicIfWanted();
  } else if (musicPlaying_) {
    stopMusicLoop();
    musicPlaying_ = false;
    traceMusic({});
  }
}

void Audio::pause() {
  // Calls are not counted: one resume() ends the pause however often pause() was called.
  if (paused_) return;
  paused_ = true;
  pauseOutput(true);
}

void Audio::resume() {
  if (!paused_) return;
  paused_ = false;
  pauseOutput(false);
}

void Audio::holdMusic(bool held) {
  if (held == musicHeld_) return;
  // Remembered even with no loop playing; startMusicIfWanted() applies it to the next one.
  musicHeld_ = held;
  // A paused output holds everything already; resume() leaves a held loop held.
  if (musicPlaying_ && !paused_) holdMusicLoop(held);
  Trace::write("music-hold", held ? "\"held\":true" : "\"held\":false");
}

double Audio::soundSeconds(std::string_view name) const {
  const int i = find(sounds_, name);
  return i < 0 ? 0.0 : sounds_[static_cast<std::size_t>(i)].seconds;
}

double WavInfo::seconds() const {
  // Two channels of 16 bits make a 4-byte frame, so 176400 data bytes at 44100 Hz last 1 second. A
  // trailing partial frame is dropped by the integer division.
  const int frame = channels * (bitsPerSample / 8);
  return frame > 0 && sampleRate > 0
             ? static_cast<double>(dataBytes / static_cast<std::size_t>(frame)) / sampleRate
             : 0.0;
}

bool readWavHeader(const std::vector<uint8_t>& b, WavInfo& info, std::string& why) {
  auto u32 = [&](std::size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  };
  auto u16 = [&](std::size_t at) { return static_cast<int>(b[at] | b[at + 1] << 8); };
  if (b.size() < 12 || std::string_view(reinterpret_cast<const char*>(b.data()), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<const char*>(b.data()) + 8, 4) != "WAVE") {
    why = "not a RIFF WAVE file";
    return false;
  }
  info = {};
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id(reinterpret_cast<const char*>(b.data()) + at, 4);
    const std::size_t size = u32(at + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap, whatever
    // size the file claims.
    if (size > b.size() - body) {
      why = "the \"" + std::string(id) + "\" chunk runs past the end of the file";
      return false;
    }
    if (id == "fmt " && size >= 16) {
      info.format = u16(body);
      info.channels = u16(body + 2);
      info.sampleRate = static_cast<int>(u32(body + 4));
      info.bitsPerSample = u16(body + 14);
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) break;
      info.dataBytes = size;
      if (info.channels < 1 || info.sampleRate < 1 || info.bitsPerSample < 8) {
        why = "a format chunk with no channels, rate or sample size";
        return false;
      }
      return true;
    }
    // Chunks are padded to an even length: a 5-byte body at 20 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  why = haveFormat ? "no data chunk" : "no format chunk before the data";
  return false;
}

bool isOggVorbis(const std::vector<uint8_t>& b, std::string& why) {
  // Page header: "OggS", version 0, the beginning-of-stream flag, ..., 27 bytes and then the segment table;
  // the first packet is the identification header, 0x01 "vorbis".
  if (b.size() < 27 || std::string_view(reinterpret_cast<const char*>(b.data()), 4) != "OggS" || b[4] != 0) {
    why = "not an Ogg file";
    return false;
  }
  // Byte 26 counts the segment table's one-byte entries, so with one segment the packet starts at
  // 28. The 7 bytes required there are the type byte and "vorbis".
  const std::size_t packet = 27 + b[26];
  if (!(b[5] & 0x02) || b.size() < packet + 7 || b[packet] != 1 ||
      std::string_view(reinterpret_cast<const char*>(b.data()) + packet + 1, 6) != "vorbis") {
    why = "an Ogg file that does not begin a Vorbis stream";
    return false;
  }
  return true;
}

bool TraceAudio::decode(bool music, std::size_t index, const std::string& name,
                        const std::vector<uint8_t>& bytes) {
  (void)index;
  WavInfo info;
  std::string why;
  // Only music may be Ogg, and the "OggS" mark settles the format: a bad Ogg file is not retried
  // as WAV.
  if (music && bytes.size() >= 4 &&
      std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) == "OggS") {
    if (isOggVorbis(bytes, why)) return true;
    log::error(name + ": " + why);
    return false;
  }
  if (!readWavHeader(bytes, info, why)) {
    log::error(name + ": " + why);
    return false;
  }
  return true;
}

}  // namespace platform
