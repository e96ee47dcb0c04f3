/*
 * Builds the score board of the finish area, then paints and stacks it. BuildBoard turns the runs
 * of boardRows into copies of authored rows and appends them to the row lists. start() then
 * colours scoreList along the gradient and walks scoreListWithLevels from the bottom, setting
 * numbers, chef-level colours and heights. It has to come after BuildBoard, because it takes its
 * row counts from the lists filled there.
 */
#include "game/final/FinalAreaScript.h"

#include <cstdio>
#include <string>

#include "game/final/FinalScoreScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/TextLabel.h"

using platform::SceneObject;

namespace {

FinalScoreScript* rowOf(const platform::ObjectRef& row) {
  return row ? row->getComponent<FinalScoreScript>() : nullptr;
}

}  // namespace

const platform::TypeInfo& BoardRun::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<BoardRun>("BoardRun")
                                             .SKILLET_FIELD(BoardRun, row)
                                             .SKILLET_FIELD(BoardRun, count)
                                             .SKILLET_FIELD(BoardRun, title)
                                             .build();
  return info;
}

const platform::TypeInfo& FinalAreaScript::staticType() {
  using F = FinalAreaScript;
  static const platform::TypeInfo info = platform::TypeBuilder<F>("FinalAreaScript")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(F, plateRight)
                                             .SKILLET_FIELD(F, plateLeft)
                                             .SKILLET_FIELD(F, fatManRight)
                                             .SKILLET_FIELD(F, fatManLeft)
                                             .SKILLET_FIELD(F, manRightMealCount)
                                             .SKILLET_FIELD(F, manLeftMealCount)
                                             .SKILLET_FIELD(F, scoreList)
                                             .SKILLET_FIELD(F, scoreListWithLevels)
                                             .SKILLET_FIELD(F, scoreIntervalY)
                                             .SKILLET_FIELD(F, cursorY)
                                             .SKILLET_FIELD(F, GradientColors)
                                             .SKILLET_FIELD(F, ChefLevelColors)
                                             .SKILLET_FIELD(F, chefLevelIndex)
                                             .SKILLET_FIELD(F, index1)
                                             .SKILLET_FIELD(F, index2)
                                             .SKILLET_FIELD(F, moneyPrefab)
                                             .SKILLET_FIELD(F, vcamMoney)
                                             .SKILLET_FIELD(F, winParticle)
                                             .SKILLET_FIELD(F, boardRows)
                                             .build();
  return info;
}

void FinalAreaScript::awake() {
  BuildBoard();
}

void FinalAreaScript::BuildBoard() {
  if (boardBuilt_) return;
  // Set before the work, and even when boardRows is empty, so runs added after the first call are
  // never built.
  boardBuilt_ = true;
  if (boardRows.empty()) return;
  platform::Engine& engine = object().engine();
  // Copies are numbered on from the authored rows: with 3 entries already in scoreList, the first
  // copied score row is Score004. Chef-level rows have no list of their own, so they are counted
  // below.
  int scoreRows = static_cast<int>(scoreList.size());
  int chefRows = 0;
  for (const platform::ObjectRef& row : scoreListWithLevels)
    if (const FinalScoreScript* s = rowOf(row); s && s->isChefLevelBoard) ++chefRows;
  char name[32];
  // Entries before this index were in the list already; the placement loop only adds up their
  // heights and does not move them.
  const std::size_t firstCopy = scoreListWithLevels.size();
  for (std::size_t r = 0; r < boardRows.size(); ++r) {
    const BoardRun& run = boardRows[r];
    const FinalScoreScript* authored = rowOf(run.row);
    if (!authored) {
      platform::log::warning(
          "FinalAreaScript " + object().path() + ": boardRows[" + std::to_string(r) + "].row " +
          (run.row ? run.row->path() + " has no FinalScoreScript" : std::string("is not set")) + "; its " +
          std::to_string(run.count) + " rows are left out");
      continue;
    }
    const bool chef = authored->isChefLevelBoard;
    for (int k = 0; k < run.count; ++k) {
      SceneObject& copy = engine.instantiate(*run.row, run.row->parent());
      if (chef)
        std::snprintf(name, sizeof name, "Chef%d", ++chefRows);
      else
        std::snprintf(name, sizeof name, "Score%03d", ++scoreRows);
      copy.setName(name);
      FinalScoreScript* score = copy.getComponent<FinalScoreScript>();
      if (chef && !run.title.empty() && score->statusText) score->statusText->text = run.title;
      scoreListWithLevels.emplace_back(&copy);
      if (!chef) scoreList.emplace_back(&copy);
    }
  }
  // Each copy switched on where the board's layout (start) will stand it, so its collider goes into the
  // physics once, at its place.
  float y = cursorY;
  // Adds up heights in a local y, because cursorY must still hold the base when start() does the
  // same sum. An unset entry takes no room in either pass.
  for (std::size_t b = 0; b < scoreListWithLevels.size(); ++b) {
    SceneObject* row = scoreListWithLevels[b].get();
    if (!row) continue;
    const FinalScoreScript* score = row->getComponent<FinalScoreScript>();
    const float height = score && score->rowHeight > 0.f ? score->rowHeight : scoreIntervalY;
    if (b >= firstCopy) {
      platform::Vec3 p = row->localPosition();
      // Half the extra height keeps the foot of a tall row, measured from its middle, level with
      // that of an interval row. With an interval of 6.5 and a height of 10 the row goes to y +
      // 1.75, its foot to y - 3.25, and the next interval row to y + 10.
      p.y = y + (height - scoreIntervalY) * 0.5f;
      row->setLocalPosition(p);
      row->setActive(true);
    }
    y += height;
  }
}

