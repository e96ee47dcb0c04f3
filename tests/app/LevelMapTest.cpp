// `skillet-sprint map`: a bundled layout drawn from above. The picture is decoded and searched for what a
// level designer looks for: the doors in their glass colours, the board's rows in theirs, and the
// autoplayer's lane only when asked for. Wrong layouts and scenes without layouts are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "app/CommandLine.h"
#include "app/LevelMap.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
  int r, g, b;
};

Rgb rgbOf(const nlohmann::json& c) {
  auto ch = [](double v) { return static_cast<int>(std::lround(v * 255.0)); };
  return {ch(c[0].get<double>()), ch(c[1].get<double>()), ch(c[2].get<double>())};
}

nlohmann::json readJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

Rgb materialColour(const std::string& name) {
  const nlohmann::json all = readJson(std::string(SKILLET_CONTENT_DIR) + "/materials.json");
  for (const auto& m : all["materials"])
    if (m["name"] == name) return rgbOf(m["colors"]["_BaseColor"]);
  ADD_FAILURE() << "no material " << name;
  return {};
}

/// The first colour of the board's gradient and of its chef-level rows, as the finish area gives them.
void boardColours(Rgb& firstRow, Rgb& firstChef) {
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c["type"] == "FinalAreaScript") {
        firstRow = rgbOf(c["fields"]["GradientColors"][0]);
        firstChef = rgbOf(c["fields"]["ChefLevelColors"][0]);
      }
    for (const auto& ch : o.value("children", nlohmann::json::array())) walk(ch);
  };
  walk(readJson(std::string(SKILLET_CONTENT_DIR) + "/templates/FinalArea.json"));
}

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  bool load(const std::string& path) {
    int n = 0;
    uint8_t* d = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!d) return false;
    px.assign(d, d + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(d);
    return true;
  }
  bool is(int x, int y, Rgb c) const {
    const uint8_t* p =
        &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
    return std::abs(p[0] - c.r) <= 1 && std::abs(p[1] - c.g) <= 1 && std::abs(p[2] - c.b) <= 1;
  }
  int count(Rgb c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += is(x, y, c);
    return n;
  }
  /// Rows of the picture holding a run of at least `len` pixels of the colour (a board row).
  int rowsWithRun(Rgb c, int len) const {
    int rows = 0;
    for (int y = 0; y < h; ++y) {
      int run = 0, best = 0;
      for (int x = 0; x < w; ++x) best = std::max(best, run = is(x, y, c) ? run + 1 : 0);
      rows += best >= len;
    }
    return rows;
  }
};

app::Options mapOptions(const std::string& scene, int layout, const fs::path& out, bool autoplay) {
  app::Options o;
  o.command = app::Command::Map;
  o.contentDir = SKILLET_CONTENT_DIR;  // the test program does not sit beside the content
  o.scene = scene;
  o.layout = layout;
  o.mapFile = out.string();
  o.autoplay = autoplay;
  return o;
}

struct TempDir {
  fs::path path = fs::temp_directory_path() / ("skillet-map-" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

TEST(LevelMap, ALayoutShowsItsDoorsTheBoardAndWithAutoplayTheLane) {
  TempDir dir;
  const Rgb hot = materialColour("HotDoorGlass"), cold = materialColour("ColdDoorGlass");
  Rgb firstRow{}, firstChef{};
  boardColours(firstRow, firstChef);
  const Rgb lane{255, 220, 40};
  for (bool autoplay : {false, true}) {
    SCOPED_TRACE(autoplay ? "--autoplay" : "plain");
    const fs::path png = dir.path / (autoplay ? "auto.png" : "plain.png");
    ASSERT_EQ(app::drawLevelMap(mapOptions("Level1", 5, png, autoplay)), 0);
    Picture pic;
    ASSERT_TRUE(pic.load(png.string())) << stbi_failure_reason();
    EXPECT_GT(pic.w, 600);
    // Layout 5 has hot and cold doors: each is filled with its glass colour, and its value is written in it.
    EXPECT_GT(pic.count(hot), 200);
    EXPECT_GT(pic.count(cold), 100);
    // The board: its bottom row and first chef row as wide bars of their colours.
    EXPECT_GE(pic.rowsWithRun(firstRow, 120), 8);
    EXPECT_GE(pic.rowsWithRun(firstChef, 120), 8);
    if (autoplay)
      EXPECT_GT(pic.count(lane), 500);
    else
      EXPECT_EQ(pic.count(lane), 0);
  }
}

TEST(LevelMap, RefusesALayoutPastTheSceneAndASceneWithoutLayouts) {
  TempDir dir;
  const fs::path png = dir.path / "x.png";
  EXPECT_EQ(app::drawLevelMap(mapOptions("Level1", 99, png, false)), 2);
  EXPECT_EQ(app::drawLevelMap(mapOptions("Loader", 0, png, false)), 1);
  EXPECT_EQ(app::drawLevelMap(mapOptions("NoSuchScene", 0, png, false)), 1);
  EXPECT_FALSE(fs::exists(png));
}

// A door that halves the cooking value is authored on the door alone (its DoorScript set to multiply by
// 0.5): the map draws every such door of layout 5 as a cold door, none as hot.
TEST(LevelMap, HalvingDoorsAreDrawnAsColdDoors) {
  TempDir dir;
  const fs::path content = dir.path / "content";
  fs::copy(SKILLET_CONTENT_DIR, content, fs::copy_options::recursive);
  const fs::path scene = content / "scenes" / "Level1.json";
  nlohmann::json level = readJson(scene.string());
  int halved = 0;
  for (auto& top : level["objects"]) {
    if (top.value("name", "") != "Levels") continue;
    for (auto& layout : top["children"]) {
      if (layout.value("name", "") != "Layout5") continue;
      for (auto& o : layout["children"]) {
        if (o.value("template", "") != "Door") continue;
        for (auto& ov : o["overrides"])
          if (ov.contains("components")) {
            ov["components"][0]["fields"] = {{"heatValue", 0.5}, {"heatEffect", "multiply"}};
            ++halved;
          }
      }
    }
  }
  ASSERT_GT(halved, 4);
  std::ofstream(scene) << level.dump();

  app::Options o = mapOptions("Level1", 5, dir.path / "halved.png", true);
  o.contentDir = content.string();
  ASSERT_EQ(app::drawLevelMap(o), 0);
  Picture pic;
  ASSERT_TRUE(pic.load((dir.path / "halved.png").string())) << stbi_failure_reason();
  EXPECT_EQ(pic.count(materialColour("HotDoorGlass")), 0);
  EXPECT_GT(pic.count(materialColour("ColdDoorGlass")), 300);
}
