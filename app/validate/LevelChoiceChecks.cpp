// Level choice: every level record the level manager can pick names a layout of the run controller,
// and every layout names a finish area.
#include <cstddef>
#include <string>
#include <vector>

#include "app/validate/Checks.h"
#include "framework/managers/LevelManager.h"
#include "framework/managers/LevelScript.h"
#include "game/final/FinalAreaScript.h"
#include "game/run/GameManager.h"

namespace app::validate {
namespace {

using Reusable::Managers::LevelManager;
using Reusable::Managers::LevelRecord;
using Reusable::Managers::LevelScript;

// `listField` is only used for an empty slot. A missing layout is reported on the GameManager
// instead, so a record listed in both allLevels and repeatLevels gives the same line twice, which
// Findings keeps once.
void checkRecords(const SceneUnderCheck& scene, const LevelManager& lm, const GameManager& gm,
                  const std::vector<LevelRecord>& records, const std::string& listField, Findings& out) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    const LevelRecord& r = records[i];
    if (!r) {
      out.add(scene.file, lm.object().path(), listField + "[" + std::to_string(i) + "]", "no record",
              "a LevelType1 record naming a layout");
      continue;
    }
    const int index = r->levelIndex;
    // The range is tested while the index is still signed, because a negative one cast to size_t
    // would become huge. With three layouts, index 2 goes on to the null test below and index 3 is
    // reported.
    const bool inRange = index >= 0 && index < static_cast<int>(gm.levelList.size());
    // An index in range can still point at an unset entry, which ends in the same finding as an
    // index out of range.
    if (inRange && gm.levelList[static_cast<std::size_t>(index)]) continue;
    out.add(scene.file, gm.object().path(), "GameManager.levelList",
            "no layout for levelIndex " + std::to_string(index) + " of " + r.path + " (levelList has " +
                (gm.levelList.size() == 1 ? std::string("1 entry") : std::to_string(gm.levelList.size()) + " entries") + ")",
            "a layout for every levelIndex of LevelManager.allLevels and repeatLevels");
  }
}

}  // namespace

void checkLevelChoice(const SceneUnderCheck& scene, const GameManager& gm, Findings& out) {
  const std::vector<LevelManager*> managers = scene.all<LevelManager>();
  if (!managers.empty()) {
    // Only the first manager is read; a second one is a matter for the singleton check.
    const LevelManager& lm = *managers.front();
    if (lm.repeatLevels.empty())
      out.add(scene.file, lm.object().path(), "LevelManager.repeatLevels", "empty",
              "at least one level record to cycle once allLevels has been played through");
    checkRecords(scene, lm, gm, lm.allLevels, "LevelManager.allLevels", out);
    checkRecords(scene, lm, gm, lm.repeatLevels, "LevelManager.repeatLevels", out);
    // The test record counts only in test mode. It is wrapped in a one-entry list to reuse
    // checkRecords, so an unset one is reported as levelType1ToTest[0].
    if (lm.testMode) {
      const std::vector<LevelRecord> test{lm.levelType1ToTest};
      checkRecords(scene, lm, gm, test, "LevelManager.levelType1ToTest", out);
    }
  }

  // The layouts are checked even when the scene has no level manager.
  for (platform::SceneObject* layout : layoutsOf(gm)) {
    const LevelScript* ls = layout->getComponent<LevelScript>();
    if (!ls) {
      out.add(scene.file, layout->path(), "LevelScript", "missing",
              "a LevelScript on every layout of GameManager.levelList, naming its finish area");
      // The finish area is named by the LevelScript, so without one there is nothing further to
      // check on this layout.
      continue;
    }
    if (!ls->finishArea) {
      out.add(scene.file, layout->path(), "LevelScript.finishArea", "not set", "the layout's finish area, with a FinalAreaScript");
    } else if (!ls->finishArea->getComponent<FinalAreaScript>()) {
      out.add(scene.file, layout->path(), "LevelScript.finishArea", ls->finishArea->path() + " has no FinalAreaScript",
              "the layout's finish area, with a FinalAreaScript");
    }
  }
}

}  // namespace app::validate
