// End-to-end: the real program, headless, driven by an input script; results read back through
// `skillet-sprint prefs` and the data folder's analytics.jsonl.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/prefs/FolderLock.h"

namespace fs = std::filesystem;

namespace {

struct Output {
  int code = -1;
  std::string text;
};

Output runProgram(const std::string& args, const std::string& environment = "") {
  Output o;
  std::string cmd = environment + std::string(SKILLET_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return o;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) o.text.append(buf, n);
  int status = pclose(p);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() /
           ("skillet-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

bool forkAllowed() {
  return std::getenv("SKILLET_NO_FORK") == nullptr;
}

}  // namespace

// A level-flow fixture (a loader and two level scenes holding only the framework): key N completes the
// level; the next button loads the scene for the new level number. Two levels
// completed from a fresh store leave the player on level 3.
TEST(NativeHeadlessFlow, TwoLevelsCompletedWithKeyNReachLevelThree) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const fs::path script = dir.path / "script.txt";
  std::ofstream(script) << "# complete, next, complete, next\n"
                           "1.0 key N\n"
                           "1.5 click NextButton\n"
                           "3.0 key N\n"
                           "3.5 click NextButton\n";
  const fs::path data = dir.path / "data";
  Output run = runProgram("run --data-dir " + data.string() + " --content " +
                          std::string(SKILLET_TEST_FIXTURES) + "/app/fixtures/flow" + " --input " +
                          script.string() + " --trace " + (dir.path / "trace.jsonl").string());
  ASSERT_EQ(run.code, 0) << run.text;
  Output prefs = runProgram("prefs --data-dir " + data.string());
  ASSERT_EQ(prefs.code, 0) << prefs.text;
  EXPECT_NE(prefs.text.find("\"CURRENT_LEVEL\":3"), std::string::npos) << prefs.text;
  EXPECT_EQ(readFile(data / "analytics.jsonl"),
            "{\"event\":\"level_started\",\"level\":1}\n"
            "{\"event\":\"level_completed\",\"level\":1}\n"
            "{\"event\":\"level_started\",\"level\":2}\n"
            "{\"event\":\"level_completed\",\"level\":2}\n"
            "{\"event\":\"level_started\",\"level\":3}\n");
  const std::string trace = readFile(dir.path / "trace.jsonl");
  EXPECT_NE(trace.find("\"kind\":\"scene\""), std::string::npos);
}

TEST(NativeHeadlessFlow, BadArgumentsAndScriptsExitWithTwo) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  Output o = runProgram("run --data-dir " + dir.path.string() + " --frames x");
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.text.find("argument --frames: 'x'"), std::string::npos) << o.text;
  const fs::path script = dir.path / "bad.txt";
  std::ofstream(script) << "0.5 down 10 10\n1.0 jump\n";
  o = runProgram("run --data-dir " + dir.path.string() + " --input " + script.string());
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.text.find("bad.txt:2"), std::string::npos) << o.text;
  o = runProgram("run --data-dir " + dir.path.string() + " --input " + (dir.path / "missing.txt").string());
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.text.find("missing.txt"), std::string::npos) << o.text;
}

TEST(NativeHeadlessFlow, UnknownSceneExitsWithOne) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  Output o = runProgram("run --data-dir " + dir.path.string() + " --frames 2 --scene NoSuchScene");
  EXPECT_EQ(o.code, 1) << o.text;
  EXPECT_NE(o.text.find("the content has no scene 'NoSuchScene'"), std::string::npos) << o.text;
  std::size_t errors = 0;
  for (std::size_t at = o.text.find("error"); at != std::string::npos; at = o.text.find("error", at + 1))
    ++errors;
  EXPECT_EQ(errors, 1u) << "one line, not the loader's and the run's: " << o.text;
}

