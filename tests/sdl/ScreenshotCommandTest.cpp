// End-to-end: `SDL_VIDEODRIVER=offscreen skillet-sprint run ... --screenshot 60:a.png` writes a real
// 1080x1920 picture of the loaded scene: the track, the meal and a UI label each in their colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
