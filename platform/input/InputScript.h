#pragma once
// The input-script format of headless runs: one event a line, `TIME VERB ARGS`.
//
//   0.5  down 540 300        the pointer goes down at (540, 300) pixels
//   0.6  move 700 300        it moves (held or not)
//   0.7  up                  it goes up where it is
//   1.0  key N               key N is pressed and released
//   2.0  click NextButton    a press and release at the centre of that screen-space object
//
// TIME is in seconds from the start of the run and never goes back; events of equal times keep their
// order. Pixels are on the run's screen (1080x1920 headless), origin at the bottom left. `#` starts a
// comment; blank lines are skipped. An object name is the rest of the line and may hold spaces.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class ScriptVerb { Down, Move, Up, Key, Click };

/// Limits of a script: the latest event time (a day), the number of events, a key or object name, the file.
inline constexpr double kMaxScriptSeconds = 86400.0;
inline constexpr std::size_t kMaxScriptEvents = 1000000;
inline constexpr std::size_t kMaxScriptNameBytes = 256;
inline constexpr std::size_t kMaxScriptBytes = 16u * 1024u * 1024u;

/// One line of an input script.
struct ScriptEvent {
  double time = 0;   ///< seconds from the start
  ScriptVerb verb = ScriptVerb::Down;
  Vec2 point{0, 0};  ///< pixels (down, move)
  std::string name;  ///< key name (key) or object name (click)
  int line = 0;      ///< 1-based line in the file, for messages
};

struct InputScript {
  std::string source;  ///< file name used in messages
  std::vector<ScriptEvent> events;
};

/// Parses script text. On a malformed line returns false with `error` set to
/// "SOURCE:LINE: what is wrong: the line's text", and `out` holds the events before that line.
bool parseInputScript(std::string_view text, std::string_view sourceName, InputScript& out, std::string& error);

/// Reads and parses a script file; an unreadable file, a folder, a device and a file past kMaxScriptBytes are
/// errors naming the path.
bool loadInputScript(const std::string& path, InputScript& out, std::string& error);

}  // namespace platform
