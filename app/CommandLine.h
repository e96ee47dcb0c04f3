#pragma once
// The command line of skillet-sprint: play in a window, run headless, print stored keys, validate content.
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Command { Play, Run, Prefs, Validate, Map, Help };

/// A screenshot request of a headless run: write the frame's picture to a PNG file.
struct ScreenshotRequest {
  long long frame = 0;
  std::string file;
  int width = 1080;  ///< picture size in pixels; the UI is laid out as on a screen of that size
  int height = 1920;
};

struct Options {
  Command command = Command::Play;
  std::string programPath;          ///< the command's own path (argv[0]), to find the bundled content
  std::string dataDir;              ///< --data-dir; empty = the platform's preference folder (play only)
  std::string contentDir;           ///< --content; empty = the bundled content
  std::string scene;                ///< --scene: start here instead of the first scene of the build list
  std::optional<long long> frames;  ///< --frames N
  float dt = 1.0f / 60.0f;          ///< --dt S
  unsigned seed = 1;                ///< --seed N
  std::string inputFile;            ///< --input FILE
  bool autoplay = false;            ///< --autoplay
  std::optional<int> levels;        ///< --levels K
  std::vector<ScreenshotRequest> screenshots;  ///< --screenshot FRAME:FILE.png
  std::string traceFile;                       ///< --trace FILE
  /// --audio trace|mixer: headless runs play nothing and trace their sounds, or play them on the real
  /// mixer (backend builds), following its output clock.
  bool mixerAudio = false;
  int windowWidth = 540;  ///< --window WxH
  int windowHeight = 960;
  std::string recordFile;  ///< --record FILE (play): write every input event and frame time
  /// --first-frame-probe (play): once the first frame is presented, print "first_frame_presented_ns N"
  /// (the system's monotonic clock, which the process that started the game shares) and quit.
  bool firstFrameProbe = false;
  /// --max-fps N (play): the frame target's cap instead of 60 (the display's refresh rate still caps it).
  std::optional<int> maxFrameRate;
  std::string replayFile;     ///< --replay FILE (run): play a recording instead of a script
  std::optional<int> layout;  ///< map --layout N
  std::string mapFile;        ///< map OUT.png
};

/// Result of parsing: the options, or a one-line error naming the argument (exit code 2).
struct ParseResult {
  Options options;
  std::string error;
  bool ok() const { return error.empty(); }
};

/// Parses argv (argv[0] is skipped).
ParseResult parseCommandLine(const std::vector<std::string>& args);

/// The usage text printed by --help and after an argument error.
const char* usageText();

}  // namespace app
