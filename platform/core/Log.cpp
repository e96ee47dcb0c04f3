/*
 * Sends each log line, under one mutex, to standard error while echo is on and then to the sinks
 * in the order they were added. The level functions differ only in the level they hand to emit,
 * which shares one process-wide state with the sink and echo setters. LogCapture is a sink
 * registered for exactly its own lifetime.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {
struct LogState {
  std::mutex mutex;  // the prefs writer thread may log a failed commit
  std::vector<LogSink*> sinks;
  bool echo = true;
};
// Built on first use, so logging from another file's static initialiser finds it ready.
LogState& state() {
  static LogState s;
  return s;
}
// The mutex stays held while the sinks run and is not recursive, so a sink's write must not log,
// nor add or remove sinks.
void emit(LogLevel level, std::string_view text) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.echo) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  for (LogSink* sink : s.sinks) sink->write(level, text);
}
}  // namespace

namespace log {

// The limit counts input bytes, not the longer escaped output: an 'a', a newline and a 'b' with
// limit 2 give a\x0A... in the result.
void appendPrintable(std::string& out, std::string_view text, std::size_t limit) {
  static const char* hex = "0123456789ABCDEF";
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > limit) out += "...";
}

std::string printable(std::string_view text, std::size_t limit) {
  std::string out;
  appendPrintable(out, text, limit);
  return out;
}
void info(std::string_view text) {
  emit(LogLevel::Info, text);
}
void warning(std::string_view text) {
  emit(LogLevel::Warning, text);
}
void error(std::string_view text) {
  emit(LogLevel::Error, text);
}
void addSink(LogSink* sink) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().sinks.push_back(sink);
}
void removeSink(LogSink* sink) {
  std::lock_guard<std::mutex> lock(state().mutex);
  auto& v = state().sinks;
  // Drops every entry equal to the sink, so one added twice is gone after one call.
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void setEchoToStderr(bool echo) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().echo = echo;
}
}  // namespace log

LogCapture::LogCapture() {
  log::addSink(this);
}
LogCapture::~LogCapture() {
  log::removeSink(this);
}
void LogCapture::write(LogLevel level, std::string_view text) {
  // Copies the text, as the view may not outlive this call.
  lines_.push_back({level, std::string(text)});
}
bool LogCapture::contains(std::string_view text, LogLevel level) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(text) != std::string::npos;
  });
}
bool LogCapture::contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}
int LogCapture::count(LogLevel level) const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace platform
