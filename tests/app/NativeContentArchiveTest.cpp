// End-to-end: the real program plays levels 1 and 2 (both level scenes) from the packed content archive
// the build writes, which it reads in their compact form, with the same trace and level lines as from the
// content folder's JSON; an archive cut short or with one byte
// changed is refused with one clear line and exit code 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Looks only at whether the variable exists, so setting it to an empty value also skips the tests.
// Each test asks this before it starts a child process.
bool forkAllowed() {
  return std::getenv("SKILLET_NO_FORK") == nullptr;
}

// The folder name holds only the process id, so separate test processes stay apart, but tests
// within one process reuse the same path. The constructor therefore clears leftovers first, and
// two live at once would wipe each other's files.
struct Scratch {
  fs::path path;
  Scratch() {
    path = fs::temp_directory_path() / ("skillet-archive-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Scratch() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the test process.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Output {
  // Stays -1 when the program could not be started, which matches no exit code the tests expect.
  int code = -1;
  std::string out, err;
};

// Standard output comes back through the pipe and standard error through a file in the scratch
// folder, so a test can require one to be empty while checking the other.
Output run(const std::string& args, const fs::path& scratch) {
  Output r;
  const fs::path errFile = scratch / "stderr.txt";
  const std::string cmd = std::string(SKILLET_BINARY) + " " + args + " 2>" + errFile.string();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  // Waits for the child to end, so its error file is complete before it is read below.
  const int status = pclose(p);
  // A child killed by a signal has no exit code and yields -1.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = readFile(errFile);
  return r;
}

const fs::path kArchive = fs::path(SKILLET_BINARY).parent_path() / "content.pack";

}  // namespace

TEST(NativeContentArchive, TwoLevelsPlayTheSameFromTheArchiveAsFromTheFolder) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  ASSERT_TRUE(fs::exists(kArchive)) << kArchive;
  Scratch s;
  std::string traces[2], lines[2];
  const std::string contents[2] = {SKILLET_CONTENT_DIR, kArchive.string()};
  for (int i = 0; i < 2; ++i) {
    // Each pass gets its own trace and data folder, so the second does not start from progress the
    // first stored.
    const fs::path trace = s.path / ("trace" + std::to_string(i) + ".jsonl");
    const Output o =
        run("run --data-dir " + (s.path / ("data" + std::to_string(i))).string() + " --content " +
                contents[i] + " --autoplay --levels 2 --seed 1 --trace " + trace.string(),
            s.path);
    ASSERT_EQ(o.code, 0) << contents[i] << "\n" << o.err;
    lines[i] = o.out;
    traces[i] = readFile(trace);
  }
  // Shows that level 2 was really reported; otherwise two equally empty outputs would pass the
  // comparison below.
  EXPECT_NE(lines[0].find("{\"level\":2,"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_GT(traces[0].size(), 100u);
  EXPECT_EQ(traces[1], traces[0]);
}

TEST(NativeContentArchive, ATruncatedOrAlteredArchiveIsRefusedWithOneLine) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  Scratch s;
  const std::string good = readFile(kArchive);
  ASSERT_GT(good.size(), 1000u);
  std::string flipped = good;
  // Flips the lowest bit of one byte two thirds in, for example byte 2000 of 3000; the length
  // stays the same, so only the content differs.
  flipped[good.size() * 2 / 3] = static_cast<char>(flipped[good.size() * 2 / 3] ^ 0x01);
  const std::pair<std::string, const char*> cases[] = {
      {good.substr(0, good.size() - 4096), "truncated"},
      {flipped, "checksum of '"},
  };
  for (const auto& [bytes, phrase] : cases) {
    const fs::path bad = s.path / "bad.pack";
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the program opens the file.
    std::ofstream(bad, std::ios::binary | std::ios::trunc) << bytes;
    const Output o = run("run --data-dir " + (s.path / "data").string() + " --content " + bad.string() +
                             " --autoplay --levels 1 --seed 1",
                         s.path);
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_EQ(o.out, "");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(o.err.rfind("error: content archive '" + bad.string() + "' is damaged: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(phrase), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
}

TEST(NativeContentArchive, ValidateChecksTheArchiveLikeTheFolder) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  Scratch s;
  // The sound names are listed through the archive too: none of the bound sounds is reported missing.
  for (const std::string& content : {std::string(SKILLET_CONTENT_DIR), kArchive.string()}) {
    const Output o = run("validate --content " + content, s.path);
    EXPECT_EQ(o.code, 0) << content << "\n" << o.out << o.err;
    EXPECT_EQ(o.out, "") << content;
  }
}
