/*
 * Checks that the changer recolours a material shared by two walls, choosing the colour from the
 * stored level and the length of the colour list. ZoneScene builds the whole setup and runs one
 * frame, after which the level's colour is in place; the tests then read the material from the
 * library or trigger the editor toggle. Material library and Prefs are reached through global
 * accessors, so each scene writes its own material and level before the changer runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/FrameworkTestSupport.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/records/ColorList.h"
#include "framework/save/SaveSystem.h"
#include "framework/zoning/SharedMaterialColorChanger.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

using platform::Color;
using platform::Engine;
using Reusable::Zoning::SharedMaterialColorChanger;

namespace {

// The authored grey is in none of the lists, so finding it later proves the material was not
// touched.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kAuthored{0.5f, 0.5f, 0.5f, 1};

// The record is built in memory; the path only names it, and the warning about an empty list
// quotes that path.
platform::RecordRef<Reusable::DataRecords::ColorList> colorList(std::vector<Color> items) {
  platform::RecordRef<Reusable::DataRecords::ColorList> r;
  r.record = std::make_shared<Reusable::DataRecords::ColorList>();
  r.record->items = std::move(items);
  r.path = "records/ZoneColors.json";
  return r;
}

// Two walls sharing the material "Zone"; the changer sits on a third object and holds one of them.
struct ZoneScene {
  Engine engine;
  platform::MeshRenderer* wallA = nullptr;
  platform::MeshRenderer* wallB = nullptr;
  SharedMaterialColorChanger* changer = nullptr;

  // The holder and colours are assigned inside the load batch, before the first step, because the
  // changer picks its colour without any further call.
  explicit ZoneScene(int level, std::vector<Color> colors, bool holder = true) {
    platform::Material zone("Zone");
    zone.setColor(kAuthored);
    platform::MaterialLibrary::get().add(zone);
    platform::Prefs::get().setInt("CURRENT_LEVEL", level);
    engine.beginLoadBatch();
    fwtest::addOn<Reusable::Actions::GameFlowActions>(engine, "GameFlowActions");
    fwtest::addOn<Reusable::Save::SaveSystem>(engine, "SaveSystem");
    wallA = &fwtest::addOn<platform::MeshRenderer>(engine, "WallA");
    wallB = &fwtest::addOn<platform::MeshRenderer>(engine, "WallB");
    wallA->materialName = wallB->materialName = "Zone";
    changer = &fwtest::addOn<SharedMaterialColorChanger>(engine, "ZoneColors");
    if (holder) changer->sharedMaterialHolder = wallA;
    changer->colors = colorList(std::move(colors));
    engine.endLoadBatch();
    engine.step(fwtest::kDt);
  }
  Color zoneColor() { return platform::MaterialLibrary::get().shared("Zone").color(); }
};

}  // namespace

// The index is the level modulo the list length. With three colours, level 1 gives index 1, green;
// level 3 wraps to index 0, red; level 30 also gives 0.
TEST(SharedMaterialColorChanger, LevelNTakesColourNModCount) {
  const std::vector<Color> three{kRed, kGreen, kBlue};
  struct Case {
    int level;
    Color color;
  };
  const Case cases[] = {{1, kGreen}, {2, kBlue}, {3, kRed}, {4, kGreen}, {30, kRed}};
  for (const Case& c : cases) {
    ZoneScene s(c.level, three);
    // The counter keeps the full level, not the remainder.
    EXPECT_EQ(s.changer->colorCounter, c.level);
    EXPECT_EQ(s.zoneColor(), c.color) << "level " << c.level;
    // The asset itself changed: both walls, neither with a copy of its own.
    EXPECT_EQ(s.wallB->renderMaterial().color(), c.color);
    EXPECT_FALSE(s.wallA->hasInstanceMaterial());
  }
}

TEST(SharedMaterialColorChanger, TheEditorToggleStepsToTheNextColour) {
  ZoneScene s(1, {kRed, kGreen, kBlue});
  s.engine.editComponent(*s.changer);  // toggle not set: nothing
  EXPECT_EQ(s.zoneColor(), kGreen);
  // The counter goes on from 1 to 2, 3 and 4, which modulo 3 are the indices 2, 0 and 1.
  for (Color expected : {kBlue, kRed, kGreen}) {
    // Has to be set again for each edit, since handling it clears it.
    s.changer->updateColor = true;
    s.engine.editComponent(*s.changer);
    EXPECT_FALSE(s.changer->updateColor);
    EXPECT_EQ(s.zoneColor(), expected);
  }
}

TEST(SharedMaterialColorChanger, MissingHolderOrColoursLeaveTheMaterialWithAWarning) {
  platform::LogCapture log;
  platform::log::setEchoToStderr(false);
  {
    ZoneScene s(2, {kRed, kGreen}, /*holder=*/false);
    EXPECT_EQ(s.zoneColor(), kAuthored);
    // Drops what the scene's start logged, so the warning found below comes from the edit.
    log.clear();
    s.changer->updateColor = true;
    s.engine.editComponent(*s.changer);
    EXPECT_FALSE(s.changer->updateColor);
    EXPECT_TRUE(log.contains("Shared material holder is null! Assign an object with a mesh renderer component!",
                             platform::LogLevel::Warning));
    // Without a holder the toggle is still cleared, but the counter does not advance.
    EXPECT_EQ(s.changer->colorCounter, 2);
  }
  {
    // An empty list has no valid index, and a remainder by its length of zero would be undefined.
    ZoneScene s(2, {});
    EXPECT_EQ(s.zoneColor(), kAuthored);
    EXPECT_TRUE(log.contains("the colour list 'records/ZoneColors.json' is empty; the shared material keeps its colour",
                             platform::LogLevel::Warning));
  }
  // The echo switch is not tied to this test's objects, so it is turned back on for the tests that
  // follow.
  platform::log::setEchoToStderr(true);
}
