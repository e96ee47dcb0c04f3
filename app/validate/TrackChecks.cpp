// Track order along Z in every layout: the pans meet the triggers in the order of their world Z, so a
// deposit area needs a new-meal trigger before the next one, the finish comes after all of them, and
// the plated meals are served before the stacks. Door values stay on the cooking-value scale.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/validate/Checks.h"
#include "framework/managers/LevelScript.h"
#include "game/run/DoorScript.h"
#include "game/run/GameManager.h"
#include "game/serving/DepositAreaScript.h"

namespace app::validate {
namespace {

// Checks the order of the tagged triggers in a game's layouts and the range of door values, and
// adds a finding for each broken rule instead of stopping at the first. For one layout the object
// tree is flattened into a list, which is then filtered by tag and sorted by Z, so that each rule
// becomes a walk along a sorted list or a comparison of its ends. The layouts share only the
// findings list. Doors are checked separately, across the scene.
constexpr const char* kDeposit = "DepositArea";
constexpr const char* kNewMeal = "DepositNewMeal";
constexpr const char* kFinish = "Finish";
constexpr const char* kPlatedService = "FinalDepositedService";
constexpr const char* kStackService = "FinalServiceArea";

// Holds a non-owning pointer and the Z read when the list was built, so sorting and messages use
// the same value.
struct Trigger {
  platform::SceneObject* object;
  float z;
};

// Walks depth first, parent before children. An object already in the list ends the walk there, so
// a second call with an overlapping tree adds no duplicates.
void collect(platform::SceneObject& o, std::vector<platform::SceneObject*>& out) {
  if (std::find(out.begin(), out.end(), &o) != out.end()) return;
  out.push_back(&o);
  for (platform::SceneObject* c : o.children()) collect(*c, out);
}

/// Objects with `tag` among `objects`, by world Z (creation order breaks ties).
std::vector<Trigger> tagged(const std::vector<platform::SceneObject*>& objects, const char* tag) {
  std::vector<Trigger> out;
  for (platform::SceneObject* o : objects)
    if (o->compareTag(tag)) out.push_back({o, o->position().z});
  std::stable_sort(out.begin(), out.end(), [](const Trigger& a, const Trigger& b) { return a.z < b.z; });
  return out;
}

std::string at(const Trigger& t) {
  return t.object->path() + " at Z " + number(t.z);
}

std::string tagField(const char* tag) {
  return std::string("tag \"") + tag + "\"";
}

void checkLayout(const SceneUnderCheck& scene, platform::SceneObject& layout, Findings& out) {
  std::vector<platform::SceneObject*> objects;
  // The finish area may or may not sit under the layout. Collecting it into the same list covers
  // both cases, and without the duplicate check in collect a nested finish would be reported as a
  // second one.
  collect(layout, objects);
  if (const auto* ls = layout.getComponent<Reusable::Managers::LevelScript>(); ls && ls->finishArea)
    collect(*ls->finishArea, objects);
  const std::string& file = scene.file;

  // Deposit areas and new-meal triggers along the track. The first meal drops in at the level start,
  // so the pans hold a meal until the first deposit area.
  std::vector<Trigger> run = tagged(objects, kDeposit);
  const std::vector<Trigger> newMeals = tagged(objects, kNewMeal);
  run.insert(run.end(), newMeals.begin(), newMeals.end());
  // Deposits were put in first and the sort is stable, so at equal Z a deposit area comes before a
  // new-meal trigger: with both at Z 10, the meal is deposited and then replaced, and nothing is
  // reported.
  std::stable_sort(run.begin(), run.end(), [](const Trigger& a, const Trigger& b) { return a.z < b.z; });
  bool mealInPans = true;
  // Points into run, so run must not grow or be reordered while this is in use.
  const Trigger* lastDeposit = nullptr;
  for (const Trigger& t : run) {
    if (t.object->compareTag(kDeposit)) {
      if (!t.object->getComponentInParent<DepositAreaScript>())
        out.add(file, t.object->path(), tagField(kDeposit), "no DepositAreaScript on it or a parent",
                "a deposit area trigger inside the object of its DepositAreaScript");
      // With deposits at Z 10 and 20 and a new meal at 30, the first clears mealInPans, the second
      // is reported, and the trigger at 30 then passes.
      if (!mealInPans && lastDeposit)
        out.add(file, t.object->path(), tagField(kDeposit),
                "at Z " + number(t.z) + ", with no " + kNewMeal + " since the " + kDeposit + " " +
                    at(*lastDeposit),
                std::string("a ") + kNewMeal + " between two deposit areas");
      mealInPans = false;
      lastDeposit = &t;
    } else {
      // A new meal at Z 5 before a first deposit at 10 is reported here, and the flag stays true,
      // so the deposit itself passes.
      if (mealInPans)
        out.add(file, t.object->path(), tagField(kNewMeal),
                "at Z " + number(t.z) + ", while a meal is still in the pans (" +
                    (lastDeposit ? "no " + std::string(kDeposit) + " since the " + kNewMeal + " before it"
                                 : "before the first " + std::string(kDeposit)) +
                    ")",
                std::string("one ") + kNewMeal + " after each " + kDeposit);
      mealInPans = true;
    }
  }

  const std::vector<Trigger> finish = tagged(objects, kFinish);
  if (finish.empty()) {
    out.add(file, layout.path(), tagField(kFinish), "no finish trigger in the layout",
            std::string("a ") + kFinish + " after the last " + kDeposit + " and " + kNewMeal);
  } else {
    // Every finish beyond the lowest in Z gets its own finding; the later rules measure against
    // finish[0] alone.
    for (std::size_t i = 1; i < finish.size(); ++i)
      out.add(file, finish[i].object->path(), tagField(kFinish),
              "a second finish trigger (the first is " + at(finish[0]) + ")",
              "one finish trigger per layout");
    const std::vector<Trigger> deposits = tagged(objects, kDeposit);
    // The list is sorted, so if its first deposit is not before the finish, none is. A sole
    // deposit at Z 50 with the finish at 40 fails both this test and the next.
    if (deposits.empty() || !(deposits.front().z < finish[0].z))
      out.add(file, finish[0].object->path(), tagField(kFinish), std::string("no ") + kDeposit + " before it",
              std::string("at least one ") + kDeposit + " before the " + kFinish);
    // Written as a negated comparison, so an equal Z is reported too.
    if (!run.empty() && !(finish[0].z > run.back().z))
      out.add(file, finish[0].object->path(), tagField(kFinish),
              "at Z " + number(finish[0].z) + ", not after the " + run.back().object->tag() + " " +
                  at(run.back()),
              std::string("the ") + kFinish + " after every " + kDeposit + " and " + kNewMeal);
  }

  const std::vector<Trigger> plated = tagged(objects, kPlatedService);
  const std::vector<Trigger> stacks = tagged(objects, kStackService);
  for (const auto* list : {&plated, &stacks}) {
    // The list's address tells which tag it was built from.
    const char* tag = list == &plated ? kPlatedService : kStackService;
    if (list->empty()) {
      out.add(file, layout.path(), tagField(tag), "no such trigger in the layout or its finish area",
              std::string("a ") + tag + " trigger after the " + kFinish);
    } else if (!finish.empty() && !(list->front().z > finish[0].z)) {
      out.add(file, list->front().object->path(), tagField(tag),
              "at Z " + number(list->front().z) + ", not after the " + kFinish + " " + at(finish[0]),
              std::string("the final service after the ") + kFinish);
    }
  }
  // Compares the earliest trigger of each kind; a missing kind was already reported above.
  if (!plated.empty() && !stacks.empty() && !(plated.front().z < stacks.front().z))
    out.add(
        file, plated.front().object->path(), tagField(kPlatedService),
        "at Z " + number(plated.front().z) + ", not before the " + kStackService + " " + at(stacks.front()),
        std::string("the plated meals served (") + kPlatedService + ") before the stacks (" + kStackService +
            ")");
}

}  // namespace

void checkTrack(const SceneUnderCheck& scene, const GameManager& gm, Findings& out) {
  for (platform::SceneObject* layout : layoutsOf(gm)) checkLayout(scene, *layout, out);

  for (const DoorScript* door : scene.all<DoorScript>()) {
    const DoorEffect e = door->effect();
    if (e.inRange()) continue;
    out.add(scene.file, door->object().path(), "DoorScript.heatValue", number(door->heatValue),
            std::string(e.expectedRange()));
  }
}

}  // namespace app::validate