// Has to run once only: cursorY, chefLevelIndex, index1 and index2 move on here and are not reset,
// so a second run would stack the rows above the first layout.
void FinalAreaScript::start() {
  const int rows = static_cast<int>(scoreList.size());
  const int stops = static_cast<int>(GradientColors.size());

  // The gradient: (stops - 1) segments of `a` rows each; rows past the last whole segment stay unpainted.
  if (stops < 2) {
    platform::log::warning("FinalAreaScript " + object().path() +
                           ": GradientColors needs at least two colours, has " + std::to_string(stops) +
                           "; the score rows keep their colours and numbers");
  } else {
    // Whole rows per segment: 100 rows and 4 colours give 3 segments of 33, and the gradient
    // leaves out the last row. With fewer rows than segments this is 0 and nothing is painted.
    const int a = rows / (stops - 1);
    for (int s = 0; s <= stops - 2 && a > 0; ++s) {
      if (index1 < 0 || index2 < 0 || index1 >= stops || index2 >= stops) {
        platform::log::warning("FinalAreaScript " + object().path() + ": gradient stops " +
                               std::to_string(index1) + " and " + std::to_string(index2) +
                               " are past GradientColors; painting stops here");
        break;
      }
      const platform::Color from = GradientColors[static_cast<std::size_t>(index1)];
      const platform::Color to = GradientColors[static_cast<std::size_t>(index2)];
      for (int j = 0; j < a; ++j) {
        const int row = s * a + j;
        // Stops short of 1: for a = 4 it is 0, 0.25, 0.5, 0.75. With index2 one past index1, the
        // end colour opens the next segment instead of showing twice.
        const float t = static_cast<float>(j) / static_cast<float>(a);
        if (FinalScoreScript* score = rowOf(scoreList[static_cast<std::size_t>(row)]))
          score->SetScoreInfo(platform::lerp(from, to, t), row + 1);
      }
      ++index1;
      ++index2;
    }
  }

  // Stack every row, chef-level ones included, from the bottom. A row of the board's interval stands at
  // cursorY; a taller one stands on the row below it just the same (its foot where that of an interval row
  // would be), and cursorY moves on by its height.
  for (std::size_t b = 0; b < scoreListWithLevels.size(); ++b) {
    SceneObject* row = scoreListWithLevels[b].get();
    // An unset entry leaves no gap in the stack but still uses up a number, since numbers come
    // from b.
    if (!row) continue;
    float height = scoreIntervalY;
    if (FinalScoreScript* score = row->getComponent<FinalScoreScript>()) {
      if (score->rowHeight > 0.f) height = score->rowHeight;
      if (score->isChefLevelBoard) {
        if (chefLevelIndex >= 0 && chefLevelIndex < static_cast<int>(ChefLevelColors.size())) {
          score->SetScoreInfo(ChefLevelColors[static_cast<std::size_t>(chefLevelIndex)], 0);
        } else {
          platform::log::warning("FinalAreaScript " + object().path() + ": chef-level row " + row->path() +
                                 " has no colour in ChefLevelColors (entry " +
                                 std::to_string(chefLevelIndex) + ")");
        }
        // Moves on even when the colour was missing, so a chef-level row's entry depends only on
        // its place among those rows.
        ++chefLevelIndex;
      } else {
        auto* renderer = row->getComponent<platform::MeshRenderer>();
        // The colour the row has by now is passed back as it is; only the number is new. It
        // replaces the gradient's number, which counted score rows alone: a score row above 10
        // score rows and 1 chef-level row was given 11 and now gets 12.
        const platform::Color present = renderer
                                            ? renderer->material().getColor(platform::Material::kBaseColor)
                                            : platform::Color::white();
        score->SetScoreInfo(present, static_cast<int>(b) + 1);
      }
    }
    platform::Vec3 p = row->localPosition();
    p.y = cursorY + (height - scoreIntervalY) * 0.5f;
    row->setLocalPosition(p);
    cursorY += height;
  }
}
