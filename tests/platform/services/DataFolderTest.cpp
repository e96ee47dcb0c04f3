/*
 * Exercises DataFolder against a real directory tree: relative paths must resolve inside the root
 * given to set(), and each failure must log an error. The fixture gives every case its own temp
 * folder and a DataFolder with no root yet, so ensureDirectory() can succeed only once set() has.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/DataFolder.h"
#include "TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
struct Folder : ::testing::Test {
  TempDir tmp;
  DataFolder data;
  Folder() { log::setEchoToStderr(false); }
  ~Folder() override { log::setEchoToStderr(true); }
};
}  // namespace

TEST_F(Folder, CreatesScreenshotFoldersInside) {
  ASSERT_TRUE(data.set(tmp.path / "data"));
  EXPECT_TRUE(fs::is_directory(tmp.path / "data"));
  ASSERT_TRUE(data.ensureDirectory("Screenshots/1080x1920"));
  EXPECT_TRUE(fs::is_directory(tmp.path / "data" / "Screenshots" / "1080x1920"));
  EXPECT_TRUE(data.ensureDirectory("Screenshots/1080x1920"));  // already there
  EXPECT_TRUE(data.ensureDirectory(""));
  EXPECT_EQ(data.resolve("Screenshots/./1242x2688/1.png"), data.path() / "Screenshots" / "1242x2688" / "1.png");
}

TEST_F(Folder, RefusesPathsThatLeaveTheFolder) {
  ASSERT_TRUE(data.set(tmp.path / "data"));
  fs::create_directories(tmp.path / "outside");
  // "link/sub" contains no "..", so only following the symlink shows that it leaves the root. The
  // link can be made here because set() has already created "data".
  fs::create_directory_symlink(tmp.path / "outside", tmp.path / "data" / "link");
  for (const char* bad : {"..", "../outside", "Screenshots/../../outside", "/tmp/x", "link/sub"}) {
    // A new capture per path, so one path's message cannot satisfy the check for the next.
    LogCapture logs;
    EXPECT_FALSE(data.ensureDirectory(bad)) << bad;
    EXPECT_TRUE(data.resolve(bad).empty()) << bad;
    EXPECT_TRUE(logs.contains("refused", LogLevel::Error)) << bad;
  }
  EXPECT_FALSE(fs::exists(tmp.path / "outside" / "sub"));
  EXPECT_TRUE(data.ensureDirectory("a/../b"));  // stays inside
  EXPECT_TRUE(fs::is_directory(tmp.path / "data" / "b"));
}

TEST_F(Folder, NothingIsWrittenUntilAFolderIsSet) {
  LogCapture logs;
  EXPECT_FALSE(data.isSet());
  EXPECT_FALSE(data.ensureDirectory("Screenshots"));
  EXPECT_TRUE(logs.contains("none is set", LogLevel::Error));
  const uint32_t g = data.generation();
  ASSERT_TRUE(data.set(tmp.path));
  EXPECT_NE(data.generation(), g);
  data.reset();
  EXPECT_FALSE(data.isSet());
}

TEST_F(Folder, AFolderThatCannotBeMadeIsReported) {
  // A regular file sits where a parent directory is needed, so creating "file/data" must fail.
  std::ofstream(tmp.path / "file") << "x";
  LogCapture logs;
  EXPECT_FALSE(data.set(tmp.path / "file" / "data"));
  EXPECT_FALSE(data.isSet());
  EXPECT_TRUE(logs.contains("cannot be created", LogLevel::Error));
}
