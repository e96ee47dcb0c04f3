#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "../support/FrameworkTestSupport.h"
#include "TempFolder.h"
#include "framework/utils/ScreenshotTaker.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/services/Services.h"

namespace fs = std::filesystem;
using platform::Engine;
using Reusable::Utils::ScreenshotTaker;

namespace {

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};
bool decodePng(const fs::path& file, Png& out) {
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &out.width, &out.height, &channels, 4);
  if (!data) return false;
  out.rgba.assign(data,
                  data + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  stbi_image_free(data);
  return true;
}

// Destroys another object in its late step once armed: what a scene change does between a frame's
// routines and its drawing.
class SceneCut : public platform::Component {
  SKILLET_COMPONENT(SceneCut)
 public:
  platform::SceneObject* victim = nullptr;
  bool armed = false;
  void lateUpdate() override {
    if (!armed || !victim) return;
    object().engine().destroy(*victim);
    victim = nullptr;
  }
};
const platform::TypeInfo& SceneCut::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<SceneCut>("SceneCut").base(platform::Component::staticType()).build();
  return info;
}

// A main camera with a known clear colour and a screenshot taker for two sizes, the second one given
// with fractions (captured at 124 x 268).
struct ScreenshotScene : ::testing::Test {
  // Declared before the engine, so it is destroyed after it and the folder outlives every
  // component.
  fwtest::TempFolder dir;
  Engine engine;
  platform::LogCapture log;
  ScreenshotTaker* taker = nullptr;

