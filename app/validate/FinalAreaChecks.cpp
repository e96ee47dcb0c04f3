// The finish area's score board: gradient and chef-level colours, and rows the money stack's ray can find.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "app/validate/Checks.h"
#include "game/final/FinalAreaScript.h"
#include "game/final/FinalScoreScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace app::validate {
namespace {

using platform::Vec3;

/// World units the money stack's ray reaches along +Z from each piece.
constexpr float kRowRayLength = 4.f;

struct Bounds {
  Vec3 min{0.f}, max{0.f};
};

/// World box around a collider, as the physics places it: the centre scaled with the object, a box's
/// edges along the object's axes scaled by its lossy scale, a sphere's radius by its largest component.
Bounds worldBounds(const platform::Collider& c) {
  const platform::SceneObject& o = c.object();
  const Vec3 scale = glm::abs(o.lossyScale());
  const Vec3 centre = o.transformPoint(c.center);
  Vec3 half(0.f);
  if (const auto* box = dynamic_cast<const platform::BoxCollider*>(&c)) {
    const Vec3 h = glm::abs(box->size) * scale * 0.5f;
    const glm::mat3 axes = glm::mat3_cast(o.rotation());
    for (int j = 0; j < 3; ++j) half += glm::abs(axes[j]) * h[j];
  } else if (const auto* sphere = dynamic_cast<const platform::SphereCollider*>(&c)) {
    half = Vec3(std::fabs(sphere->radius) * std::max({scale.x, scale.y, scale.z}));
  }
  return {centre - half, centre + half};
}

/// The enabled colliders of a row object.
std::vector<const platform::Collider*> collidersOf(const platform::SceneObject& o) {
  std::vector<const platform::Collider*> out;
  for (std::size_t i = 0; i < o.componentCount(); ++i)
    if (const auto* c = dynamic_cast<const platform::Collider*>(o.componentAt(i)); c && c->enabled())
      out.push_back(c);
  return out;
}

/// Whether the ray of a money piece standing at (x, any height, z) meets the box within its length. The
/// board is stacked at the level start, so only X and Z are the scene's final word.
bool inFrontOfStack(const Bounds& b, const Vec3& foot) {
  return foot.x >= b.min.x && foot.x <= b.max.x && b.max.z >= foot.z && b.min.z <= foot.z + kRowRayLength;
}

void checkRow(const SceneUnderCheck& scene, const FinalAreaScript& area, const platform::SceneObject* row,
              const std::string& field, bool scoreRow, Findings& out) {
  const std::string at = area.object().path();
  if (!row) {
    out.add(scene.file, at, field, "no row", "a board row with a FinalScoreScript");
    return;
  }
  const FinalScoreScript* score = row->getComponent<FinalScoreScript>();
  if (!score)
    out.add(scene.file, at, field, row->path() + " has no FinalScoreScript",
            "a board row with a FinalScoreScript");
  if (score && scoreRow && !score->isChefLevelBoard && !score->statusText)
    out.add(scene.file, row->path(), "FinalScoreScript.statusText", "not set",
            "the row's badge, shown when the stored high score names this row");
  if (!row->compareTag("FinalScore"))
    out.add(scene.file, at, field, row->path() + " is tagged \"" + row->tag() + "\"",
            "the tag \"FinalScore\" that the money stack's ray looks for");
  const std::vector<const platform::Collider*> colliders = collidersOf(*row);
  if (colliders.empty()) {
    out.add(scene.file, at, field, row->path() + " has no enabled collider",
            "a collider for the money stack's ray to hit");
    return;
  }
  if (!area.moneyPrefab) return;  // reported once for the area
  const Vec3 foot = area.moneyPrefab->position();
  for (const platform::Collider* c : colliders)
    if (inFrontOfStack(worldBounds(*c), foot)) return;
  const Bounds b = worldBounds(*colliders.front());
  out.add(scene.file, at, field,
          row->path() + "'s collider spans X " + number(b.min.x) + ".." + number(b.max.x) + ", Z " +
              number(b.min.z) + ".." + number(b.max.z) + "; the money stack stands at X " + number(foot.x) +
              ", Z " + number(foot.z),
          "a collider within 4 units along +Z of the money stack's column");
}

}  // namespace

