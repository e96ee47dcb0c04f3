#pragma once
// The record of a played game: every input event the engine received, with the frame it was applied
// in, and every frame's time step, so that the same steps can be replayed headless to the same state.
//
// The file is text, one line each, written as the game runs:
//
//   skillet-sprint recording 1             first line: the format and its version
//   seed 1                                 header: what else the game's course depends on
//   screen 540 960                         the engine's screen in pixels at the start
//   content 3f09a1c2b4d5e6f7               digest of the content the game ran on
//   store {"CURRENT_LEVEL":2,"money":41}   the stored keys when the game started
//   1 step 0.0166666675 #9c0e...           frame 1 stepped by 1/60 s (the check value: see below)
//   2 down 270 480                         pointer down at (270, 480) pixels, applied in frame 2
//   2 step 0.0166666675 #...
//   3 move 281.5 480  |  3 up  |  3 up X Y  |  3 key-down N  |  3 key-up N
//   3 screen 1080 1080                     the window changed size before frame 3
//   3 mark pause focus-lost                what the window did (informational; replay ignores it)
//   end 812 store=5be4c0d10a2f9e33 #...    frames stepped, digest of the stored keys after quit
//
// Every `step` and the `end` line carry a check value: an FNV-1a 64 digest of every byte of the file
// before the '#'. A recording changed by hand or damaged fails at the first checked line after the
// change; one cut short has no end line. Floats are written with 9 significant digits, which reads
// back to the same float.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace platform {

/// What the course of a recorded game depends on besides its input.
struct RecordingHeader {
  uint32_t seed = 1;
  int screenWidth = 1080;  ///< engine pixels
  int screenHeight = 1920;
  std::string content;                                 ///< digest of the content folder (16 hex digits)
  std::vector<std::pair<std::string, int32_t>> store;  ///< stored keys at the start, by key
};

/// One line of a recording's body before a step.
struct RecordedEvent {
  enum class Kind : uint8_t { Input, Screen, Mark };
  Kind kind = Kind::Input;
  InputEventKind input = InputEventKind::PointerDown;
  float x = 0, y = 0;  ///< pixels (Input); width and height (Screen)
  std::string text;    ///< key name (key events), what happened (Mark)
};

/// One stepped frame: its time step and the events pushed before it, events[first, first + count).
struct RecordedFrame {
  float dt = 0;
  uint32_t first = 0;
  uint32_t count = 0;
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedEvent> events;
  std::vector<RecordedFrame> frames;
  std::string endStore;  ///< digest of the stored keys when the recorded game quit
};

inline constexpr int kRecordingVersion = 1;

/// Reads and checks a recording. False with one line "PATH:LINE: what is wrong" for a file that is
/// missing, foreign, of another version, changed, damaged or cut short.
bool loadRecording(const std::string& path, Recording& out, std::string& error);

/// Pushes one recorded event into the Input system (Screen sets the Input's screen size; Mark nothing).
void applyRecordedEvent(Input& input, const RecordedEvent& e);

/// FNV-1a 64 of some bytes, continuing from `h` (the check value and the digests of a recording).
uint64_t fnv1a64(std::string_view bytes, uint64_t h = 14695981039346656037ull);
/// 16 lower-case hex digits.
std::string hex64(uint64_t v);

/// Writes the recording of the running game: an engine system that sees every event pushed into the
/// Input system and writes one step line at the start of every frame. Writing allocates nothing.
class InputRecorder : public EngineSystem, public InputObserver {
 public:
  explicit InputRecorder(Engine& engine);
  ~InputRecorder() override;
  SystemOrder order() const override;
  static InputRecorder& of(Engine& engine) { return engine.system<InputRecorder>(); }

  /// Creates the file and writes the header; from now on input and frames are written. False with a
  /// one-line reason naming the file.
  bool open(const std::string& path, const RecordingHeader& header, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  /// A line about what the window did ("pause focus-lost"); written for the next frame.
  void mark(std::string_view what);
  /// Commits what is written so far to the disk (going to the background).
  void flush();
  /// Writes the end line with the digest of the stored keys and closes the file. False when a write
  /// failed on the way (the file is then not a complete recording).
  bool finish(std::string_view storeDigest);

  void inputPushed(InputEventKind kind, std::string_view key, float x, float y) override;
  void onStage(FrameStage stage) override;

 private:
  void write(const char* text, std::size_t n);
  void writeChecked(const char* text, int n);
  int64_t nextFrame() const { return engine_.time().frameCount + 1; }
  /// Writes a screen line for `frame` when the Input's screen size changed since the last one.
  void noteScreen(int64_t frame);

  Engine& engine_;
  std::FILE* file_ = nullptr;
  uint64_t check_ = 0;
  bool failed_ = false;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
};

}  // namespace platform
