// The record of a played game: what the recorder writes reads back event for event and step for step,
// and a file that is foreign, of another version, changed by hand or cut short is refused with one line
// naming the file and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/input/InputScript.h"
#include "platform/input/ScriptedInput.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct TempFile {
  fs::path path =
      fs::temp_directory_path() / ("skillet-rec-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".rec");
  ~TempFile() {
    std::error_code ec;
    fs::remove(path, ec);
  }
  std::string read() const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
};

/// Records a short game on a bare engine: a press, two moves and a release, a key, a resize, a mark,
/// frames of three lengths, and an event pushed by an input script (which is not the game's input).
void recordShortGame(const fs::path& path) {
  Engine e;
  Input& in = Input::of(e);
  in.setScreenSize(540, 960);
  RecordingHeader h;
  h.seed = 7;
  h.screenWidth = 540;
  h.screenHeight = 960;
  h.content = "00000000000000aa";
  h.store = {{"CURRENT_LEVEL", 2}, {"money", -5}};
  std::string error;
  auto& rec = InputRecorder::of(e);
  ASSERT_TRUE(rec.open(path.string(), h, error)) << error;
  InputScript script;
  ASSERT_TRUE(parseInputScript("0.01 key Space\n", "s", script, error)) << error;
  ScriptedInput::play(e, script);
  e.step(1.f / 60.f);
  in.pushPointerDown(270.25f, 480.f);
  e.step(1.f / 60.f);
  in.pushPointerMove(271.1f, 480.f);
  in.pushPointerMove(1.f / 3.f, 479.99f);
  e.step(1.f / 30.f);
  in.pushPointerUp();
  in.pushKeyDown("Left Shift");
  in.setScreenSize(1080, 1080);
  rec.mark("pause focus-lost");
  e.step(0.0123456789f);
  in.pushKeyUp("Left Shift");
  in.pushPointerUp(3.f, 4.f);
  e.step(1.f / 60.f);
  in.pushPointerDown(1.f, 1.f);  // after the last frame: never applied
  ASSERT_TRUE(rec.finish("0123456789abcdef"));
}

}  // namespace

TEST(InputRecording, WhatIsRecordedReadsBackExactly) {
  TempFile f;
  recordShortGame(f.path);
  Recording r;
  std::string error;
  ASSERT_TRUE(loadRecording(f.path.string(), r, error)) << error << "\n" << f.read();
  EXPECT_EQ(r.header.seed, 7u);
  EXPECT_EQ(r.header.screenWidth, 540);
  EXPECT_EQ(r.header.screenHeight, 960);
  EXPECT_EQ(r.header.content, "00000000000000aa");
  const std::vector<std::pair<std::string, int32_t>> store{{"CURRENT_LEVEL", 2}, {"money", -5}};
  EXPECT_EQ(r.header.store, store);
  EXPECT_EQ(r.endStore, "0123456789abcdef");

  ASSERT_EQ(r.frames.size(), 5u);
  const float dts[] = {1.f / 60.f, 1.f / 60.f, 1.f / 30.f, 0.0123456789f, 1.f / 60.f};
  const uint32_t counts[] = {0, 1, 2, 4, 2};  // the script's key is not among them
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.frames[i].dt, dts[i]);  // bit for bit
    EXPECT_EQ(r.frames[i].count, counts[i]);
  }
  ASSERT_EQ(r.events.size(), 9u);
  using K = InputEventKind;
  EXPECT_EQ(r.events[0].input, K::PointerDown);
  EXPECT_EQ(r.events[0].x, 270.25f);
  EXPECT_EQ(r.events[2].x, 1.f / 3.f);
  EXPECT_EQ(r.events[2].y, 479.99f);
  EXPECT_EQ(r.events[3].input, K::PointerUp);
  EXPECT_EQ(r.events[4].input, K::KeyDown);
  EXPECT_EQ(r.events[4].text, "Left Shift");
  // A mark is written as it happens, a resize with the next event or frame: both before that frame.
  EXPECT_EQ(r.events[5].kind, RecordedEvent::Kind::Mark);
  EXPECT_EQ(r.events[5].text, "pause focus-lost");
  EXPECT_EQ(r.events[6].kind, RecordedEvent::Kind::Screen);
  EXPECT_EQ(r.events[6].x, 1080.f);
  EXPECT_EQ(r.events[8].input, K::PointerUpAt);
  EXPECT_EQ(r.events[8].y, 4.f);
}

