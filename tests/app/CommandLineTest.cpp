/*
 * Checks how a list of arguments becomes either a filled set of options or one exact error text.
 * Each test passes its arguments through the parse helper, which puts the program name in front,
 * then looks at ok() before reading any option. The accepted command lines cover play, run and
 * map, with their defaults and repeated options. The refused ones sit in a single table that pairs
 * arguments with the full message, so changing the wording of an error means changing the table
 * too.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::Command;
using app::parseCommandLine;

namespace {
// Takes the list by value, so the name can be inserted at the front without touching the caller's
// copy. The parser gets the same shape as a real argument vector, and parse({}) stands for
// starting the program with no arguments at all.
app::ParseResult parse(std::vector<std::string> a) {
  a.insert(a.begin(), "skillet-sprint");
  return parseCommandLine(a);
}
}  // namespace

// Without a command word the command is Play, even when options follow. Every call to parse gives
// a new result, so nothing set by an earlier command line carries over to the next check.
TEST(CommandLine, PlayDefaultsAndWindow) {
  auto r = parse({});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.command, Command::Play);
  EXPECT_EQ(r.options.windowWidth, 540);
  EXPECT_EQ(r.options.windowHeight, 960);
  r = parse({"--window", "720x1280", "--data-dir", "/tmp/x"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.windowWidth, 720);
  EXPECT_EQ(r.options.windowHeight, 1280);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_FALSE(r.options.firstFrameProbe);
  r = parse({"--first-frame-probe"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.firstFrameProbe);
  // Reads as false while --max-fps is not given, so an unset limit can be told from a chosen one;
  // the option accepts 1 to 1000, which leaves 0 free of any meaning.
  EXPECT_FALSE(r.options.maxFrameRate);
  r = parse({"--max-fps", "120"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.maxFrameRate, 120);
}

TEST(CommandLine, RunWithEveryOption) {
  auto r = parse({"run",
                  "--data-dir",
                  "D",
                  "--content",
                  "C",
                  "--scene",
                  "Level1",
                  "--frames",
                  "120",
                  "--dt",
                  "0.02",
                  "--seed",
                  "7",
                  "--input",
                  "s.txt",
                  "--autoplay",
                  "--levels",
                  "3",
                  "--screenshot",
                  "60:a.png",
                  "--screenshot",
                  "90:b.png",
                  "--screenshot",
                  "30:720x1600:tall.png",
                  "--trace",
                  "t.jsonl"});
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& o = r.options;
  EXPECT_EQ(o.command, Command::Run);
  EXPECT_EQ(o.dataDir, "D");
  EXPECT_EQ(o.contentDir, "C");
  EXPECT_EQ(o.scene, "Level1");
  EXPECT_EQ(*o.frames, 120);
  // 0.02 has no exact binary form, so the comparison allows a few units in the last place instead
  // of asking for equal bits.
  EXPECT_FLOAT_EQ(o.dt, 0.02f);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.inputFile, "s.txt");
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(*o.levels, 3);
  ASSERT_EQ(o.screenshots.size(), 3u);
  // Screenshots keep the order of the command line and are not sorted by frame: index 1 is frame
  // 90 and index 2 is frame 30.
  EXPECT_EQ(o.screenshots[1].frame, 90);
  EXPECT_EQ(o.screenshots[1].file, "b.png");
  // "90:b.png" gives no size, so the picture falls back to 1080x1920. In "30:720x1600:tall.png"
  // the middle part replaces that size and the file name is what follows the second colon.
  EXPECT_EQ(o.screenshots[1].width, 1080);
  EXPECT_EQ(o.screenshots[1].height, 1920);
  EXPECT_EQ(o.screenshots[2].file, "tall.png");
  EXPECT_EQ(o.screenshots[2].width, 720);
  EXPECT_EQ(o.screenshots[2].height, 1600);
  EXPECT_EQ(o.traceFile, "t.jsonl");
}

// Recording belongs to play and replaying to run; the table of bad arguments holds the opposite
// pairings, which are refused. A replay still accepts --frames and --screenshot, but not --seed or
// --input, because those come from the recording.
TEST(CommandLine, RecordAndReplay) {
  auto r = parse({"--record", "g.rec", "--data-dir", "D"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.recordFile, "g.rec");
  r = parse({"run", "--replay", "g.rec", "--data-dir", "D", "--frames", "30", "--screenshot", "20:a.png"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.replayFile, "g.rec");
  EXPECT_EQ(*r.options.frames, 30);
}

// The picture is the one bare argument, with no option name before it. Map needs no --data-dir and
// refuses one, unlike run and prefs, which require it.
TEST(CommandLine, Map) {
  auto r = parse({"map", "--content", "C", "--scene", "Level1", "--layout", "3", "--autoplay", "out.png"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.command, Command::Map);
  EXPECT_EQ(r.options.contentDir, "C");
  EXPECT_EQ(r.options.scene, "Level1");
  EXPECT_EQ(*r.options.layout, 3);
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_EQ(r.options.mapFile, "out.png");
}

TEST(CommandLine, BadArgumentsNameTheArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Numbers are tried on both sides of their limits. For --dt, 1e-30 is above zero yet below
  // 0.0001, 1.5 is above 1, and nan must be refused although it compares false with either limit.
  // The 20-digit frame count does not fit in 64 bits and has to give the ordinary message, not a
  // wrapped number. A trailing --data-dir reports a missing value, while leaving it out reports a
  // missing argument.
  const Case cases[] = {
      {{"fly"}, "unknown command 'fly' (expected run, prefs, validate or map)"},
      {{"run", "--data-dir", "D", "--bogus"}, "unknown argument '--bogus'"},
      {{"run"}, "argument --data-dir is required for 'run'"},
      {{"prefs"}, "argument --data-dir is required for 'prefs'"},
      {{"run", "--data-dir"}, "argument --data-dir needs a value"},
      {{"run", "--data-dir", "D", "--frames", "ten"},
       "argument --frames: 'ten' is not a frame count (a whole number >= 0)"},
      {{"run", "--data-dir", "D", "--frames", "-1"},
       "argument --frames: '-1' is not a frame count (a whole number >= 0)"},
      {{"run", "--data-dir", "D", "--frames", "99999999999999999999"},
       "argument --frames: '99999999999999999999' is not a frame count (a whole number >= 0)"},
      {{"run", "--data-dir", "D", "--dt", "0"},
       "argument --dt: '0' is not a frame time (seconds, 0.0001 to 1)"},
      {{"run", "--data-dir", "D", "--dt", "nan"},
       "argument --dt: 'nan' is not a frame time (seconds, 0.0001 to 1)"},
      {{"run", "--data-dir", "D", "--dt", "1e-30"},
       "argument --dt: '1e-30' is not a frame time (seconds, 0.0001 to 1)"},
      {{"run", "--data-dir", "D", "--dt", "1.5"},
       "argument --dt: '1.5' is not a frame time (seconds, 0.0001 to 1)"},
      {{"run", "--data-dir", "D", "--content", ""}, "argument --content: empty folder name"},
      {{"validate", "--content", ""}, "argument --content: empty folder name"},
      {{"run", "--data-dir", "D", "--screenshot", "60"}, "argument --screenshot: '60' is not FRAME:FILE.png"},
      {{"run", "--data-dir", "D", "--screenshot", "x:a.png"},
       "argument --screenshot: 'x:a.png' is not FRAME:FILE.png"},
      {{"run", "--data-dir", "D", "--screenshot", "5:720x1600:"},
       "argument --screenshot: '5:720x1600:' names no file after the size"},
      {{"run", "--data-dir", "D", "--levels", "2"}, "argument --levels needs --autoplay"},
      {{"--window", "12x"}, "argument --window: '12x' is not WIDTHxHEIGHT (64 to 16384 pixels each)"},
      {{"run", "--data-dir", "D", "--window", "540x960"}, "argument --window is not valid for this command"},
      {{"validate", "--frames", "3"}, "argument --frames is not valid for this command"},
      {{"run", "--data-dir", "D", "--record", "g.rec"}, "argument --record is not valid for this command"},
      {{"run", "--data-dir", "D", "--first-frame-probe"},
       "argument --first-frame-probe is not valid for this command"},
      {{"--max-fps", "0"}, "argument --max-fps: '0' is not a frame rate (1 to 1000 frames a second)"},
      {{"run", "--data-dir", "D", "--max-fps", "90"}, "argument --max-fps is not valid for this command"},
      {{"--replay", "g.rec"}, "argument --replay is not valid for this command"},
      {{"run", "--data-dir", "D", "--replay", "g.rec", "--seed", "2"},
       "argument --seed cannot be used with --replay (the recording holds the game's own)"},
      {{"run", "--data-dir", "D", "--replay", "g.rec", "--input", "s.txt"},
       "argument --input cannot be used with --replay (the recording holds the game's own)"},
      {{"map", "--layout", "2", "a.png"}, "map needs --scene NAME"},
      {{"map", "--scene", "Level1", "a.png"}, "map needs --layout N"},
      {{"map", "--scene", "Level1", "--layout", "2"}, "map needs the picture to write (OUT.png)"},
      {{"map", "--scene", "Level1", "--layout", "-1", "a.png"},
       "argument --layout: '-1' is not a layout index (a whole number >= 0)"},
      {{"map", "--scene", "Level1", "--layout", "1", "a.png", "b.png"}, "unknown argument 'b.png'"},
      {{"map", "--scene", "Level1", "--layout", "1", "--data-dir", "D", "a.png"},
       "argument --data-dir is not valid for this command"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after one fails. The expected message
  // is printed when a command line is wrongly accepted, which tells which case it was.
  for (const Case& c : cases) {
    auto r = parse(c.args);
    EXPECT_FALSE(r.ok()) << c.error;
    EXPECT_EQ(r.error, c.error);
  }
}
