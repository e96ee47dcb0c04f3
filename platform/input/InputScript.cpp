/*
 * Turns the text of an input script into a time-ordered list of events, or into one error message
 * naming the source. loadInputScript checks that the path is a regular file of bounded size, reads
 * it and hands the text to parseInputScript, which takes one line at a time. Each line is stripped
 * of its comment and blanks, then nextWord takes the time, the verb and the arguments off its
 * front. The first bad line ends the parse, and events already stored stay in `out`.
 */
#include "platform/input/InputScript.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "platform/assets/AssetSource.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// '\r' counts as blank, so a file with CRLF line ends parses like one with LF. '\n' is not listed
// because the parser has already split the text at it.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

/// Takes the next whitespace-separated word off the front of `s` ("" at the end).
std::string_view nextWord(std::string_view& s) {
  // Trimming before and after the word leaves `s` empty exactly when nothing but blanks remains;
  // the callers test `rest.empty()` to detect surplus arguments.
  s = trim(s);
  std::size_t n = 0;
  while (n < s.size() && !isBlank(s[n])) ++n;
  std::string_view w = s.substr(0, n);
  s.remove_prefix(n);
  s = trim(s);
  return w;
}

// Succeeds only if the whole word is one finite number: "1.5x" fails because parsing stops at the
// x.
template <class T>
bool parseNumber(std::string_view w, T& out) {
  if (w.empty()) return false;
  // from_chars does not accept a leading '+', so it is dropped here and "+0.5" reads as 0.5.
  if (w.front() == '+') w.remove_prefix(1);
  const char* end = w.data() + w.size();
#ifndef __cpp_lib_to_chars
  // A C++ library without from_chars for floating point (the browser toolchain's): strtod on the same
  // characters from_chars takes (no second sign, no hexadecimal, no blanks), in the "C" locale.
  if constexpr (std::is_floating_point_v<T>) {
    // At most 63 characters, which leaves room in `text` for the terminator strtod needs; a
    // string_view has none of its own.
    if (w.front() == '+' || w.size() > 63) return false;
    for (char c : w)
      if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && c != '-' &&
          c != '+')
        return false;
    char text[64];
    w.copy(text, w.size());
    text[w.size()] = '\0';
    char* stop = nullptr;
    errno = 0;
    const double v = std::strtod(text, &stop);
    if (errno != 0 || stop != text + w.size()) return false;
    out = static_cast<T>(v);
    // Checked after narrowing: 1e39 is a finite double but too large for a float.
    return std::isfinite(out);
  } else
#endif
  {
    auto [ptr, ec] = std::from_chars(w.data(), end, out);
    // from_chars also accepts "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(out);
  }
}

// Text from the script as it may reach a message: control characters as \xNN, cut after `limit` bytes.
std::string shown(std::string_view text, std::size_t limit) {
  return log::printable(text, limit);
}

std::string quoted(std::string_view w) {
  return "\"" + shown(w, 40) + "\"";
}

}  // namespace

