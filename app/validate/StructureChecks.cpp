// Framework singletons, the LevelLoader of every scene and its scene lists, tutorial hands' paths, the run
// controller's object.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "app/validate/Checks.h"
#include "framework/managers/LevelLoader.h"
#include "framework/tutorial/TutorialHandSwipeAB.h"
#include "game/run/GameManager.h"
#include "platform/content/ContentFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace app::validate {
namespace {

using Reusable::Managers::LevelLoader;

/// The framework's components in the order a level scene must create them: each reads or registers
/// with the ones of earlier groups. Members of one group may come in any order.
struct SingletonRule {
  const char* type;
  int group;
  // When false, the first scene may leave the entry out, but one that is present there still takes
  // part in the order and duplicate tests.
  bool inLoader;  ///< also required in the first scene, which only loads the level
};
// Entries stand in ascending group order, and startUpOrderText depends on that: it compares each
// entry only with the one before it, so a group split in two would be printed as two steps.
constexpr SingletonRule kStartUp[] = {
    {"GameFlowActions", 0, true},      {"SaveSystem", 1, true},
    {"AnalyticsManager", 2, false},    {"Haptic", 3, false},
    {"GameConfigBehaviour", 3, false}, {"TestActions", 3, false},
    {"SettingsManager", 3, false},     {"TouchControl", 3, false},
    {"LevelManager", 4, false},        {"LevelCanvasManager", 5, false},
    {"LevelLoader", 6, true},
};

struct Registered {
  // Points into kStartUp, which lives as long as the program, so copies of a Registered stay
  // valid.
  const SingletonRule* rule;
  const platform::TypeInfo* info;
};

/// The start-up entries whose component type this build knows (a type the build lacks cannot be in
/// any scene that loads).
std::vector<Registered> registeredStartUp() {
  std::vector<Registered> out;
  for (const SingletonRule& s : kStartUp)
    if (const platform::TypeInfo* t = platform::TypeRegistry::global().find(s.type)) out.push_back({&s, t});
  return out;
}

// Builds the order for messages: members of one group are joined by "/" and groups by ", ". For
// example, groups 3, 3, 4 give "Haptic/GameConfigBehaviour, LevelManager".
std::string startUpOrderText(const std::vector<Registered>& reg) {
  std::string text;
  int group = -1;
  for (const Registered& r : reg) {
    if (!text.empty()) text += r.rule->group == group ? "/" : ", ";
    text += r.rule->type;
    group = r.rule->group;
  }
  return text;
}

// Walks the components once in creation order, reporting duplicates and late arrivals on the way.
// What is missing can only be told after the whole scene has been seen, hence the second loop over
// `reg`.
void checkSingletons(const SceneUnderCheck& scene, Findings& out) {
  const std::vector<Registered> reg = registeredStartUp();
  const std::string order = "in the start-up order " + startUpOrderText(reg);
  // Parallel to `reg`: first[k] is the earliest component matching reg[k], and a null left at the
  // end means the scene has none.
  std::vector<const platform::Component*> first(reg.size(), nullptr);
  // Latest group created so far, and the component that had it.
  int latestGroup = -1;
  // Null only while latestGroup is -1. Groups start at 0, so the first match always takes the else
  // branch below and sets it before any message reads it.
  const platform::Component* latest = nullptr;
  for (platform::SceneObject* o : scene.objects) {
    for (std::size_t ci = 0; ci < o->componentCount(); ++ci) {
      const platform::Component* c = o->componentAt(ci);
      for (std::size_t k = 0; k < reg.size(); ++k) {
        if (!reg[k].info->isInstance(*c)) continue;
        const std::string type = reg[k].rule->type;
        if (first[k]) {
          out.add(scene.file, o->path(), type,
                  "a second " + type + " (the first is on " + first[k]->object().path() + ")",
                  "one " + type + " per scene");
          // A duplicate is reported once as such and kept out of the order test.
          continue;
        }
        first[k] = c;
        // A late component does not lower latestGroup, so everything is measured against the
        // highest group so far. With LevelManager (4), SaveSystem (1), Haptic (3), both of the
        // last two are reported as created after LevelManager.
        if (reg[k].rule->group < latestGroup) {
          out.add(scene.file, o->path(), type,
                  "created after " + latest->type().name + " (on " + latest->object().path() + ")", order);
        } else {
          latestGroup = reg[k].rule->group;
          latest = c;
        }
      }
    }
  }
  for (std::size_t k = 0; k < reg.size(); ++k) {
    if (first[k] || (scene.isLoader() && !reg[k].rule->inLoader)) continue;
    const std::string type = reg[k].rule->type;
    out.add(scene.file, "", type, "missing",
            scene.isLoader() ? "one in the first scene, which loads the level"
                             : "one in every level scene, " + order);
  }
}

// Needs scene.buildList to be set, as its default is null. Names must match exactly.
bool inBuildList(const SceneUnderCheck& scene, const std::string& name) {
  return std::find(scene.buildList->begin(), scene.buildList->end(), name) != scene.buildList->end();
}

// Looks at the first LevelLoader in creation order only; checkSingletons reports any further ones.
void checkLoader(const SceneUnderCheck& scene, Findings& out) {
  const std::vector<LevelLoader*> loaders = scene.all<LevelLoader>();
  if (loaders.empty()) return;  // reported with the singletons
  const LevelLoader& loader = *loaders.front();
  const std::string at = loader.object().path();
  if (scene.isLoader() && loader.preventLoadOnAwake)
    out.add(scene.file, at, "LevelLoader.preventLoadOnAwake",
            "true: the first scene would never load a level", "false in the first scene of the build list");
  if (!scene.isLoader() && !loader.preventLoadOnAwake)
    out.add(scene.file, at, "LevelLoader.preventLoadOnAwake",
            "false: the level scene would load another level as soon as it is created",
            "true in every level scene");

  if (!loader.sceneNames)
    out.add(scene.file, at, "LevelLoader.sceneNames", "not set", "a StringList of the level scenes");
  if (!loader.sceneActiveStatus)
    out.add(scene.file, at, "LevelLoader.sceneActiveStatus", "not set",
            "a BooleanList with one flag per scene name");
  // List findings carry the record's own path instead of the scene's, so a record shared by
  // several scenes yields identical lines, which Findings keeps once.
  if (loader.sceneNames) {
    const std::vector<std::string>& names = loader.sceneNames->items;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (!inBuildList(scene, names[i]))
        out.add(loader.sceneNames.path, "", "StringList.items[" + std::to_string(i) + "]",
                "scene '" + platform::ContentFolder::printable(names[i]) + "' is not in the build list",
                "a scene of scenes.json");
  }
  if (loader.sceneActiveStatus) {
    const auto& flags = loader.sceneActiveStatus->items;
    // The lengths are compared only when both lists are set; an unset one has its own finding
    // above.
    if (loader.sceneNames && flags.size() != loader.sceneNames->items.size())
      out.add(loader.sceneActiveStatus.path, "", "BooleanList.items",
              counted(flags.size(), "flag") + " for the " +
                  counted(loader.sceneNames->items.size(), "scene name") + " of " + loader.sceneNames.path,
              "one flag per scene name");
    // none_of is also true for an empty list, so 0 flags for 3 names gives two findings: the
    // length and no active scene.
    if (std::none_of(flags.begin(), flags.end(), [](bool f) { return f; }))
      out.add(loader.sceneActiveStatus.path, "", "BooleanList.items", "no scene is active",
              "at least one true flag");
  }
}

/// A hand with no path shows no swipe: it only warns and stays hidden.
void checkTutorialHands(const SceneUnderCheck& scene, Findings& out) {
  for (const auto* hand : scene.all<Reusable::Tutorial::TutorialHandSwipeAB>()) {
    const std::string at = hand->object().path();
    if (hand->waypoints.empty()) {
      out.add(scene.file, at, "TutorialHandSwipeAB.waypoints", "empty: the hand never shows the swipe",
              "at least one waypoint, the path of the swipe");
      continue;
    }
    // Goes through the whole list, so each unset waypoint gets its own finding with its index.
    for (std::size_t i = 0; i < hand->waypoints.size(); ++i)
      if (!hand->waypoints[i])
        out.add(scene.file, at, "TutorialHandSwipeAB.waypoints[" + std::to_string(i) + "]", "not set",
                "a scene object on the path of the swipe");
  }
}

}  // namespace

void checkStructure(const SceneUnderCheck& scene, Findings& out) {
  checkSingletons(scene, out);
  checkLoader(scene, out);
  checkTutorialHands(scene, out);
}

// Adds exactly one finding when it returns null and none otherwise, so a caller need not report
// the absence again.
GameManager* findRunController(const SceneUnderCheck& scene, Findings& out) {
  const std::string expected = "an active scene object named \"GameManager\" with a GameManager component";
  // The engine is reached through the first object, so a scene without objects has nothing to
  // search and ends up as "no such object".
  platform::SceneObject* o =
      scene.objects.empty() ? nullptr : scene.objects.front()->engine().find("GameManager");
  if (!o) {
    // This second lookup only chooses the wording: an inactive controller is still refused, but
    // the message tells it apart from an absent one.
    const bool inactive =
        !scene.objects.empty() && scene.objects.front()->engine().findIncludingInactive("GameManager");
    out.add(scene.file, "GameManager", "", inactive ? "inactive" : "no such object", expected);
    return nullptr;
  }
  GameManager* gm = o->getComponent<GameManager>();
  if (!gm) out.add(scene.file, o->path(), "", "has no GameManager component", expected);
  return gm;
}

}  // namespace app::validate
