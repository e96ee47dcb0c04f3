/*
 * Checks the path from a camera to an image and on to a PNG file. Without a backend the capture is
 * filled with the clear colour; with one, the backend writes into an image that already has the
 * asked size. Bad sizes give an empty image, and a failed write returns false. The fixture gives
 * each test its own folder and keeps the expected errors off stderr.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {
struct CaptureFixture : ::testing::Test {
  Engine engine;
  Camera& cam = engine.createObject("Main Camera").addComponent<Camera>();
  // The process id and test name keep runs that share the temp folder apart.
  fs::path dir = fs::temp_directory_path() /
                 ("skillet-capture-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  CaptureFixture() {
    fs::create_directories(dir);
    log::setEchoToStderr(false);
  }
  ~CaptureFixture() override {
    // The echo setting outlives the fixture, so it is switched back on for the tests that follow.
    log::setEchoToStderr(true);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};
}  // namespace

TEST_F(CaptureFixture, WithoutABackendTheImageIsTheClearColourAtTheAskedSize) {
  cam.clearColor = Color(1, 0.5f, 0, 1);
  PixelImage img = captureCamera(cam, 12, 7);
  ASSERT_EQ(img.width, 12);
  ASSERT_EQ(img.height, 7);
  ASSERT_EQ(img.pixels.size(), 12u * 7u * 4u);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 12; ++x) {
      const uint8_t* p = img.at(x, y);
      ASSERT_EQ(p[0], 255);
      // Half of 255 is 127.5, which has to round up to 128 rather than be cut to 127.
      ASSERT_EQ(p[1], 128);
      ASSERT_EQ(p[2], 0);
      ASSERT_EQ(p[3], 255);
    }
}

TEST_F(CaptureFixture, PngIsWrittenAndDecodesToTheSamePixels) {
  cam.clearColor = Color(0.2f, 0.4f, 0.6f, 1);
  PixelImage img = captureCamera(cam, 108, 192);
  const std::string path = (dir / "1.png").string();
  ASSERT_TRUE(writePng(img, path));
  int w = 0, h = 0, channels = 0;
  // The final 4 asks the decoder for four channels whatever the file holds, to match the image's
  // four bytes per pixel; `channels` receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 108);
  EXPECT_EQ(h, 192);
  EXPECT_EQ(0, std::memcmp(data, img.pixels.data(), img.pixels.size()));
  stbi_image_free(data);
}

TEST_F(CaptureFixture, BackendSuppliesThePixels) {
  int calls = 0;
  // The lambda holds `calls` by reference, so it must not run after this test body ends.
  setCaptureBackend([&](Camera& c, int w, int h, PixelImage& out) {
    ++calls;
    EXPECT_EQ(&c, &cam);
    EXPECT_EQ(out.width, w);
    EXPECT_EQ(out.height, h);
    out.pixels[0] = 7;  // top-left red channel
    return true;
  });
  PixelImage img = captureCamera(cam, 4, 4);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(img.at(0, 0)[0], 7);

  LogCapture logs;
  // This replaces the first backend. When a backend returns false the error is logged, but the
  // caller still gets an image of the asked size.
  Capture::of(engine).setBackend([](Camera&, int, int, PixelImage&) { return false; });
  img = captureCamera(cam, 4, 4);
  EXPECT_EQ(img.width, 4);
  EXPECT_TRUE(logs.contains("failed to render", LogLevel::Error));
}

TEST_F(CaptureFixture, BadSizesAndPathsAreRefusedWithAnError) {
  LogCapture logs;
  // A zero width, a negative height and a side one past the limit: each must be refused and log
  // exactly one error.
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{Capture::kMaxSide + 1, 1}}) {
    EXPECT_TRUE(captureCamera(cam, w, h).empty()) << w << "x" << h;
  }
  // The count is taken before the writes below, which log errors of their own.
  EXPECT_EQ(logs.count(LogLevel::Error), 3);
  EXPECT_FALSE(writePng(PixelImage{}, (dir / "empty.png").string()));
  // writePng does not create missing folders; the error has to name the path.
  const std::string missing = (dir / "no-such-folder" / "1.png").string();
  EXPECT_FALSE(writePng(captureCamera(cam, 2, 2), missing));
  EXPECT_TRUE(logs.contains(missing, LogLevel::Error));
}
