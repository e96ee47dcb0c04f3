/*
 * Checks the trace file line by line: the frame time and number on each entry, log messages copied
 * in while it is open, and failures to open or write. Trace::write is static and reaches whichever
 * trace is open, so the tests open one through the engine, step, write, and close before reading
 * the file back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/services/Json.h"
#include "platform/services/Services.h"
#include "platform/services/Trace.h"

using namespace platform;

TEST(Trace, LinesCarryTimeFrameKindAndFields) {
  TempDir tmp;
  const auto file = tmp.path / "trace.jsonl";
  Engine engine;
  Trace::write("scene", R"("name":"nothing open")");  // no trace yet: nothing, no error
  ASSERT_TRUE(Trace::of(engine).open(file.string()));
  // 75 frames of 1/60 s make the 1.25 s expected in every line.
  for (int i = 0; i < 75; ++i) engine.step(1.f / 60.f);
  JsonFields f;
  f.add("name", "Level1").add("buildIndex", 1);
  Trace::write("scene", f.str());
  Services::of(engine).analytics().customEvent("user_clicked_bonus_upgrade", 2);
  Trace::write("scene", "");
  Trace::of(engine).close();
  // Dropped like the write before the open, so the file keeps three lines.
  Trace::write("scene", R"("name":"closed")");

  const auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"t":1.25,"frame":75,"kind":"scene","name":"Level1","buildIndex":1})");
  EXPECT_EQ(
      lines[1],
      R"({"t":1.25,"frame":75,"kind":"analytics","event":"custom","name":"user_clicked_bonus_upgrade","level":2})");
  EXPECT_EQ(lines[2], R"({"t":1.25,"frame":75,"kind":"scene"})");
}

TEST(Trace, LogLinesAppearAsKindLogWhileOpen) {
  TempDir tmp;
  const auto file = tmp.path / "trace.jsonl";
  Engine engine;
  log::setEchoToStderr(false);
  ASSERT_TRUE(Trace::of(engine).open(file.string()));
  engine.step(0.5f / 10.f);
  log::info("Saved Screenshot");
  log::warning("Please provide \"waypoints\" to TutorialHand!");
  Trace::of(engine).close();
  log::error("after close");
  log::setEchoToStderr(true);
  const auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"t":0.05,"frame":1,"kind":"log","level":"info","text":"Saved Screenshot"})");
  EXPECT_EQ(
      lines[1],
      R"({"t":0.05,"frame":1,"kind":"log","level":"warning","text":"Please provide \"waypoints\" to TutorialHand!"})");
}

TEST(Trace, OpeningAnUncreatableFileFails) {
  TempDir tmp;
  Engine engine;
  log::setEchoToStderr(false);
  LogCapture logs;
  EXPECT_FALSE(Trace::of(engine).open((tmp.path / "missing" / "trace.jsonl").string()));
  log::setEchoToStderr(true);
  EXPECT_FALSE(Trace::of(engine).isOpen());
  EXPECT_TRUE(logs.contains("trace.jsonl", LogLevel::Error));
}

// A pipe or a device of that name would hold the run or swallow the trace: refused at once.
TEST(Trace, OpeningAPipeADeviceOrAFolderFailsAtOnce) {
  TempDir tmp;
  const auto fifo = tmp.path / "fifo";
  // Nobody reads from this pipe, so a plain blocking open for writing would never return.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  Engine engine;
  log::setEchoToStderr(false);
  for (const std::string& path : {fifo.string(), std::string("/dev/null"), tmp.path.string()}) {
    SCOPED_TRACE(path);
    LogCapture logs;
    EXPECT_FALSE(Trace::of(engine).open(path));
    EXPECT_TRUE(logs.contains(path + ": cannot create the trace file", LogLevel::Error));
  }
  log::setEchoToStderr(true);
}

// A full disk: the trace says once that it is incomplete (an error, so the run fails), not an empty file
// and success.
TEST(Trace, AWriteTheDiskRefusesIsOneErrorAndTheCloseFails) {
  TempDir tmp;
  const auto file = tmp.path / "trace.jsonl";
  Engine engine;
  Trace& trace = Trace::of(engine);
  ASSERT_TRUE(trace.open(file.string()));
  log::setEchoToStderr(false);
  LogCapture logs;
  {
    // Set only after the open has succeeded, so it is the writes that fail. The block ends the
    // limit before the close.
    FileSizeLimit full(0);
    for (int i = 0; i < 20; ++i) {
      Trace::write("haptic", "\"n\":1");
      engine.step(1.f / 60.f);
    }
    EXPECT_FALSE(trace.checkWrites());
  }
  // The close still fails with the limit gone: the lost lines are remembered.
  EXPECT_FALSE(trace.close());
  log::setEchoToStderr(true);
  // Twenty refused writes, the check and the close together log a single error.
  EXPECT_EQ(logs.count(LogLevel::Error), 1);
  EXPECT_TRUE(
      logs.contains(file.string() + ": the trace file could not be written completely", LogLevel::Error));
}

TEST(Trace, EngineGoingAwayClosesTheTraceAndItsLogSink) {
  TempDir tmp;
  const auto file = tmp.path / "trace.jsonl";
  {
    Engine engine;
    ASSERT_TRUE(Trace::of(engine).open(file.string()));
  }
  log::setEchoToStderr(false);
  log::info("no engine any more");  // must not reach a destroyed trace
  log::setEchoToStderr(true);
  EXPECT_TRUE(readLines(file).empty());
}

TEST(Json, NumbersAndControlCharacters) {
  std::string out;
  appendJsonNumber(out, 1.25);
  out += ' ';
  appendJsonNumber(out, 0.1);
  out += ' ';
  // JSON has no infinity, so null is written.
  appendJsonNumber(out, std::numeric_limits<double>::infinity());
  out += ' ';
  // The literal is split because a hex escape takes every hex digit after it, and "\x01b" would be
  // one character. The length of 5 counts a, the control character, b, the tab and c.
  appendJsonString(out, std::string_view("a\x01"
                                         "b\tc",
                                         5));
  EXPECT_EQ(out, R"(1.25 0.1 null "a\u0001b\tc")");
}
