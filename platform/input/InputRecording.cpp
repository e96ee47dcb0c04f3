/*
 * Writes a played game to a line-based text file and reads it back. InputRecorder observes Input:
 * events that arrive between frames become lines, each Input stage adds a step line that closes
 * its frame, and finish() adds the end line. Reader parses the same format into a Recording, where
 * each frame points at its slice of one shared event list, and applyRecordedEvent pushes such an
 * event into Input again. Both sides keep a running hash of all the text so far, so a change to
 * the text format or to what is hashed must be made in the writer and the reader together.
 */
#include "platform/input/InputRecording.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets/AssetSource.h"
#include "platform/services/OutputFile.h"

namespace platform {

namespace {

constexpr const char* kMagic = "skillet-sprint recording";

// Both kinds of release are written as "up"; bodyLine tells them apart by whether a position
// follows.
const char* verbOf(InputEventKind k) {
  switch (k) {
    case InputEventKind::PointerDown:
      return "down";
    case InputEventKind::PointerMove:
      return "move";
    case InputEventKind::PointerUp:
    case InputEventKind::PointerUpAt:
      return "up";
    case InputEventKind::KeyDown:
      return "key-down";
    case InputEventKind::KeyUp:
      return "key-up";
  }
  return "?";
}

// Accepts a number only when it fills the whole word and lies in [lo, hi]; out is untouched on
// failure. Twenty characters are enough for the longest 64-bit value with its sign.
bool readInt(std::string_view s, long long lo, long long hi, long long& out) {
  if (s.empty() || s.size() > 20) return false;
  // strtoll needs a terminating null, which a view into the middle of a line does not have.
  const std::string t(s);
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  if (errno != 0 || end != t.c_str() + t.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool readFloat(std::string_view s, float& out) {
  if (s.empty() || s.size() > 40) return false;
  const std::string t(s);
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(t.c_str(), &end);
  // strtof also accepts words such as "inf" and "nan", so the finite test has to turn them away.
  if (errno != 0 || end != t.c_str() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

/// Splits off the next word (words are separated by one space).
std::string_view nextWord(std::string_view& rest) {
  const std::size_t sp = rest.find(' ');
  std::string_view w = rest.substr(0, sp);
  rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
  return w;
}

/// Reads a recording line by line, keeping the running check value and the line number.
class Reader {
 public:
  // Keeps references to both arguments, so they must outlive the reader. The counters and flags
  // are never reset: one Reader serves one run.
  Reader(const std::string& path, Recording& out) : path_(path), out_(out) {}

  bool run(std::string& error) {
    std::string text, unread;
    if (!readPlainFile(path_, text, 256u * 1024u * 1024u, unread)) return fail(error, 0, "cannot be read");
    std::istringstream in(text);
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
      ++lineNo_;
      std::string why;
      // Checked before the cut-short test, so that some other file without a final newline is
      // reported as not being a recording.
      if (lineNo_ == 1 && !firstLine(line, why)) return fail(error, 1, why);
      // getline reaches the end of the text inside the loop only when the last line has no
      // newline, which means that writing stopped in the middle of it.
      if (in.eof()) return fail(error, lineNo_, "the line is cut short (the recording was not finished)");
      if (ended) return fail(error, lineNo_, "text after the end line");
      if (lineNo_ == 1) {
        // the format line, checked above
      } else if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
        if (!headerDone(why) || !bodyLine(line, why)) return fail(error, lineNo_, why);
      } else if (line.rfind("end ", 0) == 0) {
        if (!headerDone(why) || !endLine(line, why)) return fail(error, lineNo_, why);
        ended = true;
      } else if (inHeader_) {
        if (!headerLine(line, why)) return fail(error, lineNo_, why);
      } else {
        return fail(error, lineNo_, "'" + shortened(line) + "' is not a recording line");
      }
      // Added only after the line was handled, because checked() needs the hash of the lines
      // before it. The newline that getline removed is put back, since the writer hashed it too.
      check_ = fnv1a64("\n", fnv1a64(line, check_));
    }
    if (in.bad()) return fail(error, lineNo_, "cannot be read");
    if (lineNo_ == 0) return fail(error, 1, "is empty, not a skillet-sprint recording");
    if (!ended)
      return fail(error, lineNo_,
                  "the recording stops here without its end line (cut short: the game did not finish it)");
    return true;
  }

 private:
  bool fail(std::string& error, int line, const std::string& why) {
    error = path_ + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + why;
    return false;
  }
  static std::string shortened(const std::string& s) { return s.size() > 40 ? s.substr(0, 40) + "..." : s; }

  bool firstLine(const std::string& line, std::string& why) {
    const std::string magic = std::string(kMagic) + " ";
    if (line.rfind(magic, 0) != 0) {
      why = "not a skillet-sprint recording (the first line should be '" + magic +
            std::to_string(kRecordingVersion) + "')";
      return false;
    }
    long long v = 0;
    if (!readInt(std::string_view(line).substr(magic.size()), 1, 1000000, v)) {
      why = "'" + shortened(line) + "' does not name a recording version";
      return false;
    }
    // Only the exact version is accepted; an older one is refused just like a newer one.
    if (v != kRecordingVersion) {
      why = "recording version " + std::to_string(v) + ", this game reads version " +
            std::to_string(kRecordingVersion);
      return false;
    }
    return true;
  }

  // The four header lines may come in any order, but each only once; headerDone checks that none
  // is left out.
  bool headerLine(const std::string& line, std::string& why) {
    std::string_view rest(line);
    const std::string_view key = nextWord(rest);
    // run() starts every line with an empty why, so why is filled here only by a repeated line.
    auto once = [&](bool& seen) {
      if (seen) why = "a second '" + std::string(key) + "' line";
      seen = true;
      return why.empty();
    };
    if (key == "seed") {
      long long v = 0;
      if (!once(seenSeed_)) return false;
      if (!readInt(rest, 0, 4294967295ll, v)) return bad(why, "seed", rest);
      out_.header.seed = static_cast<uint32_t>(v);
    } else if (key == "screen") {
      long long w = 0, h = 0;
      if (!once(seenScreen_)) return false;
      // nextWord consumes rest, so the whole value is kept aside for the error message.
      const std::string_view size = rest;
      const std::string_view ws = nextWord(rest);
      if (!readInt(ws, 1, 65536, w) || !readInt(rest, 1, 65536, h)) return bad(why, "screen size", size);
      out_.header.screenWidth = static_cast<int>(w);
      out_.header.screenHeight = static_cast<int>(h);
    } else if (key == "content") {
      if (!once(seenContent_)) return false;
      if (rest.empty()) return bad(why, "content digest", rest);
      out_.header.content = std::string(rest);
    } else if (key == "store") {
      if (!once(seenStore_)) return false;
      // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
      // and so fails the next test.
      nlohmann::json j = nlohmann::json::parse(rest, nullptr, false);
      if (!j.is_object()) return bad(why, "store (a JSON object of whole numbers)", rest);
      for (auto it = j.begin(); it != j.end(); ++it) {
        // The value is compared as 64 bits before it is narrowed: 2147483647 passes and 2147483648
        // is refused.
        if (!it.value().is_number_integer() || it.value().get<long long>() < INT32_MIN ||
            it.value().get<long long>() > INT32_MAX) {
          why = "stored key '" + it.key() + "' is not a 32-bit whole number";
          return false;
        }
        out_.header.store.emplace_back(it.key(), static_cast<int32_t>(it.value().get<long long>()));
      }
    } else {
      why = "'" + shortened(line) + "' is not a header line (seed, screen, content, store)";
      return false;
    }
    return true;
  }

  // Runs for each frame line and the end line, but only the first call tests the flags. When
  // several header lines are missing, the first in this order is named.
  bool headerDone(std::string& why) {
    if (!inHeader_) return true;
    const char* missing = !seenSeed_      ? "seed"
                          : !seenScreen_  ? "screen"
                          : !seenContent_ ? "content"
                          : !seenStore_   ? "store"
                                          : nullptr;
    if (missing) {
      why = std::string("the header has no '") + missing + "' line";
      return false;
    }
    inHeader_ = false;
    return true;
  }

  static bool bad(std::string& why, const char* what, std::string_view value) {
    why = "'" + shortened(std::string(value)) + "' is not a " + what;
    return false;
  }

  /// "... #CHECK": the check value must match every byte before the '#'.
  bool checked(const std::string& line, std::string_view& body, std::string& why) {
    // Searched from the right, because the check value is the last thing on the line.
    const std::size_t hash = line.rfind(" #");
    if (hash == std::string::npos) {
      why = "the line has no check value";
      return false;
    }
    // The hash goes on from all earlier lines and takes in the " #" itself, as the writer's does.
    // Event lines carry no check value of their own, so a change in one shows up at the next step
    // or end line.
    const uint64_t expect = fnv1a64(std::string_view(line).substr(0, hash + 2), check_);
    if (line.substr(hash + 2) != hex64(expect)) {
      why = "the check value does not match: the recording was changed at or before this line";
      return false;
    }
    body = std::string_view(line).substr(0, hash);
    return true;
  }

  // Events come before the step line of the frame that takes them, and both carry that frame's
  // number. After two step lines, for example, frames.size() is 2 and each line up to and
  // including the next step must say 3.
  bool bodyLine(const std::string& line, std::string& why) {
    std::string_view rest(line);
    const std::string_view frameWord = nextWord(rest);
    const std::string_view verb = nextWord(rest);
    long long frame = 0;
    const long long expected = static_cast<long long>(out_.frames.size()) + 1;
    if (!readInt(frameWord, 1, 1ll << 40, frame) || frame != expected) {
      why = "frame '" + std::string(frameWord) + "' out of order (expected " + std::to_string(expected) + ")";
      return false;
    }
    RecordedEvent e;
    if (verb == "step") {
      std::string_view body;
      if (!checked(line, body, why)) return false;
      // The body still starts with the frame number and the verb; dropping both leaves the frame
      // time.
      nextWord(body);
      nextWord(body);
      float dt = 0;
      if (!readFloat(body, dt) || !(dt >= 0.f) || dt > 1.f) return bad(why, "frame time (0 to 1 s)", body);
      RecordedFrame f;
      f.dt = dt;
      // A frame owns the events read since the previous step. With two events before step 1 and
      // none before step 2, the slices are first 0, count 2 and then first 2, count 0.
      f.first = pendingFirst_;
      f.count = static_cast<uint32_t>(out_.events.size()) - pendingFirst_;
      out_.frames.push_back(f);
      pendingFirst_ = static_cast<uint32_t>(out_.events.size());
      return true;
    }
    if (verb == "down" || verb == "move" || verb == "up") {
      e.input = verb == "down"   ? InputEventKind::PointerDown
                : verb == "move" ? InputEventKind::PointerMove
                                 : InputEventKind::PointerUpAt;
      if (verb == "up" && rest.empty()) {
        e.input = InputEventKind::PointerUp;
      } else {
        const std::string_view position = rest;
        const std::string_view xs = nextWord(rest);
        if (!readFloat(xs, e.x) || !readFloat(rest, e.y)) return bad(why, "pixel position X Y", position);
      }
    } else if (verb == "key-down" || verb == "key-up") {
      e.input = verb == "key-down" ? InputEventKind::KeyDown : InputEventKind::KeyUp;
      if (rest.empty()) return bad(why, "key name", rest);
      // Takes the rest of the line, not one word, so a key name containing spaces comes back
      // whole.
      e.text = std::string(rest);
    } else if (verb == "screen") {
      e.kind = RecordedEvent::Kind::Screen;
      long long w = 0, h = 0;
      const std::string_view size = rest;
      const std::string_view ws = nextWord(rest);
      if (!readInt(ws, 1, 65536, w) || !readInt(rest, 1, 65536, h)) return bad(why, "screen size", size);
      // The size travels in the position fields; whole numbers up to 65536 are exact in a float.
      e.x = static_cast<float>(w);
      e.y = static_cast<float>(h);
    } else if (verb == "mark") {
      e.kind = RecordedEvent::Kind::Mark;
      e.text = std::string(rest);
    } else {
      why = "'" + std::string(verb) +
            "' is not an event (down, move, up, key-down, key-up, screen, mark, step)";
      return false;
    }
    out_.events.push_back(std::move(e));
    return true;
  }

  // The frame count must equal the number of step lines read. The store digest is only kept as
  // text here, for the caller to compare.
  bool endLine(const std::string& line, std::string& why) {
    std::string_view body;
    if (!checked(line, body, why)) return false;
    nextWord(body);
    long long frames = 0;
    const std::string_view fw = nextWord(body);
    if (!readInt(fw, 0, 1ll << 40, frames) || frames != static_cast<long long>(out_.frames.size())) {
      why = "the end line counts " + std::string(fw) + " frames, the recording has " +
            std::to_string(out_.frames.size());
      return false;
    }
    if (body.rfind("store=", 0) != 0 || body.size() <= 6) return bad(why, "store digest (store=HEX)", body);
    out_.endStore = std::string(body.substr(6));
    // Keeps the rule that each event belongs to exactly one frame's slice.
    if (pendingFirst_ != out_.events.size()) out_.events.resize(pendingFirst_);  // nothing stepped after them
    return true;
  }

  const std::string& path_;
  Recording& out_;
  int lineNo_ = 0;
  // Must start from the same value as the recorder sets in open(), or no check value would match.
  uint64_t check_ = fnv1a64("");
  bool inHeader_ = true;
  bool seenSeed_ = false, seenScreen_ = false, seenContent_ = false, seenStore_ = false;
  // Index in out_.events of the first event not yet claimed by a step line.
  uint32_t pendingFirst_ = 0;
};

}  // namespace

// Passing an earlier result as h continues that hash, so hashing "a" and then "b" equals hashing
// "ab". This lets the text be hashed piece by piece. The unsigned char keeps bytes above 127 from
// being sign-extended.
uint64_t fnv1a64(std::string_view bytes, uint64_t h) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Sixteen lowercase digits with leading zeros, so 255 ends in "00ff"; the buffer has one more
// place for the null. checked() compares this as text, so it must match the format in
// writeChecked.
std::string hex64(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Clears out first. After a failure, out may hold the part that was read before the faulty line.
bool loadRecording(const std::string& path, Recording& out, std::string& error) {
  out = Recording();
  Reader r(path, out);
  return r.run(error);
}

// A screen change takes effect at once, while input events are queued until the next Input stage.
// Marks change nothing.
void applyRecordedEvent(Input& input, const RecordedEvent& e) {
  switch (e.kind) {
    case RecordedEvent::Kind::Screen:
      input.setScreenSize(static_cast<int>(e.x), static_cast<int>(e.y));
      return;
    case RecordedEvent::Kind::Mark:
      return;
    case RecordedEvent::Kind::Input:
      break;
  }
  switch (e.input) {
    case InputEventKind::PointerDown:
      input.pushPointerDown(e.x, e.y);
      break;
    case InputEventKind::PointerMove:
      input.pushPointerMove(e.x, e.y);
      break;
    case InputEventKind::PointerUp:
      input.pushPointerUp();
      break;
    case InputEventKind::PointerUpAt:
      input.pushPointerUp(e.x, e.y);
      break;
    case InputEventKind::KeyDown:
      input.pushKeyDown(e.text);
      break;
    case InputEventKind::KeyUp:
      input.pushKeyUp(e.text);
      break;
  }
}

// ---- writing ----

InputRecorder::InputRecorder(Engine& engine) : engine_(engine) {}

// A file still open here gets no end line, so loadRecording will refuse it as unfinished. Input
// holds a plain pointer to this recorder, which has to be cleared before the recorder goes away.
InputRecorder::~InputRecorder() {
  if (file_) {
    Input::of(engine_).setObserver(nullptr);
    std::fclose(file_);
  }
}

// All recorded text has to pass through here, or the running hash would no longer match the file.
// A short write is only remembered in failed_, and finish() reports it.
void InputRecorder::write(const char* text, std::size_t n) {
  if (!file_) return;
  if (std::fwrite(text, 1, n, file_) != n) failed_ = true;
  check_ = fnv1a64(std::string_view(text, n), check_);
}

void InputRecorder::writeChecked(const char* text, int n) {
  // `text` ends with " #": the check value covers it, then follows.
  if (n <= 0) return;
  write(text, static_cast<std::size_t>(n));
  char tail[20];
  // Taken after the text was written, so check_ already covers it. The digits and the newline are
  // then hashed as well, just as the reader hashes the complete line.
  const int m = std::snprintf(tail, sizeof tail, "%016llx\n", static_cast<unsigned long long>(check_));
  write(tail, static_cast<std::size_t>(m));
}

// Call it before the first frame steps: lines carry the engine's frame numbers, and the reader
// expects them to start at 1. A recording still open is closed without an end line.
bool InputRecorder::open(const std::string& path, const RecordingHeader& header, std::string& error) {
  if (file_) std::fclose(file_);
  std::string why;
  file_ = createOutputFile(path, why);
  if (!file_) {
    error = "cannot write the recording '" + path + "' (" + why + ")";
    return false;
  }
  check_ = fnv1a64("");
  failed_ = false;
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [k, v] : header.store) store[k] = v;
  std::string head = std::string(kMagic) + " " + std::to_string(kRecordingVersion) + "\n";
  head += "seed " + std::to_string(header.seed) + "\n";
  head += "screen " + std::to_string(header.screenWidth) + " " + std::to_string(header.screenHeight) + "\n";
  // The reader refuses an empty digest, so "none" takes its place and is what a reader gets back.
  head += "content " + (header.content.empty() ? std::string("none") : header.content) + "\n";
  // dump() without an indent stays on one line, which the line-based format needs.
  head += "store " + store.dump() + "\n";
  write(head.data(), head.size());
  // The header already states this size, so noteScreen writes a line only once the size differs
  // from it.
  screenWidth_ = header.screenWidth;
  screenHeight_ = header.screenHeight;
  Input::of(engine_).setObserver(this);
  return !failed_;
}

// Compares with the last size written and adds a line only on a change, so a replay has the right
// screen before the events that follow.
void InputRecorder::noteScreen(int64_t frame) {
  const Input& in = Input::of(engine_);
  if (in.screenWidth() == screenWidth_ && in.screenHeight() == screenHeight_) return;
  screenWidth_ = in.screenWidth();
  screenHeight_ = in.screenHeight();
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%lld screen %d %d\n", static_cast<long long>(frame),
                              screenWidth_, screenHeight_);
  write(line, static_cast<std::size_t>(n));
}

void InputRecorder::inputPushed(InputEventKind kind, std::string_view key, float x, float y) {
  if (!file_) return;
  // Events pushed while the Input stage runs come from input sources (a script, the autoplayer), which
  // push them again on replay; only what arrived from outside between frames is the game's input.
  if (engine_.stage() == FrameStage::Input) return;
  noteScreen(nextFrame());  // the pixels below are in the screen as it is now
  char line[160];
  const long long f = static_cast<long long>(nextFrame());
  int n = 0;
  switch (kind) {
    case InputEventKind::PointerDown:
    case InputEventKind::PointerMove:
    case InputEventKind::PointerUpAt:
      // Nine significant digits are enough to read the same float back exactly.
      n = std::snprintf(line, sizeof line, "%lld %s %.9g %.9g\n", f, verbOf(kind), static_cast<double>(x),
                        static_cast<double>(y));
      break;
    case InputEventKind::PointerUp:
      n = std::snprintf(line, sizeof line, "%lld up\n", f);
      break;
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp:
      // A newline in the name would split the line in two. The limit of 100 bytes keeps the whole
      // line within the buffer.
      if (key.empty() || key.size() > 100 || key.find('\n') != std::string_view::npos) return;
      n = std::snprintf(line, sizeof line, "%lld %s %.*s\n", f, verbOf(kind), static_cast<int>(key.size()),
                        key.data());
      break;
  }
  if (n > 0) write(line, static_cast<std::size_t>(n));
}

// Text beyond 100 bytes is cut off, and an empty mark is not written.
void InputRecorder::mark(std::string_view what) {
  if (!file_ || what.empty()) return;
  char line[160];
  const int n = std::snprintf(line, sizeof line, "%lld mark %.*s\n", static_cast<long long>(nextFrame()),
                              static_cast<int>(std::min<std::size_t>(what.size(), 100)), what.data());
  write(line, static_cast<std::size_t>(n));
}

// Closes the frame: events written since the last step line belong to this one. The time is the
// session clock's, so frames in which the game's clock is stopped keep their length. A 60th of a
// second is written as 0.0166666675.
void InputRecorder::onStage(FrameStage stage) {
  if (stage != FrameStage::Input || !file_) return;
  // frameCount already names this frame: a resize since the last event belongs to it.
  noteScreen(engine_.time().frameCount);
  char line[64];
  const int n =
      std::snprintf(line, sizeof line, "%lld step %.9g #", static_cast<long long>(engine_.time().frameCount),
                    static_cast<double>(engine_.time().frameDeltaTime));
  writeChecked(line, n);
}

void InputRecorder::flush() {
  if (file_ && std::fflush(file_) != 0) failed_ = true;
}

// Returns true only if all writes, flushes and the close succeeded. The close counts too, since it
// may be what writes the last buffered text. Afterwards file_ is null, so later events are
// ignored, a second call returns false, and open() can start a new recording.
bool InputRecorder::finish(std::string_view storeDigest) {
  if (!file_) return false;
  char line[96];
  const int n = std::snprintf(
      line, sizeof line, "end %lld store=%.*s #", static_cast<long long>(engine_.time().frameCount),
      static_cast<int>(std::min<std::size_t>(storeDigest.size(), 32)), storeDigest.data());
  writeChecked(line, n);
  Input::of(engine_).setObserver(nullptr);
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace platform
