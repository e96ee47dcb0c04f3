/*
 * Turns the program's argument list into an options record or a single error message, without
 * printing, exiting or opening a file. The command word comes first because it decides which flags
 * are accepted; one loop then reads the flags from left to right, converting numbers with strict
 * range checks. Rules that join several flags wait until the loop is over, since flags may come in
 * any order, and the file system is looked at last. Parsing stops at the first problem, so on an
 * error the options may be only partly filled and should not be used.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace app {
namespace {

// The text has to be a base 10 number to its very end: "12x" stops at the x, so end falls short of
// the string's end and it fails. An overflow shows up only through errno, which is why errno is
// cleared first. strtoll itself skips leading blanks and takes a sign, so " +5" reads as 5. out is
// written on success only.
bool parseInteger(const std::string& s, long long minValue, long long maxValue, long long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  if (v < minValue || v > maxValue) return false;
  out = v;
  return true;
}

// Kept as a float because it is compared with a float. The text 0.0001 rounds to this same value,
// so the limit itself is accepted; against a double 0.0001 it would fall just below and be
// refused.
constexpr float kMinFrameTime = 0.0001f;

// Same contract as parseInteger: the whole text must be used up, and out is left alone on failure.
// strtod also accepts words such as "inf" and "nan", which the isfinite test turns away; a NaN
// would otherwise pass the caller's range test, because both of its comparisons are false for NaN.
bool parseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

/// A path argument names something of the right kind, or nothing yet: a folder (`folder`) or a regular
/// file. A pipe, a device or a file where a folder belongs is refused at once: reading or writing one
/// would hold the game, or read as nothing.
bool checkPath(const char* flag, const std::string& path, bool folder, std::string& error) {
  // Empty stands for an option that was not given, so callers can pass optional paths without
  // testing them first.
  if (path.empty()) return true;
  std::error_code ec;
  // status follows symbolic links, so a link to a folder counts as a folder. The error_code form
  // reports trouble through ec instead of throwing.
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(st)) return true;  // missing: its reader or writer says what it needs
  const bool isFolder = std::filesystem::is_directory(st);
  if (folder ? isFolder : std::filesystem::is_regular_file(st)) return true;
  // Used only for the message. "a device" is the fallback for whatever the earlier tests did not
  // match.
  const char* kind = isFolder                               ? "a folder"
                     : std::filesystem::is_regular_file(st) ? "a file"
                     : std::filesystem::is_fifo(st)         ? "a pipe"
                     : std::filesystem::is_socket(st)       ? "a socket"
                                                            : "a device";
  error = std::string("argument ") + flag + ": '" + path + "' is not " +
          (folder ? "a folder" : "a regular file") + " (it is " + kind + ")";
  return false;
}

/// Every path of the command line, checked before anything is opened.
bool checkPaths(const Options& o, std::string& error) {
  // --content takes a folder or an archive file.
  if (!o.contentDir.empty() && !checkPath("--content", o.contentDir, true, error)) {
    // The second try, as a file, writes to a string of its own, because its message is not shown:
    // when both tries fail, one message naming both accepted kinds replaces them.
    std::string asFile;
    if (!checkPath("--content", o.contentDir, false, asFile)) {
      error = "argument --content: '" + o.contentDir + "' is neither a content folder nor an archive file";
      return false;
    }
    // The try as a folder left its message behind although the archive file is fine. It must go,
    // because parseCommandLine ignores the return value and hands on error as the outcome.
    error.clear();
  }
  // The chain stops at the first bad path, so error describes that one and is not overwritten by a
  // later check.
  if (!checkPath("--data-dir", o.dataDir, true, error) || !checkPath("--input", o.inputFile, false, error) ||
      !checkPath("--replay", o.replayFile, false, error) ||
      !checkPath("--trace", o.traceFile, false, error) ||
      !checkPath("--record", o.recordFile, false, error) || !checkPath("map", o.mapFile, false, error))
    return false;
  for (const ScreenshotRequest& s : o.screenshots)
    if (!checkPath("--screenshot", s.file, false, error)) return false;
  return true;
}

/// A replay brings its own seed, frame times, input and first scene.
bool checkReplay(const std::vector<std::string>& args, const Options& o, std::string& error) {
  if (!o.replayFile.empty()) {
    // Searches the arguments as typed, not the parsed options, so a flag counts even when its
    // value equals the default. With several of them present, the order of this list decides which
    // is named: --dt before --seed, whatever their order on the command line.
    for (const char* flag : {"--input", "--autoplay", "--dt", "--seed", "--scene", "--levels"})
      for (const std::string& a : args)
        if (a == flag) {
          error = std::string("argument ") + flag +
                  " cannot be used with --replay (the recording holds the game's own)";
          return false;
        }
  }
  return true;
}

}  // namespace

// Returns a string literal, which lives as long as the program and must not be freed. Nothing ties
// the text to the parser, so a new flag or a changed limit has to be entered here by hand.
const char* usageText() {
  return "usage:\n"
         "  skillet-sprint [--data-dir DIR] [--window WxH] [--record FILE] [--first-frame-probe]\n"
         "                 [--max-fps N]                                 play in a window\n"
         "  skillet-sprint run --data-dir DIR [--content DIR] [--scene NAME] [--frames N] [--dt S]\n"
         "                 [--seed N] [--input FILE] [--autoplay] [--levels K]\n"
         "                 [--screenshot FRAME[:WxH]:FILE.png]... [--trace FILE] [--audio trace|mixer]   "
         "headless\n"
         "  skillet-sprint run --replay FILE --data-dir DIR [--content DIR] [--frames N]\n"
         "                 [--screenshot FRAME[:WxH]:FILE.png]... [--trace FILE]   replay a recorded game\n"
         "  skillet-sprint map [--content DIR] --scene NAME --layout N [--autoplay] OUT.png\n"
         "                                                               draw a layout from above\n"
         "  skillet-sprint prefs --data-dir DIR                           print stored keys as JSON\n"
         "  skillet-sprint validate [--content DIR]                       check the content\n"
         "  --content takes a content folder or a content.pack archive (default: the one beside the "
         "program)\n";
}

// Expects the program's own path as args[0]; an empty list is fine and yields the default command.
// When a single-value flag is repeated, the last value wins.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  if (!args.empty()) o.programPath = args[0];
  std::size_t i = 1;
  // Only the first argument can name the command. If it starts with a dash, the default command
  // stays and the loop reads it as a flag. This has to be settled before the loop, because
  // allowedHere compares against o.command.
  if (i < args.size() && !args[i].empty() && args[i][0] != '-') {
    const std::string& c = args[i];
    if (c == "run")
      o.command = Command::Run;
    else if (c == "prefs")
      o.command = Command::Prefs;
    else if (c == "validate")
      o.command = Command::Validate;
    else if (c == "map")
      o.command = Command::Map;
    else {
      r.error = "unknown command '" + c + "' (expected run, prefs, validate or map)";
      return r;
    }
    ++i;
  }
  // Moves i onto the value, so the loop's own ++i then steps past it: for "run --seed 7", i goes
  // from 2 to 3 here and to 4 in the loop. The next argument is taken whatever it looks like, even
  // with a leading dash. The caller's a still refers to the flag, so later messages name it
  // correctly.
  auto needValue = [&](const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      r.error = "argument " + flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  auto nonEmpty = [&](const std::string& flag, const std::string& value) {
    if (!value.empty()) return true;
    r.error = "argument " + flag + ": empty " + (flag == "--scene" ? "scene name" : "file name");
    return false;
  };
  // Called before needValue in the flag branches, so a flag that does not belong to the command is
  // reported as such and not as lacking a value.
  auto allowedHere = [&](const std::string& flag, std::initializer_list<Command> cmds) {
    for (Command c : cmds)
      if (c == o.command) return true;
    r.error = "argument " + flag + " is not valid for this command";
    return false;
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns at once, past the checks after the loop, so "run --help" works without --data-dir.
    // Errors in earlier arguments still come first, and later arguments are not read.
    if (a == "--help" || a == "-h") {
      o.command = Command::Help;
      return r;
    }
    if (a == "--data-dir") {
      if (!allowedHere(a, {Command::Play, Command::Run, Command::Prefs})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      // An empty name has to be refused here, because from this point on an empty dataDir means
      // the flag was not given.
      if (v->empty()) {
        r.error = "argument --data-dir: empty folder name";
        return r;
      }
      o.dataDir = *v;
    } else if (a == "--content") {
      if (!allowedHere(a, {Command::Play, Command::Run, Command::Validate, Command::Map})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      if (v->empty()) {
        r.error = "argument --content: empty folder name";
        return r;
      }
      o.contentDir = *v;
    } else if (a == "--scene") {
      if (!allowedHere(a, {Command::Run, Command::Map})) return r;
      const std::string* v = needValue(a);
      if (!v || !nonEmpty(a, *v)) return r;
      o.scene = *v;
    } else if (a == "--frames") {
      if (!allowedHere(a, {Command::Run})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      long long n;
      // n has no value until parseInteger succeeds; it is read only after this test has passed.
      // The other number flags rely on the same order.
      if (!parseInteger(*v, 0, std::numeric_limits<int>::max(), n)) {
        r.error = "argument --frames: '" + *v + "' is not a frame count (a whole number >= 0)";
        return r;
      }
      o.frames = n;
    } else if (a == "--dt") {
      if (!allowedHere(a, {Command::Run})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      float dt;
      // At least 0.1 ms: a run's frame count (script time / dt) stays a count a run can step.
      if (!parseFloat(*v, dt) || dt < kMinFrameTime || dt > 1.f) {
        r.error = "argument --dt: '" + *v + "' is not a frame time (seconds, 0.0001 to 1)";
        return r;
      }
      o.dt = dt;
    } else if (a == "--seed") {
      if (!allowedHere(a, {Command::Run})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      long long n;
      // The upper limit is the largest unsigned value, so the cast below loses nothing, and "-1"
      // is refused instead of wrapping round to a huge seed.
      if (!parseInteger(*v, 0, std::numeric_limits<unsigned>::max(), n)) {
        r.error = "argument --seed: '" + *v + "' is not a seed (a whole number >= 0)";
        return r;
      }
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--input") {
      if (!allowedHere(a, {Command::Run})) return r;
      const std::string* v = needValue(a);
      if (!v || !nonEmpty(a, *v)) return r;
      o.inputFile = *v;
    } else if (a == "--autoplay") {
      if (!allowedHere(a, {Command::Run, Command::Map})) return r;
      o.autoplay = true;
    } else if (a == "--levels") {
      if (!allowedHere(a, {Command::Run})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      long long n;
      if (!parseInteger(*v, 1, 100000, n)) {
        r.error = "argument --levels: '" + *v + "' is not a level count (a whole number >= 1)";
        return r;
      }
      o.levels = static_cast<int>(n);
    } else if (a == "--screenshot") {
      if (!allowedHere(a, {Command::Run})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      // Only the first colon ends the frame number, so "120:shot.png" gives frame 120 and
      // "shot.png". "120:" is refused because nothing follows the colon.
      std::size_t colon = v->find(':');
      long long frame;
      if (colon == std::string::npos ||
          !parseInteger(v->substr(0, colon), 0, std::numeric_limits<int>::max(), frame) ||
          colon + 1 >= v->size()) {
        r.error = "argument --screenshot: '" + *v + "' is not FRAME:FILE.png";
        return r;
      }
      ScreenshotRequest shot{frame, v->substr(colon + 1)};
      // FRAME:WxH:FILE.png takes the picture at that size (a phone shape) instead of 1080x1920.
      const std::size_t colon2 = shot.file.find(':'), x = shot.file.find('x');
      long long w = 0, h = 0;
      // For "30:720x1280:a.png" the file part is "720x1280:a.png", with x at 3 and colon2 at 8,
      // giving 720 and 1280. A missing x is npos, the largest value, so x < colon2 rules it out
      // too. Text that is not a size within 64 to 8192 is no error: it stays part of the file
      // name.
      if (colon2 != std::string::npos && x < colon2 && parseInteger(shot.file.substr(0, x), 64, 8192, w) &&
          parseInteger(shot.file.substr(x + 1, colon2 - x - 1), 64, 8192, h)) {
        if (colon2 + 1 >= shot.file.size()) {
          r.error = "argument --screenshot: '" + *v + "' names no file after the size";
          return r;
        }
        shot.width = static_cast<int>(w);
        shot.height = static_cast<int>(h);
        shot.file = shot.file.substr(colon2 + 1);
      }
      // Adds to the list, so the flag can be repeated to take several pictures in one run.
      o.screenshots.push_back(shot);
    } else if (a == "--trace") {
      if (!allowedHere(a, {Command::Run})) return r;
      const std::string* v = needValue(a);
      if (!v || !nonEmpty(a, *v)) return r;
      o.traceFile = *v;
    } else if (a == "--audio") {
      if (!allowedHere(a, {Command::Run})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      if (*v != "trace" && *v != "mixer") {
        r.error = "argument --audio: '" + *v + "' is not trace or mixer";
        return r;
      }
      o.mixerAudio = *v == "mixer";
    } else if (a == "--window") {
      if (!allowedHere(a, {Command::Play})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      std::size_t x = v->find('x');
      long long w, h;
      // Unlike the size in --screenshot, anything unreadable here is an error. The height takes
      // all the text after the first x, so "1280x720x2" fails on its trailing "x2".
      if (x == std::string::npos || !parseInteger(v->substr(0, x), 64, 16384, w) ||
          !parseInteger(v->substr(x + 1), 64, 16384, h)) {
        r.error = "argument --window: '" + *v + "' is not WIDTHxHEIGHT (64 to 16384 pixels each)";
        return r;
      }
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
    } else if (a == "--record" || a == "--replay") {
      // The two flags share a branch but not a command: recording belongs to play in a window,
      // replaying to a headless run.
      if (!allowedHere(a, {a == "--record" ? Command::Play : Command::Run})) return r;
      const std::string* v = needValue(a);
      if (!v || !nonEmpty(a, *v)) return r;
      (a == "--record" ? o.recordFile : o.replayFile) = *v;
    } else if (a == "--first-frame-probe") {
      if (!allowedHere(a, {Command::Play})) return r;
      o.firstFrameProbe = true;
    } else if (a == "--max-fps") {
      if (!allowedHere(a, {Command::Play})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      long long n;
      if (!parseInteger(*v, 1, 1000, n)) {
        r.error = "argument --max-fps: '" + *v + "' is not a frame rate (1 to 1000 frames a second)";
        return r;
      }
      o.maxFrameRate = static_cast<int>(n);
    } else if (a == "--layout") {
      if (!allowedHere(a, {Command::Map})) return r;
      const std::string* v = needValue(a);
      if (!v) return r;
      long long n;
      if (!parseInteger(*v, 0, 1000, n)) {
        r.error = "argument --layout: '" + *v + "' is not a layout index (a whole number >= 0)";
        return r;
      }
      o.layout = static_cast<int>(n);
    } else if (o.command == Command::Map && !a.empty() && a[0] != '-' && o.mapFile.empty()) {
      // The bare argument may stand before, between or after the flags. Once mapFile is set, a
      // second one falls through to the unknown argument error.
      o.mapFile = a;
    } else {
      r.error = "unknown argument '" + a + "'";
      return r;
    }
  }
  // Has to wait for the end of the loop, since --replay may come after the flags it rules out.
  if (!checkReplay(args, o, r.error)) return r;
  if (o.command == Command::Map) {
    if (o.scene.empty())
      r.error = "map needs --scene NAME";
    else if (!o.layout)
      r.error = "map needs --layout N";
    else if (o.mapFile.empty())
      r.error = "map needs the picture to write (OUT.png)";
    if (!r.ok()) return r;
  }
  // Play and the other commands may leave the folder out; only run and prefs insist on it.
  if ((o.command == Command::Run || o.command == Command::Prefs) && o.dataDir.empty()) {
    r.error = std::string("argument --data-dir is required for '") +
              (o.command == Command::Run ? "run" : "prefs") + "'";
    return r;
  }
  if (o.levels && !o.autoplay) {
    r.error = "argument --levels needs --autoplay";
    return r;
  }
  // The result is not tested because a refused path has already filled r.error, and r is returned
  // either way.
  checkPaths(o, r.error);
  return r;
}

}  // namespace app