bool parseInputScript(std::string_view text, std::string_view sourceName, InputScript& out,
                      std::string& error) {
  out.source = std::string(sourceName);
  out.events.clear();
  error.clear();
  int lineNo = 0;
  double lastTime = 0;
  std::string_view lastTimeWord;
  while (!text.empty()) {
    ++lineNo;
    const std::size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    // The last line may lack a newline; `nl` is then npos, and the rest of the text is consumed so
    // that the loop ends.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);

    std::string_view line = raw;
    // A '#' cuts the line wherever it stands, so key and object names cannot contain one. `raw`
    // keeps the full line for the error message.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;

    auto fail = [&](const std::string& what) {
      error =
          std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + what + ": " + shown(trim(raw), 120);
      return false;
    };

    std::string_view rest = line;
    const std::string_view timeWord = nextWord(rest);
    ScriptEvent ev;
    ev.line = lineNo;
    if (!parseNumber(timeWord, ev.time))
      return fail("time " + quoted(timeWord) + " is not a number of seconds");
    if (ev.time < 0) return fail("time " + quoted(timeWord) + " is negative");
    if (ev.time > kMaxScriptSeconds)
      return fail("time " + quoted(timeWord) + " is past the longest script (" +
                  std::to_string(static_cast<long long>(kMaxScriptSeconds)) + " seconds)");
    // Tested before the push, so a script of exactly kMaxScriptEvents events still passes.
    if (out.events.size() >= kMaxScriptEvents)
      return fail("more than " + std::to_string(kMaxScriptEvents) + " events");
    // Equal times pass and keep their file order. ScriptedInput::feed stops at the first event
    // that is not yet due, so it relies on times never going back.
    if (!out.events.empty() && ev.time < lastTime)
      return fail("time " + quoted(timeWord) + " is earlier than the event before it (" +
                  std::string(lastTimeWord) + ")");

    const std::string_view verb = nextWord(rest);
    if (verb.empty()) return fail("missing event after the time (down, move, up, key or click)");
    if (verb == "down" || verb == "move") {
      ev.verb = verb == "down" ? ScriptVerb::Down : ScriptVerb::Move;
      const std::string_view xw = nextWord(rest);
      const std::string_view yw = nextWord(rest);
      // An empty `yw` covers one or both numbers missing, and a non-empty `rest` means a third
      // word: "down 540" and "down 540 300 7" both fail here.
      if (yw.empty() || !rest.empty()) return fail(std::string(verb) + " takes two numbers, X Y in pixels");
      if (!parseNumber(xw, ev.point.x)) return fail("X " + quoted(xw) + " is not a number");
      if (!parseNumber(yw, ev.point.y)) return fail("Y " + quoted(yw) + " is not a number");
    } else if (verb == "up") {
      ev.verb = ScriptVerb::Up;
      if (!rest.empty()) return fail("up takes nothing after it");
    } else if (verb == "key") {
      ev.verb = ScriptVerb::Key;
      const std::string_view name = nextWord(rest);
      if (name.empty() || !rest.empty()) return fail("key takes one key NAME");
      if (name.size() > kMaxScriptNameBytes)
        return fail("key name longer than " + std::to_string(kMaxScriptNameBytes) + " bytes");
      ev.name = std::string(name);
    } else if (verb == "click") {
      ev.verb = ScriptVerb::Click;
      if (rest.empty()) return fail("click takes an OBJECT_NAME");
      if (rest.size() > kMaxScriptNameBytes)
        return fail("object name longer than " + std::to_string(kMaxScriptNameBytes) + " bytes");
      // Takes all that is left, not one word: "2.0 click Next Button # go" gives the name "Next
      // Button".
      ev.name = std::string(rest);
    } else {
      return fail("unknown event " + quoted(verb) + " (down, move, up, key or click)");
    }
    lastTime = ev.time;
    // A view into the caller's text, which stays valid because the loop only moves the `text` view
    // forward.
    lastTimeWord = timeWord;
    out.events.push_back(std::move(ev));
  }
  return true;
}

bool loadInputScript(const std::string& path, InputScript& out, std::string& error) {
  // Set before any check, so a file that cannot be loaded leaves its path and no events in `out`.
  out.source = path;
  out.events.clear();
  // A regular file of a bounded size: not a folder (read as nothing), not a device or a pipe (read without
  // end).
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = "cannot read input script " + path;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "input script " + path + " is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes) {
    error =
        "input script " + path + " is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MB";
    return false;
  }
  std::string text, why;
  // The limit is passed again because the file may grow between the stat and the read.
  if (!readPlainFile(path, text, kMaxScriptBytes, why)) {
    // rfind with position 0 tests only the start of `why`, so an over-long read gives the same
    // message as the size check above.
    error = why.rfind("larger than", 0) == 0 ? "input script " + path + " is larger than " +
                                                   std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MB"
                                             : "cannot read input script " + path;
    return false;
  }
  return parseInputScript(text, path, out, error);
}

}  // namespace platform