void checkFinalAreas(const SceneUnderCheck& scene, Findings& out, ContentFacts& facts) {
  for (FinalAreaScript* area : scene.all<FinalAreaScript>()) {
    const std::string at = area->object().path();
    // A board given as runs of copies of authored rows: each run names an inactive row to copy; the copies
    // are then made as the game makes them and checked with the authored lists' rows.
    for (std::size_t r = 0; r < area->boardRows.size(); ++r) {
      const BoardRun& run = area->boardRows[r];
      const std::string field = "FinalAreaScript.boardRows[" + std::to_string(r) + "]";
      if (!run.row)
        out.add(scene.file, at, field + ".row", "not set", "the authored board row its copies are made of");
      else if (!run.row->getComponent<FinalScoreScript>())
        out.add(scene.file, at, field + ".row", run.row->path() + " has no FinalScoreScript",
                "the authored board row its copies are made of");
      else if (run.row->activeSelf())
        out.add(scene.file, at, field + ".row", run.row->path() + " is active",
                "an inactive row, only copied (active, it would stand on the board as a row of its own)");
      if (run.count < 1)
        out.add(scene.file, at, field + ".count", std::to_string(run.count), "one copy of the row or more");
    }
    area->BuildBoard();
    if (area->GradientColors.size() < 2)
      out.add(scene.file, at, "FinalAreaScript.GradientColors",
              counted(area->GradientColors.size(), "colour"), "at least two gradient stops");
    if (!area->moneyPrefab)
      out.add(scene.file, at, "FinalAreaScript.moneyPrefab", "not set",
              "the money piece that stands at the foot of the money stack");

    std::vector<const platform::SceneObject*> seen;
    int chefRows = 0;
    for (std::size_t i = 0; i < area->scoreList.size(); ++i) {
      const platform::SceneObject* row = area->scoreList[i].get();
      checkRow(scene, *area, row, "FinalAreaScript.scoreList[" + std::to_string(i) + "]", true, out);
      if (row) seen.push_back(row);
    }
    for (std::size_t i = 0; i < area->scoreListWithLevels.size(); ++i) {
      const platform::SceneObject* row = area->scoreListWithLevels[i].get();
      const FinalScoreScript* score = row ? row->getComponent<FinalScoreScript>() : nullptr;
      if (score && score->isChefLevelBoard) ++chefRows;
      if (row && std::find(seen.begin(), seen.end(), row) != seen.end()) continue;
      checkRow(scene, *area, row, "FinalAreaScript.scoreListWithLevels[" + std::to_string(i) + "]", false,
               out);
      if (row) seen.push_back(row);
    }
    if (static_cast<int>(area->ChefLevelColors.size()) < chefRows)
      out.add(scene.file, at, "FinalAreaScript.ChefLevelColors",
              counted(area->ChefLevelColors.size(), "colour") + " for " +
                  counted(static_cast<std::size_t>(chefRows), "chef-level row"),
              "one colour per chef-level row of scoreListWithLevels");
    facts.boards.push_back({scene.file, at, static_cast<int>(area->scoreList.size())});
  }
}

void checkAcrossScenes(const ContentFacts& facts, Findings& out) {
  // "highScore" is one stored index for every level: a best reached on the largest board must name a
  // row on every other board too.
  const BoardFact* largest = nullptr;
  for (const BoardFact& b : facts.boards)
    if (!largest || b.rows > largest->rows) largest = &b;
  if (!largest || largest->rows == 0) return;
  for (const BoardFact& b : facts.boards) {
    if (b.rows >= largest->rows) continue;
    out.add(b.file, b.path, "FinalAreaScript.scoreList",
            counted(static_cast<std::size_t>(b.rows), "score row") +
                ", but the stored high score can name row " + std::to_string(largest->rows - 1) + " of " +
                largest->file + ": " + largest->path,
            std::to_string(largest->rows) + " score rows on every board, as the largest has");
  }
}

}  // namespace app::validate
