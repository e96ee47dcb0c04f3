/*
 * Words the values shown in findings and works out which meal kinds and layouts the checks have to
 * cover. reachableMealKinds and reachableMealKindsReason apply the same rule separately, one as a
 * list and one as text, so a change to either has to be made in both.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/validate/Checks.h"
#include "game/run/GameManager.h"
#include "game/run/MealType.h"

namespace app::validate {

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string counted(std::size_t n, const std::string& noun) {
  // Only for nouns that take a plain "s"; zero is plural too, as in "0 colours".
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string pathOf(const platform::SceneObject* o) { return o ? o->path() : std::string("(none)"); }

std::string mealKindName(int kind) {
  const std::string_view name = platform::EnumTraits<MealType>::desc().nameOf(kind);
  return std::to_string(kind) + (name.empty() ? std::string() : " (" + std::string(name) + ")");
}

std::vector<int> reachableMealKinds(const GameManager& gm) {
  // The unlock sequence and the kind numbers move in step: entry i is being unlocked while kind i is
  // played, and past the last entry both start over at 0.
  const int entries = std::max(1, static_cast<int>(gm.mealProgressionInfoList.size()));
  std::vector<int> kinds;
  for (int k = 0; k < entries; ++k) kinds.push_back(k);
  if (gm.cpiScene) {
    const int fixed = mealTypeNumber(gm.currentMealType);
    // A fixed kind below `entries` is already listed. Appending only larger ones keeps the list
    // sorted and free of repeats: 5 entries and fixed kind 7 give 0..4, 7.
    if (fixed >= entries) kinds.push_back(fixed);
  }
  return kinds;
}

std::string reachableMealKindsReason(const GameManager& gm) {
  const std::size_t entries = gm.mealProgressionInfoList.size();
  // Testing for <= 1 first also keeps the unsigned `entries - 1` from wrapping round on an empty
  // list.
  std::string text = entries <= 1 ? std::string("meal kind 0") : "meal kinds 0.." + std::to_string(entries - 1);
  text += " (GameManager.mealProgressionInfoList has " + std::to_string(entries) + (entries == 1 ? " entry" : " entries");
  if (gm.cpiScene) text += "; the fixed-meal scene plays " + mealKindName(mealTypeNumber(gm.currentMealType));
  return text + ")";
}

std::vector<platform::SceneObject*> layoutsOf(const GameManager& gm) {
  std::vector<platform::SceneObject*> out;
  // Searching the output for repeats keeps the list's order, which findings then follow.
  for (const platform::ObjectRef& r : gm.levelList)
    if (platform::SceneObject* o = r.get(); o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
  return out;
}

}  // namespace app::validate