  void SetUp() override {
    platform::log::setEchoToStderr(false);
    ASSERT_TRUE(platform::Services::get().dataFolder().set(dir.path));
    platform::Camera& cam = engine.createObject("Main Camera").addComponent<platform::Camera>();
    cam.object().setTag("MainCamera");
    cam.clearColor = platform::Color{1.f, 0.f, 0.f, 1.f};
    // Untagged and at a lower depth; the captures are expected to show the tagged camera's red
    // instead.
    engine.createObject("Other Camera").addComponent<platform::Camera>().depth = -1;
    taker = &engine.createObject("Screenshots").addComponent<ScreenshotTaker>();
    // Rounding would turn the second size into 125 x 269, so the folder name tells truncation from
    // rounding.
    taker->Resolutions = {{108.f, 192.f}, {124.9f, 268.6f}};
  }
  void TearDown() override { platform::log::setEchoToStderr(true); }
  void step(int frames = 1) { fwtest::stepFrames(engine, frames); }
  // Uses up one frame, in which the first size is already saved.
  void press() {
    platform::Input::get().pushKey("Escape");
    step();  // the key goes down in this frame
  }
  fs::path file(const char* size, int n) const {
    return dir.path / "Screenshots" / size / (std::to_string(n) + ".png");
  }
  int savedLines() const {
    int n = 0;
    for (const platform::LogLine& l : log.lines()) n += l.text == "Saved Screenshot" ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST_F(ScreenshotScene, FirstSeriesWritesDecodablePngsNamedOneAndCountsOn) {
  step();
  EXPECT_EQ(platform::Prefs::get().getInt("ssCount"), 1);  // absent at first use: the field's 1 is stored

  press();
  EXPECT_TRUE(fs::is_directory(dir.path / "Screenshots" / "108x192"));
  EXPECT_TRUE(fs::is_directory(dir.path / "Screenshots" / "124x268"));  // truncated, not rounded
  EXPECT_TRUE(fs::exists(file("108x192", 1)));
  EXPECT_FALSE(fs::exists(file("124x268", 1)));  // the next size comes 0.02 s later
  EXPECT_TRUE(taker->coroutineControl);
  step();
  EXPECT_FALSE(fs::exists(file("124x268", 1)));
  step();
  EXPECT_TRUE(fs::exists(file("124x268", 1)));
  // Both images of a series share one number; ssCount goes up once, from 1 to 2, when the series
  // is over.
  step(2);
  EXPECT_FALSE(taker->coroutineControl);
  EXPECT_EQ(taker->ssCount, 2);
  EXPECT_EQ(platform::Prefs::get().getInt("ssCount"), 2);
  EXPECT_EQ(savedLines(), 2);

  struct Expect {
    const char* folder;
    int width, height;
  };
  for (const Expect& e : {Expect{"108x192", 108, 192}, Expect{"124x268", 124, 268}}) {
    SCOPED_TRACE(e.folder);
    Png png;
    // Must be fatal: the pixel checks below would index an empty vector.
    ASSERT_TRUE(decodePng(file(e.folder, 1), png));
    EXPECT_EQ(png.width, e.width);
    EXPECT_EQ(png.height, e.height);
    // Headless, the capture holds the camera's clear colour.
    EXPECT_EQ(png.rgba[0], 255);
    EXPECT_EQ(png.rgba[1], 0);
    EXPECT_EQ(png.rgba[2], 0);
    EXPECT_EQ(png.rgba[png.rgba.size() - 1], 255);
  }

  press();  // the next series takes the next number
  step(5);
  EXPECT_TRUE(fs::exists(file("108x192", 2)));
  EXPECT_TRUE(fs::exists(file("124x268", 2)));
  EXPECT_EQ(platform::Prefs::get().getInt("ssCount"), 3);
}

TEST_F(ScreenshotScene, APressDuringASeriesStartsNoSecondOne) {
  step();
  press();
  // Comes one frame after the first press, while coroutineControl is still set. A second series
  // would show as four saved lines or a file numbered 2.
  press();  // the series is still running
  step(5);
  EXPECT_EQ(savedLines(), 2);
  EXPECT_EQ(taker->ssCount, 2);
  EXPECT_FALSE(fs::exists(file("108x192", 2)));
}

TEST_F(ScreenshotScene, StoredNumberIsTakenAndFolderRemovedBetweenPressesIsMadeAgain) {
  platform::Prefs::get().setInt("ssCount", 7);
  step();
  EXPECT_EQ(taker->ssCount, 7);
  press();
  step(4);
  EXPECT_TRUE(fs::exists(file("108x192", 7)));
  // Takes the size folders away too, so the second series, number 8, has to create the whole path
  // again.
  fs::remove_all(dir.path / "Screenshots");
  press();
  step(4);
  EXPECT_TRUE(fs::exists(file("124x268", 8)));
}

TEST_F(ScreenshotScene, SizesThatCannotBeCapturedAreSkippedWithAWarning) {
  taker->Resolutions = {{0.5f, 100.f}, {std::nanf(""), 10.f}, {64.f, 64.f}};
  step();
  press();
  step(8);
  EXPECT_TRUE(log.contains("outside 1..8192; it is skipped", platform::LogLevel::Warning));
  EXPECT_TRUE(fs::exists(file("64x64", 1)));
  EXPECT_EQ(savedLines(), 1);
  EXPECT_EQ(taker->ssCount, 2);
  // Only the good size got a folder.
  int folders = 0;
  for (const auto& entry : fs::directory_iterator(dir.path / "Screenshots"))
    folders += entry.is_directory() ? 1 : 0;
  EXPECT_EQ(folders, 1);
}

// At a low frame rate several 0.02 s steps of a series fall in one frame: every size must still be
// written, under its own series' number, and the series counted only after its last picture.
TEST_F(ScreenshotScene, EverySizeOfEverySeriesIsWrittenAndNumberedAlikeAtAnyFrameRate) {
  taker->Resolutions = {{108.f, 192.f}, {124.f, 268.f}, {64.f, 64.f}};
  for (const float dt : {1.f / 60.f, 1.f / 30.f, 1.f / 20.f, 1.f / 10.f}) {
    SCOPED_TRACE("frame time " + std::to_string(dt));
    fs::remove_all(dir.path / "Screenshots");
    const int32_t first = taker->ssCount;
    engine.step(dt);
    for (int series = 0; series < 2; ++series) {
      platform::Input::get().pushKey("Escape");
      for (int frame = 0; frame < 20; ++frame) engine.step(dt);
    }
    for (const char* size : {"108x192", "124x268", "64x64"}) {
      SCOPED_TRACE(size);
      EXPECT_TRUE(fs::exists(file(size, first)));
      EXPECT_TRUE(fs::exists(file(size, first + 1)));
      EXPECT_FALSE(fs::exists(file(size, first + 2)));
    }
    EXPECT_EQ(taker->ssCount, first + 2);
    EXPECT_EQ(platform::Prefs::get().getInt("ssCount"), first + 2);
    EXPECT_FALSE(taker->coroutineControl);
  }
}

// A series cut short (its scene goes) is not counted: the next taker writes every size under the
// same number, and no counted series is ever written over. The cut comes after the last size was
// asked for and before the frame is drawn, as a scene change at the end of that frame does.
TEST_F(ScreenshotScene, ASeriesCutShortIsNotCounted) {
  SceneCut& cut = engine.createObject("Scene change").addComponent<SceneCut>();
  cut.victim = &taker->object();
  const float dt = 0.07f;  // the second size and the end of the series fall in one frame
  engine.step(dt);
  platform::Input::get().pushKey("Escape");
  engine.step(dt);
  EXPECT_TRUE(fs::exists(file("108x192", 1)));
  cut.armed = true;
  engine.step(dt);
  for (int frame = 0; frame < 5; ++frame) engine.step(dt);
  EXPECT_FALSE(fs::exists(file("124x268", 1)));
  EXPECT_EQ(platform::Prefs::get().getInt("ssCount"), 1);

  taker = &engine.createObject("Screenshots again").addComponent<ScreenshotTaker>();
  taker->Resolutions = {{108.f, 192.f}, {124.f, 268.f}};
  step();
  press();
  step(5);
  EXPECT_TRUE(fs::exists(file("124x268", 1)));
  EXPECT_EQ(platform::Prefs::get().getInt("ssCount"), 2);
  EXPECT_EQ(savedLines(), 3);
}

// The count of a finished series is committed at once: a kill right after it cannot make the next run
// write its pictures over this series' ones.
TEST_F(ScreenshotScene, ACountedSeriesIsOnDiskAtOnce) {
  const std::string store = (dir.path / "prefs.sqlite3").string();
  platform::Prefs::of(engine).open(store);
  step();
  press();
  step(4);
  ASSERT_EQ(taker->ssCount, 2);
  const platform::PrefsInspection found = platform::PrefsStore::inspect(store);
  ASSERT_EQ(found.state, platform::PrefsInspection::State::Sound) << found.problem;
  int32_t stored = 0;
  for (const auto& [key, value] : found.values)
    if (key == "ssCount") stored = value;
  EXPECT_EQ(stored, 2);
}
