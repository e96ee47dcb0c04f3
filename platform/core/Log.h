#pragma once
// Developer log: plain lines at three levels. Tests capture lines through a LogCapture.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

/// One logged line.
struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

/// Receives every logged line (the trace writer and tests install one).
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
};

namespace log {
/// Appends outside text (a file's names, a script's words) as it may reach a message: control
/// characters (NUL, terminal escapes) as \xNN, cut after `limit` bytes with "...".
void appendPrintable(std::string& out, std::string_view text, std::size_t limit);
/// The same as a new string.
std::string printable(std::string_view text, std::size_t limit);
/// Logs an informational line ("Saved Screenshot").
void info(std::string_view text);
/// Logs a warning: missing set-up, a skipped step.
void warning(std::string_view text);
/// Logs an error: bad data that was refused.
void error(std::string_view text);
/// Adds a sink; lines go to every sink in order of addition. Not thread-safe with respect to logging.
void addSink(LogSink* sink);
/// Removes a sink added before; unknown sinks are ignored.
void removeSink(LogSink* sink);
/// Whether lines are also printed to standard error (on by default; tests may turn it off).
void setEchoToStderr(bool echo);
}  // namespace log

/// Collects log lines while it lives (for tests and tools).
class LogCapture : public LogSink {
 public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  void write(LogLevel level, std::string_view text) override;
  /// Every line captured so far.
  const std::vector<LogLine>& lines() const { return lines_; }
  /// Whether some captured line of the given level contains the text.
  bool contains(std::string_view text, LogLevel level) const;
  /// Whether some captured line (any level) contains the text.
  bool contains(std::string_view text) const;
  /// Number of captured lines of a level.
  int count(LogLevel level) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

}  // namespace platform
