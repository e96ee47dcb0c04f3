// End-to-end: `SDL_VIDEODRIVER=offscreen skillet-sprint run ... --screenshot 60:a.png` writes a real
// 1080x1920 picture of the loaded scene: the track, the meal and a UI label each in their colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Rect.h"
#include "support/SdlTestSupport.h"

using namespace platform;

TEST(ScreenshotCommand, HeadlessRunWritesAPictureOfTheScene) {
  if (std::getenv("SKILLET_NO_FORK")) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  // Where to look: the same scene loaded here. Without a GL context here the program could not draw either.
  sdltest::Kitchen here;
  std::string why;
  if (!here.start(why)) GTEST_SKIP() << why;
  here.step(60);

  sdltest::TempDir dir;
  const std::string png = (dir.path / "a.png").string();
  // In sanitized builds the GL driver's own leaks at exit (its modules unloaded, so unnamed) are not ours.
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen " + std::string(SKILLET_BINARY) + " run --data-dir '" +
                          (dir.path / "d").string() + "' --content '" + sdltest::kitchenContent() +
                          "' --frames 120 --screenshot 60:'" + png + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int w = 0, h = 0, n = 0;
  uint8_t* data = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr) << stbi_failure_reason();
  PixelImage img;
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  ASSERT_EQ(w, 1080);
  ASSERT_EQ(h, 1920);

  Camera& cam = *Camera::main();
  int x = 0, y = 0;
  sdltest::pixelOf(cam, {-1.9f, 0.f, 3.5f}, img, x, y);
  const sdltest::Rgb track = sdltest::averageAround(img, x, y);
  sdltest::pixelOf(cam, {-1.25f, 1.25f, 0.6f}, img, x, y);
  const sdltest::Rgb meal = sdltest::averageAround(img, x, y);
  const Rect label = screenRectOf(*here.engine().find("LevelLabel"));
  int white = 0;
  for (int yy = static_cast<int>(label.y); yy < static_cast<int>(label.y + label.height); ++yy)
    for (int xx = static_cast<int>(label.x); xx < static_cast<int>(label.x + label.width); ++xx) {
      const uint8_t* p = img.at(xx, h - 1 - yy);
      if (p[0] > 235 && p[1] > 235 && p[2] > 235) ++white;
    }
  EXPECT_GT(sdltest::difference(track, meal), 60);
  EXPECT_GT(meal.r, meal.b + 40);
  EXPECT_GT(track.g, 150);
  EXPECT_GT(white, 1500) << "the white glyphs of LEVEL 1";
}

// The screenshot key (Escape) in a headless run: with the offscreen renderer it writes real pictures of
// the level; with no renderer at all it says so in one line and writes no pictures of the clear colour.
TEST(ScreenshotCommand, EscapeInAHeadlessRunCapturesOrSaysThereIsNothingToCapture) {
  if (std::getenv("SKILLET_NO_FORK")) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  struct Case {
    const char* driver;
    bool pictures;
  };
  for (const Case c : {Case{"offscreen", true}, Case{"dummy", false}}) {
    SCOPED_TRACE(c.driver);
    sdltest::TempDir dir;
    const std::string script = (dir.path / "s.txt").string();
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("0.5 key Escape\n", f);
    std::fclose(f);
    const std::string log = (dir.path / "log.txt").string();
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=" + std::string(c.driver) + " " +
                            std::string(SKILLET_BINARY) + " run --data-dir '" + (dir.path / "d").string() +
                            "' --input '" + script + "' --frames 90 > '" + log + "' 2>&1";  // the bundled level
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string text;
    if (std::FILE* in = std::fopen(log.c_str(), "r")) {
      char buf[4096];
      while (std::size_t n = std::fread(buf, 1, sizeof buf, in)) text.append(buf, n);
      std::fclose(in);
    }
    int pngs = 0;
    std::error_code ec;
    if (std::filesystem::exists(dir.path / "d" / "Screenshots"))
      for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path / "d" / "Screenshots", ec))
        pngs += e.path().extension() == ".png" ? 1 : 0;
    if (c.pictures) {
      EXPECT_GT(pngs, 0);
      EXPECT_NE(text.find("Saved Screenshot"), std::string::npos) << text;
      // A picture of the scene, not of the clear colour: the middle and a corner differ.
      const std::string first = (dir.path / "d" / "Screenshots" / "1080x1920" / "1.png").string();
      int w = 0, h = 0, n = 0;
      if (uint8_t* data = stbi_load(first.c_str(), &w, &h, &n, 4)) {
        const uint8_t* mid = data + (static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) + static_cast<std::size_t>(w / 2)) * 4;
        EXPECT_TRUE(mid[0] != data[0] || mid[1] != data[1] || mid[2] != data[2]);
        stbi_image_free(data);
      }
    } else {
      EXPECT_EQ(pngs, 0);
      EXPECT_EQ(text.find("Saved Screenshot"), std::string::npos) << text;
      std::size_t lines = 0;
      for (std::size_t at = text.find("nothing to capture"); at != std::string::npos; at = text.find("nothing to capture", at + 1))
        ++lines;
      EXPECT_EQ(lines, 1u) << text;
    }
  }
}