// Every path of the command line is what it should be, or refused at once with one line naming it: a pipe
// would hold the game until someone opened its other end, a device or a file where a folder belongs would
// read as nothing. An empty name is refused too.
TEST(NativeHeadlessFlow, PathsThatAreNotWhatTheyShouldBeAreRefusedAtOnce) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const std::string fifo = (dir.path / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string file = (dir.path / "plain").string();
  std::ofstream(file) << "x";
  const std::string data = (dir.path / "data").string();
  const std::string run = "run --data-dir " + data + " --frames 5 ";
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  const Case cases[] = {
      {run + "--content " + fifo, 2, "argument --content: '" + fifo + "' is neither"},
      {run + "--trace " + fifo, 2, "argument --trace: '" + fifo + "' is not a regular file (it is a pipe)"},
      {run + "--input " + fifo, 2, "argument --input: '" + fifo + "' is not a regular file (it is a pipe)"},
      {"run --data-dir " + fifo + " --frames 5", 2,
       "argument --data-dir: '" + fifo + "' is not a folder (it is a pipe)"},
      {"run --data-dir " + file + " --frames 5", 2,
       "argument --data-dir: '" + file + "' is not a folder (it is a file)"},
      {run + "--trace " + dir.path.string(), 2,
       "argument --trace: '" + dir.path.string() + "' is not a regular file (it is a folder)"},
      {"prefs --data-dir " + file, 2, "argument --data-dir: '" + file + "' is not a folder (it is a file)"},
      {"prefs --data-dir " + fifo, 2, "argument --data-dir: '" + fifo + "' is not a folder (it is a pipe)"},
      {"prefs --data-dir /dev/null", 2, "argument --data-dir: '/dev/null' is not a folder (it is a device)"},
      {run + "--replay ''", 2, "argument --replay: empty file name"},
      {run + "--scene ''", 2, "argument --scene: empty scene name"},
      {run + "--input ''", 2, "argument --input: empty file name"},
      {run + "--trace ''", 2, "argument --trace: empty file name"},
      {"--record '' --data-dir " + data, 2, "argument --record: empty file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Output o = runProgram(c.args);
    EXPECT_EQ(o.code, c.code) << o.text;
    EXPECT_NE(o.text.find("error: " + c.says), std::string::npos) << o.text;
    EXPECT_EQ(o.text.find("error", o.text.find("error") + 1), std::string::npos)
        << "one error line: " << o.text;
  }
  EXPECT_FALSE(fs::exists(data)) << "nothing was started";
}

// One game at a time on a data folder: while another game holds it (this test, here), a run and `prefs`
// say the folder is in use and exit 1, and the store there is left exactly as it was.
TEST(NativeHeadlessFlow, AFolderAnotherGameHoldsIsLeftUntouched) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const fs::path data = dir.path / "data";
  fs::create_directories(data);
  const std::string garbage(5000, 'x');
  std::ofstream(data / "prefs.sqlite3", std::ios::binary) << garbage;
  platform::FolderLock held;
  std::string error;
  ASSERT_EQ(held.acquire(data.string(), error), platform::FolderLock::Result::Held) << error;
  for (const std::string& args : {"run --data-dir " + data.string() + " --frames 5 --content " +
                                      std::string(SKILLET_TEST_FIXTURES) + "/app/fixtures/flow",
                                  "prefs --data-dir " + data.string()}) {
    SCOPED_TRACE(args);
    const Output o = runProgram(args);
    EXPECT_EQ(o.code, 1) << o.text;
    EXPECT_NE(o.text.find("is in use by another game (process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << o.text;
  }
  EXPECT_EQ(readFile(data / "prefs.sqlite3"), garbage);
  EXPECT_FALSE(fs::exists(data / "prefs.sqlite3.damaged-1"));
  EXPECT_FALSE(fs::exists(data / "analytics.jsonl"));
  held.release();
  const Output o = runProgram("run --data-dir " + data.string() + " --frames 5 --content " +
                              std::string(SKILLET_TEST_FIXTURES) + "/app/fixtures/flow");
  EXPECT_EQ(o.code, 0) << "once the folder is free: " << o.text;
  EXPECT_TRUE(fs::exists(data / "prefs.sqlite3.damaged-1"));
}

// A damaged store found at launch is moved aside and the game plays on: one warning, and a run that did its
// work exits 0. `prefs` only reads: it says what is wrong with a store (exit 1) and moves nothing.
TEST(NativeHeadlessFlow, ADamagedStoreIsOneWarningAndPrefsOnlyReadsIt) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const fs::path data = dir.path / "data";
  fs::create_directories(data);
  const std::string garbage(5000, 'x');
  std::ofstream(data / "prefs.sqlite3", std::ios::binary) << garbage;

  Output look = runProgram("prefs --data-dir " + data.string());
  EXPECT_EQ(look.code, 1) << look.text;
  EXPECT_NE(look.text.find("is damaged"), std::string::npos) << look.text;
  EXPECT_TRUE(fs::exists(data / "prefs.sqlite3"));
  EXPECT_FALSE(fs::exists(data / "prefs.sqlite3.damaged-1"));

  Output run = runProgram("run --data-dir " + data.string() + " --content " +
                          std::string(SKILLET_TEST_FIXTURES) + "/app/fixtures/flow --frames 30");
  EXPECT_EQ(run.code, 0) << run.text;
  std::size_t warnings = 0;
  for (std::size_t at = run.text.find("warning: prefs:"); at != std::string::npos;
       at = run.text.find("warning: prefs:", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u) << run.text;
  EXPECT_EQ(run.text.find("error"), std::string::npos) << run.text;
  EXPECT_EQ(readFile(data / "prefs.sqlite3.damaged-1"), garbage);

  look = runProgram("prefs --data-dir " + data.string());
  EXPECT_EQ(look.code, 0) << look.text;
  EXPECT_NE(look.text.find("\"displayStartCanvas\""), std::string::npos) << look.text;

  std::ofstream(data / "prefs.sqlite3", std::ios::binary | std::ios::trunc) << garbage;
  look = runProgram("prefs --data-dir " + (dir.path / "nothing-here").string());
  EXPECT_EQ(look.code, 0);
  EXPECT_EQ(look.text, "{}\n");
  EXPECT_FALSE(fs::exists(dir.path / "nothing-here"));
}

// Arguments a run cannot honour fail loudly: a screenshot the device refuses, one past the run's last frame,
// an input "script" that is a folder or a device.
TEST(NativeHeadlessFlow, ScreenshotsAndScriptsThatCannotBeHonouredFail) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  // A screenshot opens the GL driver, whose own allocations the leak check cannot tell from ours.
  const std::string run = "run --data-dir " + (dir.path / "data").string() + " --frames 5";
  auto runProgram = [](const std::string& args) {
    return ::runProgram(args, "ASAN_OPTIONS=detect_leaks=0 ");
  };
  Output o;
  if (fs::is_character_file("/dev/full")) {  // a device that would take the open and refuse every byte
    o = runProgram(run + " --screenshot 3:/dev/full");
    EXPECT_EQ(o.code, 2) << o.text;
    EXPECT_NE(o.text.find("'/dev/full' is not a regular file (it is a device)"), std::string::npos) << o.text;
  }
  o = runProgram(run + " --screenshot 3:" + (dir.path / "no-such-folder" / "a.png").string());
  EXPECT_EQ(o.code, 1) << o.text;
  EXPECT_NE(o.text.find("cannot write the PNG file"), std::string::npos) << o.text;
  o = runProgram(run + " --screenshot 9:" + (dir.path / "late.png").string());
  EXPECT_EQ(o.code, 1) << o.text;
  EXPECT_NE(o.text.find("screenshot at frame 9"), std::string::npos) << o.text;
  EXPECT_NE(o.text.find("the run ended at frame 5"), std::string::npos) << o.text;
  EXPECT_FALSE(fs::exists(dir.path / "late.png"));
  o = runProgram(run + " --screenshot 2:" + (dir.path / "ok.png").string());
  EXPECT_EQ(o.code, 0) << o.text;
  EXPECT_TRUE(fs::exists(dir.path / "ok.png"));
  for (const char* input : {"/dev/zero", "/tmp"}) {
    o = runProgram(run + " --input " + input);
    EXPECT_EQ(o.code, 2) << o.text;
    EXPECT_NE(o.text.find("is not a regular file"), std::string::npos) << o.text;
  }
}
