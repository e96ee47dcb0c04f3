// Tuning records and level colours: values the game divides by, bands it tests in order, lists it
// indexes modulo their length.
#include <string>
#include <utility>
#include <vector>

#include "app/validate/Checks.h"
#include "framework/misc/BackgroundColorChange.h"
#include "framework/records/ColorList.h"
#include "framework/zoning/SharedMaterialColorChanger.h"
#include "game/run/GameConfig.h"
#include "game/run/GameConfigBehaviour.h"

namespace app::validate {
namespace {

using Band = std::pair<const char*, float>;

/// The first value of `bands` below the one before it, as one finding on the record.
void checkAscending(const std::string& file, const std::vector<Band>& bands, const std::string& expected,
                    Findings& out) {
  for (std::size_t i = 1; i < bands.size(); ++i) {
    if (bands[i].second >= bands[i - 1].second) continue;
    out.add(file, "", std::string("GameConfig.") + bands[i].first,
            number(bands[i].second) + " is below " + bands[i - 1].first + " " + number(bands[i - 1].second),
            expected);
    return;
  }
}

void checkGameConfig(const std::string& file, const GameConfig& c, Findings& out) {
  // The pans' needles and fire probes divide by the maximum heat, the meal needle by the full scale.
  if (!(c.panMaxHeat > 0.f)) out.add(file, "", "GameConfig.panMaxHeat", number(c.panMaxHeat), "more than 0");
  if (!(c.mealMaxValue > 0.f))
    out.add(file, "", "GameConfig.mealMaxValue", number(c.mealMaxValue), "more than 0");
  // The smoke and doneness tests take the first band that matches, so the bands follow each other.
  checkAscending(file,
                 {{"whiteSmokeStartHeat", c.whiteSmokeStartHeat},
                  {"whiteSmokeStopHeat", c.whiteSmokeStopHeat},
                  {"graySmokeStartHeat", c.graySmokeStartHeat},
                  {"graySmokeStopHeat", c.graySmokeStopHeat},
                  {"blackSmokeStartHeat", c.blackSmokeStartHeat},
                  {"blackSmokeStopHeat", c.blackSmokeStopHeat}},
                 "the smoke bands in ascending order: white, gray, black, each from start to stop", out);
  checkAscending(file,
                 {{"rawMealHeatRange.y", c.rawMealHeatRange.y},
                  {"cookedMealHeatRange.x", c.cookedMealHeatRange.x},
                  {"cookedMealHeatRange.y", c.cookedMealHeatRange.y},
                  {"burntMealHeatRange.x", c.burntMealHeatRange.x},
                  {"burntMealHeatRange.y", c.burntMealHeatRange.y}},
                 "the doneness bands in ascending order: raw, cooked, burnt, each from low to high", out);
}

}  // namespace

void checkConfiguration(const SceneUnderCheck& scene, Findings& out) {
  for (const auto* b : scene.all<GameConfigBehaviour>()) {
    if (!b->cfg) {
      out.add(scene.file, b->object().path(), "GameConfigBehaviour.cfg", "not set",
              "the level's GameConfig record");
      continue;
    }
    checkGameConfig(b->cfg.path, *b->cfg, out);
  }

  for (const auto* bg : scene.all<Reusable::Misc::BackgroundColorChange>())
    if (bg->levelCountToChangeColor < 1)
      out.add(scene.file, bg->object().path(), "BackgroundColorChange.levelCountToChangeColor",
              std::to_string(bg->levelCountToChangeColor), "at least 1 level per background material");

  for (const auto* changer : scene.all<Reusable::Zoning::SharedMaterialColorChanger>()) {
    if (!changer->colors)
      out.add(scene.file, changer->object().path(), "SharedMaterialColorChanger.colors", "not set",
              "a ColorList of level colours");
    else if (changer->colors->items.empty())
      out.add(changer->colors.path, "", "ColorList.items", "empty", "at least one colour");
  }
}

}  // namespace app::validate