TEST(InputRecording, RefusesForeignChangedAndCutShortFilesWithOneLine) {
  TempFile f;
  recordShortGame(f.path);
  const std::string good = f.read();
  auto lineStart = [&](int line) {  // offset of line `line` (1-based)
    std::size_t at = 0;
    for (int i = 1; i < line; ++i) at = good.find('\n', at) + 1;
    return at;
  };
  auto lineCount = [&](const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
  };
  std::string edited = good;
  edited.replace(good.find(" down 270.25 "), 13, " down 270.26 ");
  const int editedStep = lineCount(good.substr(0, good.find(" down 270.25 "))) + 2;  // the step after it
  std::string moved = good;
  moved.replace(good.find(" step 0.0333333"), 15, " step 0.0333334");
  const int movedLine = lineCount(good.substr(0, good.find(" step 0.0333333"))) + 1;
  const std::string cutAtLine = good.substr(0, lineStart(12));
  const std::string cutInLine = good.substr(0, lineStart(12) + 5);

  const std::string head = "skillet-sprint recording 1\nseed 1\n";
  const std::string fullHead = head + "screen 540 960\ncontent 00000000000000aa\nstore {}\n";
  // A frame number that skips one: the line naming it is refused.
  std::string skipped = good;
  const std::size_t second = good.find("\n2 ");
  skipped.replace(second, 3, "\n3 ");
  const int skippedLine = lineCount(good.substr(0, second)) + 2;
  // A step line with its own right check value, over 1 s.
  std::string longStep = fullHead + "1 step 1.5 #";
  longStep += hex64(fnv1a64(longStep)) + "\n";

  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"a picture", "\x89PNG\r\n\x1a\n", 1, "not a skillet-sprint recording"},
      {"an input script", "0.5 down 540 900\n", 1, "not a skillet-sprint recording"},
      {"empty", "", 1, "is empty"},
      {"a newer version", "skillet-sprint recording 2\n" + good.substr(lineStart(2)), 1, "version 2"},
      {"an edited event", edited, editedStep, "check value does not match"},
      {"an edited frame time", moved, movedLine, "check value does not match"},
      {"cut at a line end", cutAtLine, 11, "without its end line"},
      {"cut inside a line", cutInLine, 12, "cut short"},
      {"text after the end", good + "1 down 1 1\n", lineCount(good) + 1, "after the end line"},
      {"no seed", good.substr(0, lineStart(2)) + good.substr(lineStart(3)), 5, "no 'seed' line"},
      {"a second seed", good.substr(0, lineStart(3)) + "seed 2\n" + good.substr(lineStart(3)), 3,
       "second 'seed'"},
      {"no final newline", good.substr(0, good.size() - 1), lineCount(good), "cut short"},
      // Lines cut right after their verb (what a fuzzer found): refused like any other bad line.
      {"a bare screen header", head + "screen\n", 3, "not a screen size"},
      {"a screen header without its height", head + "screen 540\n", 3, "not a screen size"},
      {"a bare screen event", fullHead + "1 screen\n", 6, "not a screen size"},
      {"a bare down", fullHead + "1 down\n", 6, "not a pixel position"},
      {"a bare move", fullHead + "1 move\n", 6, "not a pixel position"},
      {"a move without y", fullHead + "1 move 3\n", 6, "not a pixel position"},
      {"a bare key-down", fullHead + "1 key-down\n", 6, "not a key name"},
      {"a skipped frame number", skipped, skippedLine, "frame '3' out of order (expected 2)"},
      {"a step over 1 s", longStep, 6, "not a frame time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.write(c.text);
    Recording r;
    std::string error;
    ASSERT_FALSE(loadRecording(f.path.string(), r, error));
    EXPECT_EQ(error.rfind(f.path.string() + ":" + std::to_string(c.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  Recording r;
  std::string error;
  EXPECT_FALSE(loadRecording((f.path.string() + ".missing"), r, error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}
