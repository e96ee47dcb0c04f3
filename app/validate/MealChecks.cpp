// Meals: a template in both pans, a pose marker at every deposit area and an anchor on both diner plates
// for every meal kind a level can play; the pans on their sides; the deposit plates empty.
#include <cstddef>
#include <string>
#include <vector>

#include "app/validate/Checks.h"
#include "game/final/FinalAreaScript.h"
#include "game/run/GameManager.h"
#include "game/run/PanScript.h"
#include "game/serving/DepositAreaScript.h"

namespace app::validate {
namespace {

/// The kinds of `kinds` that `has(kind)` rejects, as "meal kinds 3 (egg), 4 (bacon)"; "" when none.
template <class Has>
std::string missingKinds(const std::vector<int>& kinds, Has has) {
  // With kinds 0, 3 and 4 and a `has` that accepts only 0, the loop collects two names and the
  // plural prefix is used; a single miss gets the singular one.
  std::string list;
  int count = 0;
  for (int k : kinds) {
    if (has(k)) continue;
    // The post-increment counts the miss and also picks the separator: nothing before the first
    // name, a comma before each later one.
    list += (count++ ? ", " : "") + mealKindName(k);
  }
  if (count == 0) return {};
  return (count == 1 ? "meal kind " : "meal kinds ") + list;
}

/// Whether entry `k` of a per-kind list of object references is set.
bool hasEntry(const std::vector<platform::ObjectRef>& list, int k) {
  // A list too short to reach kind `k` counts as a missing entry, the same as an unset one. The
  // bounds come first, so the index is never used out of range.
  return k >= 0 && k < static_cast<int>(list.size()) && list[static_cast<std::size_t>(k)];
}

// Returns null only when the pan or its PanScript is missing. A pan on the wrong side or short of
// templates is reported but still returned, so that checkTemplateParents can look at the templates
// it does have.
PanScript* checkPan(const SceneUnderCheck& scene, const GameManager& gm, const platform::ObjectRef& pan, bool right,
                    const std::vector<int>& kinds, Findings& out) {
  const std::string field = right ? "GameManager.panRight" : "GameManager.panLeft";
  const std::string side = right ? "the right pan" : "the left pan";
  if (!pan) {
    out.add(scene.file, gm.object().path(), field, "not set", side + ", with a PanScript");
    return nullptr;
  }
  PanScript* ps = pan->getComponent<PanScript>();
  if (!ps) {
    out.add(scene.file, gm.object().path(), field, pan->path() + " has no PanScript", side + ", with a PanScript");
    return nullptr;
  }
  const float x = pan->position().x;
  // The comparisons are negated so that a pan at exactly X 0, or at NaN, fails on either side
  // instead of slipping through.
  if (right ? !(x > 0.f) : !(x < 0.f))
    out.add(scene.file, gm.object().path(), field, pan->path() + " stands at world X " + number(x),
            right ? "the right pan at positive world X" : "the left pan at negative world X");
  // The raw meal list is indexed by meal kind, so only the slots of reachable kinds must be
  // filled; gaps at other kinds pass.
  const std::string missing = missingKinds(kinds, [&](int k) { return hasEntry(ps->rawMealList, k); });
  if (!missing.empty())
    out.add(scene.file, pan->path(), "PanScript.rawMealList", "no template for " + missing,
            "a template for each of " + reachableMealKindsReason(gm));
  return ps;
}

// The first template found, searching the right pan before the left, sets the parent that the rest
// are compared with. If the right pan's templates are under A and the left pan's under B, each
// left template is reported and no right one is.
void checkTemplateParents(const SceneUnderCheck& scene, PanScript* right, PanScript* left, Findings& out) {
  // A meal copied from a template lands under the template's parent; a toss moves it between the pans'
  // templates' places, so both pans' templates live under one parent.
  const platform::SceneObject* parent = nullptr;
  // This pointer, not `parent`, tells whether a reference has been chosen, so a null parent is a
  // valid reference as well.
  const platform::SceneObject* first = nullptr;
  for (PanScript* ps : {right, left}) {
    if (!ps) continue;
    for (std::size_t i = 0; i < ps->rawMealList.size(); ++i) {
      const platform::SceneObject* t = ps->rawMealList[i].get();
      // Unset slots are skipped here because checkPan has already reported those that a reachable
      // kind needs.
      if (!t) continue;
      if (!first) {
        first = t;
        parent = t->parent();
        continue;
      }
      if (t->parent() == parent) continue;
      out.add(scene.file, ps->object().path(), "PanScript.rawMealList[" + std::to_string(i) + "]",
              t->path() + " is under " + pathOf(t->parent()),
              "the parent " + pathOf(parent) + " of " + first->path() + ", shared by both pans' templates");
    }
  }
}

}  // namespace

// The reachable kinds are worked out once and applied to the pans, the deposit areas and the diner
// plates alike, so the three agree on which meals need support.
void checkMeals(const SceneUnderCheck& scene, const GameManager& gm, Findings& out) {
  const std::vector<int> kinds = reachableMealKinds(gm);
  const std::string reason = reachableMealKindsReason(gm);
  // Either pointer may come back null; checkTemplateParents skips a null pan and still compares
  // the templates of the other.
  PanScript* right = checkPan(scene, gm, gm.panRight, true, kinds, out);
  PanScript* left = checkPan(scene, gm, gm.panLeft, false, kinds, out);
  checkTemplateParents(scene, right, left, out);

  for (const DepositAreaScript* area : scene.all<DepositAreaScript>()) {
    const std::string at = area->object().path();
    // Pose markers are looked up by meal kind in the same way as the pans' templates.
    const std::string missing = missingKinds(kinds, [&](int k) { return hasEntry(area->mealRefList, k); });
    if (!missing.empty())
      out.add(scene.file, at, "DepositAreaScript.mealRefList", "no pose marker for " + missing, "a marker for each of " + reason);
    if (!area->plate) {
      out.add(scene.file, at, "DepositAreaScript.plate", "not set", "the plate that receives the meal");
    } else if (area->plate->childCount() > 0) {
      out.add(scene.file, at, "DepositAreaScript.plate",
              area->plate->path() + " has " + std::to_string(area->plate->childCount()) +
                  (area->plate->childCount() == 1 ? " child" : " children"),
              "a plate with no children (the meal becomes its child 0)");
    }
  }

  for (const FinalAreaScript* area : scene.all<FinalAreaScript>()) {
    const std::string at = area->object().path();
    // Both plates go through the same test, and an unset one does not stop the check of the other.
    for (bool rightPlate : {true, false}) {
      const platform::ObjectRef& plate = rightPlate ? area->plateRight : area->plateLeft;
      const std::string field = rightPlate ? "FinalAreaScript.plateRight" : "FinalAreaScript.plateLeft";
      if (!plate) {
        out.add(scene.file, at, field, "not set", "a diner's plate with one child anchor per meal kind");
        continue;
      }
      // An anchor is found by its child position, so kind k needs at least k + 1 children. A plate
      // with three children covers kinds 0 to 2, and a reachable kind 3 is reported.
      const std::string missing = missingKinds(kinds, [&](int k) { return k < static_cast<int>(plate->childCount()); });
      if (!missing.empty())
        out.add(scene.file, at, field, plate->path() + " has no anchor for " + missing,
                "one child anchor for each of " + reason);
    }
  }
}

}  // namespace app::validate
