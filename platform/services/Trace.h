#pragma once
// The run trace (--trace FILE): one JSON object a line,
//   {"t":1.25,"frame":75,"kind":"analytics"|"haptic"|"scene"|"log",...}
// t is the session time in seconds (rounded to 0.1 ms; the game's pauses count), frame the frame count. The
// app opens the file; modules call Trace::write(kind, fields) whether or not a trace is open (nothing happens
// when none is). While open it also receives every log line, as kind "log" with "level" and "text". Lines are
// flushed one by one, so a killed run keeps its trace up to the last line.
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

class Trace : public EngineSystem {
 public:
  SystemOrder order() const override;
  explicit Trace(Engine& engine);
  ~Trace() override;
  static Trace& of(Engine& engine) { return engine.system<Trace>(); }

  /// Opens (truncating) the trace file; false and an error naming the path when it cannot be created
  /// (or is a pipe, a device or a folder).
  bool open(const std::string& path);
  /// Closes the file; false, with one error line, when a write or the close failed (a full disk): the
  /// trace is then incomplete.
  bool close();
  /// Commits what is written; false, with one error line (once), when a write failed so far.
  bool checkWrites();
  bool isOpen() const;

  /// Writes one line of `kind` with `fields`: JSON members without braces ("event":"custom","level":2),
  /// or "" for none. Thread-safe (log lines of the stored-preferences writer thread arrive through the
  /// log sink and carry the time of the last frame start).
  void writeLine(std::string_view kind, std::string_view fields);
  /// Writes to the running engine's trace if one is open; otherwise nothing. Main thread only.
  static void write(std::string_view kind, std::string_view fields);

  void onStage(FrameStage stage) override;

 private:
  class Sink : public LogSink {
   public:
    explicit Sink(Trace& t) : trace_(t) {}
    void write(LogLevel level, std::string_view text) override;

   private:
    Trace& trace_;
    std::string fields_;
  };
  void writeLocked(std::string_view kind, std::string_view fields);
  std::string failureMessage() const;

  Engine& engine_;
  const std::thread::id mainThread_;
  mutable std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string path_;
  int failedErrno_ = 0;           ///< why the first failed write failed (0: none)
  bool failureReported_ = false;  ///< the failure was logged
  std::string line_;
  double time_ = 0.0;  ///< session time and frame as of the last frame start (for other threads)
  int64_t frame_ = 0;
  Sink sink_;
  bool sinkInstalled_ = false;
};

}  // namespace platform
