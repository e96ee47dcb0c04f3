/*
 * Runs BackgroundColorChange for one frame in a small scene and reads back the shared material its
 * renderer ends up with. The level divided by levelCountToChangeColor, modulo the length of the
 * material list, picks the entry. Most cases go through backgroundFor(), which builds a complete
 * scene for one level; the last test builds its own without a save system.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/FrameworkTestSupport.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/misc/BackgroundColorChange.h"
#include "framework/save/SaveSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

using platform::Engine;
using Reusable::Misc::BackgroundColorChange;

namespace {

// The background material a level scene ends up with, the level stored as CURRENT_LEVEL.
std::string backgroundFor(int level, int levelCountToChangeColor, std::vector<std::string> materials) {
  Engine engine;
  platform::MaterialLibrary::get().add(platform::Material("Authored"));
  for (const std::string& m : materials) platform::MaterialLibrary::get().add(platform::Material(m));
  // Stored before the SaveSystem is added, since that component reads the counter while the scene
  // loads.
  platform::Prefs::get().setInt("CURRENT_LEVEL", level);
  engine.beginLoadBatch();
  fwtest::addOn<Reusable::Actions::GameFlowActions>(engine, "GameFlowActions");
  fwtest::addOn<Reusable::Save::SaveSystem>(engine, "SaveSystem");
  platform::MeshRenderer& bg = fwtest::addOn<platform::MeshRenderer>(engine, "Background");
  bg.materialName = "Authored";
  // The fields below are filled in before the batch ends and the frame is stepped, so the
  // component finds its renderer, interval and list in place when it chooses.
  BackgroundColorChange& change = bg.object().addComponent<BackgroundColorChange>();
  change.mr = bg;
  change.levelCountToChangeColor = levelCountToChangeColor;
  // The list is moved from here, so the loop above that registers its names has to stay ahead of
  // this line.
  change.bgMaterials = std::move(materials);
  engine.endLoadBatch();
  engine.step(fwtest::kDt);
  return bg.sharedMaterial().name();
}

}  // namespace

TEST(BackgroundColorChange, FiveLevelsPerMaterialWithThreeMaterials) {
  const std::vector<std::string> three{"Sky", "Sunset", "Night"};
  struct Case {
    int level;
    const char* material;
  };
  // Level 14 gives 14 / 5 = 2, Night; level 15 gives 15 / 5 = 3, and 3 % 3 = 0 wraps to Sky.
  // Levels start at 1, so the first run of Sky lasts four levels and later runs five.
  const Case cases[] = {{1, "Sky"},    {4, "Sky"},    {5, "Sunset"}, {9, "Sunset"}, {10, "Night"},
                        {14, "Night"}, {15, "Sky"},  {19, "Sky"},   {20, "Sunset"}};
  for (const Case& c : cases) EXPECT_EQ(backgroundFor(c.level, 5, three), c.material) << "level " << c.level;
}

TEST(BackgroundColorChange, OneLevelPerMaterialUsesLevelModCount) {
  const std::vector<std::string> three{"Sky", "Sunset", "Night"};
  // Dividing by 1 changes nothing, so level 1 already gets Sunset and Sky first appears at level
  // 3.
  for (int level = 1; level <= 7; ++level)
    EXPECT_EQ(backgroundFor(level, 1, three), three[static_cast<std::size_t>(level % 3)]) << "level " << level;
}

TEST(BackgroundColorChange, BadSetUpLeavesTheRendererUntouched) {
  platform::LogCapture log;
  platform::log::setEchoToStderr(false);
  EXPECT_EQ(backgroundFor(3, 5, {}), "Authored");
  EXPECT_EQ(log.count(platform::LogLevel::Warning), 0);  // an empty list is a quiet no-op
  // The interval is a divisor, so 0 has to be caught before the division.
  EXPECT_EQ(backgroundFor(3, 0, {"Sky", "Night"}), "Authored");
  EXPECT_TRUE(log.contains("levelCountToChangeColor is 0, it must be at least 1; the background keeps its material",
                           platform::LogLevel::Warning));
  platform::log::setEchoToStderr(true);
}

TEST(BackgroundColorChange, TheSharedMaterialIsUsedNotACopy) {
  Engine engine;
  // The reference is kept to compare addresses at the end; comparing names would also pass for a
  // copy.
  platform::Material& night = platform::MaterialLibrary::get().add(platform::Material("Night"));
  engine.beginLoadBatch();
  platform::MeshRenderer& bg = fwtest::addOn<platform::MeshRenderer>(engine, "Background");
  BackgroundColorChange& change = bg.object().addComponent<BackgroundColorChange>();
  change.mr = bg;
  change.bgMaterials = {"Night"};
  engine.endLoadBatch();
  // The capture opens after the batch, so the warning checked below has to come from the first
  // frame and not from the load.
  platform::LogCapture log;
  platform::log::setEchoToStderr(false);
  engine.step(fwtest::kDt);  // no save system: level 1
  platform::log::setEchoToStderr(true);
  EXPECT_TRUE(log.contains("no SaveSystem in the scene", platform::LogLevel::Warning));
  EXPECT_FALSE(bg.hasInstanceMaterial());
  EXPECT_EQ(&bg.sharedMaterial(), &night);
}
