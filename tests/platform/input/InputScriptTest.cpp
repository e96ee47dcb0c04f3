/*
 * Checks how text becomes a timed list of input events, and how bad text is refused. A test passes
 * a script and an error string to the parser or to the file loader, then reads both back. A
 * refusal returns false and leaves a message in the error string, while the events read before the
 * bad line stay in the script. The messages are compared as whole strings, so a change of wording
 * in the parser has to be made here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/input/InputScript.h"

using namespace platform;

TEST(InputScript, ReadsEveryVerbAndSkipsCommentsAndBlankLines) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(loadInputScript(std::string(SKILLET_TEST_FIXTURES) + "/platform/input/fixtures/menu_taps.txt", script,
                              error))
      << error;
  ASSERT_EQ(script.events.size(), 6u);
  const auto& e = script.events;
  EXPECT_EQ(e[0].verb, ScriptVerb::Down);
  EXPECT_DOUBLE_EQ(e[0].time, 0.0);
  EXPECT_EQ(e[0].point, Vec2(540, 300));
  EXPECT_EQ(e[0].line, 2);
  EXPECT_EQ(e[1].verb, ScriptVerb::Move);
  EXPECT_EQ(e[1].point, Vec2(700, 300));
  EXPECT_EQ(e[2].verb, ScriptVerb::Up);
  EXPECT_DOUBLE_EQ(e[2].time, 0.2);
  EXPECT_EQ(e[3].verb, ScriptVerb::Key);
  EXPECT_EQ(e[3].name, "N");
  EXPECT_EQ(e[4].verb, ScriptVerb::Click);
  EXPECT_EQ(e[4].name, "Next Button");  // names may hold spaces
  EXPECT_EQ(e[5].name, "escape");
  EXPECT_EQ(e[5].line, 7);
}

TEST(InputScript, AcceptsLooseButValidForms) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(parseInputScript("\t1e-1\tdown\t+10.5   -3\r\n\n   # only a comment\n2 up# no space\n", "s", script,
                               error))
      << error;
  ASSERT_EQ(script.events.size(), 2u);
  EXPECT_DOUBLE_EQ(script.events[0].time, 0.1);
  EXPECT_EQ(script.events[0].point, Vec2(10.5f, -3));
  EXPECT_EQ(script.events[1].line, 4);
  // The script still holds two events from the parse above, so an empty result shows that parsing
  // replaces the old contents. Empty text is a valid script.
  ASSERT_TRUE(parseInputScript("", "empty", script, error));
  EXPECT_TRUE(script.events.empty());
}

TEST(InputScript, AMalformedLineIsNamedWithItsNumberAndText) {
  // One bad line with the full message it must give. The message ends with the line as written,
  // trailing comment included, except that a control byte is shown as an escape such as \x1B.
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"soon down 1 2", "in.txt:2: time \"soon\" is not a number of seconds: soon down 1 2"},
      {"1s down 1 2", "in.txt:2: time \"1s\" is not a number of seconds: 1s down 1 2"},
      {"-1 up", "in.txt:2: time \"-1\" is negative: -1 up"},
      {"0.25 up", "in.txt:2: time \"0.25\" is earlier than the event before it (0.5): 0.25 up"},
      {"inf up", "in.txt:2: time \"inf\" is not a number of seconds: inf up"},
      {"1.0", "in.txt:2: missing event after the time (down, move, up, key or click): 1.0"},
      {"1.0 jump 3 4", "in.txt:2: unknown event \"jump\" (down, move, up, key or click): 1.0 jump 3 4"},
      {"1.0 DOWN 3 4", "in.txt:2: unknown event \"DOWN\" (down, move, up, key or click): 1.0 DOWN 3 4"},
      {"1.0 down 3", "in.txt:2: down takes two numbers, X Y in pixels: 1.0 down 3"},
      {"1.0 move 3 4 5", "in.txt:2: move takes two numbers, X Y in pixels: 1.0 move 3 4 5"},
      {"1.0 down x 4", "in.txt:2: X \"x\" is not a number: 1.0 down x 4"},
      {"1.0 move 3 4px  # drag", "in.txt:2: Y \"4px\" is not a number: 1.0 move 3 4px  # drag"},
      {"1.0 down 3 nan", "in.txt:2: Y \"nan\" is not a number: 1.0 down 3 nan"},
      {"1.0 up 3 4", "in.txt:2: up takes nothing after it: 1.0 up 3 4"},
      {"1.0 key", "in.txt:2: key takes one key NAME: 1.0 key"},
      {"1.0 key Left Shift", "in.txt:2: key takes one key NAME: 1.0 key Left Shift"},
      {"1.0 click   # nothing", "in.txt:2: click takes an OBJECT_NAME: 1.0 click   # nothing"},
      // limits: a time no run could step to, names no screen holds, and what a message may echo
      {"1e300 up", "in.txt:2: time \"1e300\" is past the longest script (86400 seconds): 1e300 up"},
      {"86400.5 up", "in.txt:2: time \"86400.5\" is past the longest script (86400 seconds): 86400.5 up"},
      {"1.0 \x1b[2Jwipe", "in.txt:2: unknown event \"\\x1B[2Jwipe\" (down, move, up, key or click): 1.0 \\x1B[2Jwipe"},
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    // The bad line goes second, hence "in.txt:2" throughout. The 0.5 before it gives the order
    // check something to compare with: 0.25 is refused as earlier, but -1 is reported as negative,
    // so that check has to come first. The valid third line would raise the event count to 2 if
    // parsing went on after the error.
    const std::string text = "0.5 down 1 1\n" + std::string(c.line) + "\n2.0 up\n";
    EXPECT_FALSE(parseInputScript(text, "in.txt", script, error)) << c.line;
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(script.events.size(), 1u) << c.line;  // the events before the bad line
  }
}

TEST(InputScript, AnUnreadableFileIsAnErrorNamingIt) {
  InputScript script;
  std::string error;
  EXPECT_FALSE(loadInputScript("/nonexistent/dir/taps.txt", script, error));
  EXPECT_EQ(error, "cannot read input script /nonexistent/dir/taps.txt");
  // A folder is not an empty script, and a device is never read to its end.
  EXPECT_FALSE(loadInputScript("/tmp", script, error));
  EXPECT_EQ(error, "input script /tmp is not a regular file");
  EXPECT_FALSE(loadInputScript("/dev/zero", script, error));
  EXPECT_EQ(error, "input script /dev/zero is not a regular file");
}

TEST(InputScript, LongNamesLongLinesAndTooManyEventsAreRefused) {
  InputScript script;
  std::string error;
  const std::string longName(300, 'k');
  EXPECT_FALSE(parseInputScript("1.0 key " + longName + "\n", "in.txt", script, error));
  // The echoed line is cut to 120 bytes before the dots: "1.0 key " takes 8 and leaves 112 for the
  // name. With "1.0 click " taking 10, 110 remain.
  EXPECT_EQ(error, "in.txt:1: key name longer than 256 bytes: 1.0 key " + std::string(112, 'k') + "...");
  EXPECT_FALSE(parseInputScript("1.0 click " + longName + "\n", "in.txt", script, error));
  EXPECT_EQ(error, "in.txt:1: object name longer than 256 bytes: 1.0 click " + std::string(110, 'k') + "...");
  std::string many;
  // The loop runs one past the limit, so the last line is the first one refused. Equal times are
  // accepted, as is an up with no down before it; otherwise an earlier line would fail with
  // another message.
  for (std::size_t i = 0; i <= platform::kMaxScriptEvents; ++i) many += "1 up\n";
  EXPECT_FALSE(parseInputScript(many, "in.txt", script, error));
  EXPECT_EQ(error, "in.txt:1000001: more than 1000000 events: 1 up");
  EXPECT_EQ(script.events.size(), platform::kMaxScriptEvents);
}
