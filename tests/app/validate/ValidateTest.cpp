// `skillet-sprint validate` on a small good content folder and on copies of it with one rule broken
// each: the exit code and the exact finding lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Validate.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Source of every ContentCopy. Nothing here writes to it: edits and removals go to the copy, so
// one case cannot spoil the fixture for the next.
const std::string kGood = std::string(SKILLET_TEST_FIXTURES) + "/app/validate/fixtures/good";

/// A copy of the good fixture in a scratch folder, edited file by file and written back before a run.
class ContentCopy {
 public:
  // The folder name joins the process id and the case name, as in skillet-validate-1234-NoPanHeat,
  // so test processes running side by side do not share a folder. Two live copies in one process
  // need different names.
  explicit ContentCopy(const std::string& name)
      : root_(fs::temp_directory_path() / ("skillet-validate-" + std::to_string(::getpid()) + "-" + name)) {
    // An earlier process with the same id may have left a folder here, and fs::copy without an
    // overwrite option reports an error for files that already exist. The recursive option brings
    // the subfolders scenes, records and templates along.
    fs::remove_all(root_);
    fs::copy(kGood, root_, fs::copy_options::recursive);
  }
  ~ContentCopy() {
    // The overload with an error code keeps a failed removal from throwing. An exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Two objects with the same root_ would each delete the folder, the first one while the other
  // still needs it.
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  /// The parsed file, loaded once and written back by run().
  json& file(const std::string& rel) {
    // Later calls for the same path return the same document, so edits add up. The reference stays
    // good while other files are loaded, because std::map does not move its elements. Nothing
    // reaches the disk until run().
    auto it = docs_.find(rel);
    if (it != docs_.end()) return it->second;
    std::ifstream in(root_ / rel);
    // A file that cannot be opened or parsed makes json::parse throw. The right side of the
    // assignment is evaluated first, so no empty entry stays in docs_ to be written out later.
    return docs_[rel] = json::parse(in);
  }
  // Takes effect on disk at once, unlike edits made through file(). A file that was also loaded
  // through file() would be written again by run(), so remove only files that were not loaded.
  void remove(const std::string& rel) { fs::remove(root_ / rel); }

  /// Runs the validator; returns the exit code and fills `lines`.
  int run(std::vector<std::string>& lines) {
    // Only documents asked for through file() are rewritten; the rest stay as copied. Each
    // temporary stream closes at the end of its statement, so the files are complete before the
    // validator reads them.
    for (auto& [rel, doc] : docs_) std::ofstream(root_ / rel) << doc.dump(1);
    app::Options o;
    o.command = app::Command::Validate;
    o.contentDir = root_.string();
    std::ostringstream out;
    const int code = app::validateContent(o, out);
    std::istringstream in(out.str());
    // Text ending in a newline gives no extra empty line, and empty output gives no lines at all.
    // Lines are appended, so the caller passes an empty vector.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return code;
  }

 private:
  fs::path root_;
  std::map<std::string, json> docs_;
};

/// The object at a path of names ("Layouts/Layout0/Deposit1") in a scene file, or under a template's root.
json& object(json& doc, const std::string& path) {
  // A scene starts with its "objects" list, so the first name is looked up there. A template has
  // no such list: its root is the starting point and the first name is looked up among the root's
  // children, so the root's own name is left out of the path. A scene path needs at least one
  // name.
  json* list = doc.contains("objects") ? &doc["objects"] : nullptr;
  json* at = list ? nullptr : &doc;
  std::stringstream parts(path);
  for (std::string name; std::getline(parts, name, '/');) {
    // For "Layouts/Layout0/Deposit1" the first name uses "objects", and each later one opens the
    // children of the object just found. An object without children gives an empty search and ends
    // in the exception below.
    if (!list) list = &(*at)["children"];
    json* next = nullptr;
    // The loop runs on after a match, so among siblings with the same name the last one is taken.
    // An object without a name counts as "Object". The pointer is good only until the list holding
    // it grows or shrinks, which also holds for the reference returned.
    for (json& o : *list)
      if (o.value("name", std::string("Object")) == name) next = &o;
    if (!next) throw std::runtime_error("fixture has no object " + path);
    at = next;
    list = nullptr;
  }
  return *at;
}

/// The fields of the first component of `type` on an object.
json& fields(json& obj, const std::string& type) {
  // A component written without "fields" gets a null entry here, which becomes an object as soon
  // as a case assigns a field in it. A missing component throws, so a case cannot edit nothing by
  // mistake.
  for (json& c : obj["components"])
    if (c["type"] == type) return c["fields"];
  throw std::runtime_error("fixture object has no component " + type);
}

/// Removes the first component of `type` from an object.
void removeComponent(json& obj, const std::string& type) {
  // Unlike fields(), this does not throw when the type is absent. The content then stays unbroken
  // and the case fails on its exit code instead.
  json& list = obj["components"];
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]["type"] == type) return list.erase(i);
}

/// Moves the top-level object `name` of a scene to position `to` (after the removal).
void moveObject(json& scene, const std::string& name, std::size_t to) {
  // The object is copied before the erase, which would destroy it. Because `to` counts in the
  // shortened list, it is also the final index: moving A to 2 in A, B, C, D leaves B, C, D and
  // then gives B, C, A, D. It may be at most the length of the shortened list.
  json& list = scene["objects"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].value("name", "") != name) continue;
    json o = list[i];
    list.erase(i);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), o);
    return;
  }
  throw std::runtime_error("fixture has no top-level object " + name);
}

/// Adds an override to the instance of the finish area template in Layout1.
void overrideSecondFinishArea(ContentCopy& c, json override) {
  // An override changes this one instance, so the findings name Layout1 alone. Editing
  // templates/FinishArea.json instead reaches the instances in both layouts and gives each finding
  // twice.
  object(c.file("scenes/Level1.json"), "Layouts/Layout1/FinishArea")["overrides"].push_back(
      std::move(override));
}

// These strings are parts of the expected findings, compared character by character, so a change
// of wording in the validator has to be repeated here. They stand above brokenCases(), which
// builds its table from them.
const std::string kLevel = "scenes/Level1.json";
const std::string kOrder =
    "in the start-up order GameFlowActions, SaveSystem, AnalyticsManager, "
    "Haptic/GameConfigBehaviour/TestActions/SettingsManager/TouchControl, LevelManager, LevelCanvasManager, "
    "LevelLoader";
// The range and the count follow the fixture's mealProgressionInfoList; a third meal kind there
// would make this "0..2" and "3 entries".
const std::string kKinds = "meal kinds 0..1 (GameManager.mealProgressionInfoList has 2 entries)";

// One broken rule. The name serves both as the end of the test's name and as part of the scratch
// folder's name, so it must be unique and made of letters and digits. The expected lines stand in
// the order the validator prints them.
struct BrokenCase {
  const char* name;
  std::function<void(ContentCopy&)> edit;
  std::vector<std::string> expected;
};

// The table is built on the first call and lives until the program ends, so the reference returned
// stays good.
const std::vector<BrokenCase>& brokenCases() {
  static const std::vector<BrokenCase> cases = {
      // ---- structure ----
      {"NoGameManagerObject",
       [](ContentCopy& c) { object(c.file(kLevel), "GameManager")["name"] = "Controller"; },
       {kLevel + ": GameManager: no such object (expected an active scene object named \"GameManager\" with "
                 "a GameManager component)"}},
      {"GameManagerObjectWithoutComponent",
       [](ContentCopy& c) {
         // The GameManager component still exists, now on "Controller", yet the finding is about
         // the new bare object: the validator goes by the object's name. The `scene` reference
         // outlives the push_back because it is the whole document, not an element of the list
         // that grows.
         json& scene = c.file(kLevel);
         object(scene, "GameManager")["name"] = "Controller";
         scene["objects"].push_back({{"name", "GameManager"}});
       },
       {kLevel + ": GameManager: has no GameManager component (expected an active scene object named "
                 "\"GameManager\" with a GameManager component)"}},
      {"MissingSingleton",
       [](ContentCopy& c) { removeComponent(object(c.file(kLevel), "Singletons"), "TouchControl"); },
       {kLevel + ": TouchControl: missing (expected one in every level scene, " + kOrder + ")"}},
      {"SecondSingleton",
       [](ContentCopy& c) {
         // The finding lands on LevelManager and calls the one on Singletons the first, so the
         // later of the two in creation order is the one reported.
         object(c.file(kLevel), "LevelManager")["components"].push_back({{"type", "Haptic"}});
       },
       {kLevel + ": LevelManager: Haptic: a second Haptic (the first is on Singletons) (expected one Haptic "
                 "per scene)"}},
      {"SingletonOutOfOrder",
       [](ContentCopy& c) { moveObject(c.file(kLevel), "SaveSystem", 2); },
       {kLevel + ": SaveSystem: SaveSystem: created after AnalyticsManager (on AnalyticsManager) (expected " +
        kOrder + ")"}},
      {"HubNotFirst",
       [](ContentCopy& c) { moveObject(c.file(kLevel), "GameFlowActions", 6); },
       {kLevel + ": GameFlowActions: GameFlowActions: created after LevelLoader (on LevelLoader) (expected " +
        kOrder + ")"}},
      {"LevelSceneLoaderLoads",
       [](ContentCopy& c) {
         fields(object(c.file(kLevel), "LevelLoader"), "LevelLoader")["preventLoadOnAwake"] = false;
       },
       {kLevel + ": LevelLoader: LevelLoader.preventLoadOnAwake: false: the level scene would load another "
                 "level as soon as it is "
                 "created (expected true in every level scene)"}},
      {"FirstSceneNeverLoads",
       [](ContentCopy& c) {
         // The rule is reversed for the first scene of the build list: there the flag must be
         // false, while the level scene in the case above needs true.
         fields(object(c.file("scenes/Loader.json"), "LevelLoader"), "LevelLoader")["preventLoadOnAwake"] =
             true;
       },
       {"scenes/Loader.json: LevelLoader: LevelLoader.preventLoadOnAwake: true: the first scene would never "
        "load a level "
        "(expected false in the first scene of the build list)"}},
      {"FlagsAndNamesDiffer",
       [](ContentCopy& c) {
         // The first flag stays true, so only the lengths disagree (2 flags, 1 name) and the rule
         // about having an active scene is still met.
         c.file("records/SceneActive.json")["fields"]["items"] = {true, false};
       },
       {"records/SceneActive.json: BooleanList.items: 2 flags for the 1 scene name of "
        "records/SceneNames.json (expected one flag "
        "per scene name)"}},
      {"NoActiveScene",
       [](ContentCopy& c) { c.file("records/SceneActive.json")["fields"]["items"] = {false}; },
       {"records/SceneActive.json: BooleanList.items: no scene is active (expected at least one true flag)"}},
      {"TutorialHandWithoutWaypoints",
       [](ContentCopy& c) {
         // json::array() is spelled out because an empty pair of braces would give null, not an
         // empty list.
         fields(object(c.file(kLevel), "TutorialHand"), "TutorialHandSwipeAB")["waypoints"] = json::array();
       },
       {kLevel + ": TutorialHand: TutorialHandSwipeAB.waypoints: empty: the hand never shows the swipe "
                 "(expected at least one "
                 "waypoint, the path of the swipe)"}},
      {"TutorialHandWaypointNotSet",
       [](ContentCopy& c) {
         // The braces make a list of two: an object holding a reference, then null. Only the null
         // is reported, with its zero-based index 1.
         fields(object(c.file(kLevel), "TutorialHand"), "TutorialHandSwipeAB")["waypoints"] = {{{"ref", 400}},
                                                                                               nullptr};
       },
       {kLevel + ": TutorialHand: TutorialHandSwipeAB.waypoints[1]: not set (expected a scene object on the "
                 "path of the swipe)"}},
      {"SceneNameNotBuilt",
       [](ContentCopy& c) {
         // Names and flags grow together. With a second name alone, the rule of one flag per name
         // would add its own finding.
         c.file("records/SceneNames.json")["fields"]["items"] = {"Level1", "Level9"};
         c.file("records/SceneActive.json")["fields"]["items"] = {true, true};
       },
       {"records/SceneNames.json: StringList.items[1]: scene 'Level9' is not in the build list (expected a "
        "scene of scenes.json)"}},

      // ---- level choice ----
      {"NoLayoutForLevelIndex",
       [](ContentCopy& c) {
         // The list keeps one layout, at index 0, so the level record with levelIndex 1 points
         // past its end. Three pairs of braces make a list of one object; two pairs would make the
         // object itself.
         fields(object(c.file(kLevel), "GameManager"), "GameManager")["levelList"] = {{{"ref", 100}}};
       },
       {kLevel + ": GameManager: GameManager.levelList: no layout for levelIndex 1 of records/Layout1.json "
                 "(levelList has 1 entry) "
                 "(expected a layout for every levelIndex of LevelManager.allLevels and repeatLevels)"}},
      {"NoRepeatLevels",
       [](ContentCopy& c) {
         fields(object(c.file(kLevel), "LevelManager"), "LevelManager")["repeatLevels"] = json::array();
       },
       {kLevel + ": LevelManager: LevelManager.repeatLevels: empty (expected at least one level record to "
                 "cycle once allLevels has "
                 "been played through)"}},
      {"LayoutWithoutLevelScript",
       [](ContentCopy& c) { removeComponent(object(c.file(kLevel), "Layouts/Layout1"), "LevelScript"); },
       {kLevel + ": Layouts/Layout1: LevelScript: missing (expected a LevelScript on every layout of "
                 "GameManager.levelList, naming "
                 "its finish area)"}},
      {"FinishAreaWithoutFinalAreaScript",
       [](ContentCopy& c) {
         // Id 110 is Deposit1, an object that exists. The reference therefore resolves, and what
         // the finding reports is the component lacking on its target.
         fields(object(c.file(kLevel), "Layouts/Layout0"), "LevelScript")["finishArea"] = {{"ref", 110}};
       },
       {kLevel + ": Layouts/Layout0: LevelScript.finishArea: Layouts/Layout0/Deposit1 has no FinalAreaScript "
                 "(expected the "
                 "layout's finish area, with a FinalAreaScript)"}},

      // ---- meals ----
      {"PanWithoutTemplate",
       [](ContentCopy& c) {
         // The position in rawMealList is the meal kind, so dropping entry 1 takes away the
         // pancake. Only the left pan's list is edited, hence one finding.
         fields(object(c.file(kLevel), "Player/PanLeft"), "PanScript")["rawMealList"].erase(1);
       },
       {kLevel +
        ": Player/PanLeft: PanScript.rawMealList: no template for meal kind 1 (pancake) (expected a template "
        "for each of " +
        kKinds + ")"}},
      {"TemplatesUnderTwoParents",
       [](ContentCopy& c) {
         // Entry 3 is the PancakeLeft template, so this index depends on the order of the children
         // in the fixture. It is copied before the erase and then added under Player. The finding
         // compares its parent with that of SteakRight, which has stayed in place.
         json& templates = object(c.file(kLevel), "Player/MealTemplates")["children"];
         json moved = templates[3];
         templates.erase(3);
         object(c.file(kLevel), "Player")["children"].push_back(moved);
       },
       {kLevel +
        ": Player/PanLeft: PanScript.rawMealList[1]: Player/PancakeLeft is under Player (expected the parent "
        "Player/MealTemplates of Player/MealTemplates/SteakRight, shared by both pans' templates)"}},
      {"RightPanOnTheLeft",
       [](ContentCopy& c) {
         // Which pan is the right one is judged by where it stands in the world, not by its name
         // or by the field that refers to it.
         object(c.file(kLevel), "Player/PanRight")["position"] = {-0.5, 0, 0};
       },
       {kLevel + ": GameManager: GameManager.panRight: Player/PanRight stands at world X -0.5 (expected the "
                 "right pan at positive "
                 "world X)"}},
      {"DepositAreaWithoutPose",
       [](ContentCopy& c) {
         // This deposit area belongs to one layout, so one finding follows. The next case edits
         // the shared template and gets one for each layout, Layout0 first.
         fields(object(c.file(kLevel), "Layouts/Layout0/Deposit2"), "DepositAreaScript")["mealRefList"].erase(
             1);
       },
       {kLevel +
        ": Layouts/Layout0/Deposit2: DepositAreaScript.mealRefList: no pose marker for meal kind 1 (pancake) "
        "(expected a "
        "marker for each of " +
        kKinds + ")"}},
      {"DinerPlateWithoutAnchor",
       [](ContentCopy& c) {
         object(c.file("templates/FinishArea.json"), "DinerPlateLeft")["children"].erase(1);
       },
       {kLevel +
            ": Layouts/Layout0/FinishArea: FinalAreaScript.plateLeft: "
            "Layouts/Layout0/FinishArea/DinerPlateLeft has no anchor "
            "for meal kind 1 (pancake) (expected one child anchor for each of " +
            kKinds + ")",
        kLevel +
            ": Layouts/Layout1/FinishArea: FinalAreaScript.plateLeft: "
            "Layouts/Layout1/FinishArea/DinerPlateLeft has no anchor "
            "for meal kind 1 (pancake) (expected one child anchor for each of " +
            kKinds + ")"}},
      {"DepositPlateWithChild",
       [](ContentCopy& c) {
         object(c.file(kLevel), "Layouts/Layout0/Deposit1/Plate")["children"] = {{{"name", "Garnish"}}};
       },
       {kLevel + ": Layouts/Layout0/Deposit1: DepositAreaScript.plate: Layouts/Layout0/Deposit1/Plate has 1 "
                 "child (expected a "
                 "plate with no children (the meal becomes its child 0))"}},

      // ---- track order ----
      {"NoNewMealBetweenDeposits",
       [](ContentCopy& c) {
         // The deposits stand at Z 20 and Z 40. Moved to Z 50, this object is past both, and
         // nothing is left between them to refill the pans.
         object(c.file(kLevel), "Layouts/Layout0/NewMeal1")["position"] = {0, 0, 50};
       },
       {kLevel + ": Layouts/Layout0/Deposit2: tag \"DepositArea\": at Z 40, with no DepositNewMeal since the "
                 "DepositArea "
                 "Layouts/Layout0/Deposit1 at Z 20 (expected a DepositNewMeal between two deposit areas)"}},
      {"NewMealWhileMealInPans",
       [](ContentCopy& c) {
         // The new object is last in the list of children but first on the track, at Z 5 before
         // the deposit at Z 20. The finding shows that the order checked is the one along Z, not
         // the order in the file.
         object(c.file(kLevel), "Layouts/Layout0")["children"].push_back(
             {{"name", "EarlyMeal"}, {"tag", "DepositNewMeal"}, {"position", {0, 0, 5}}});
       },
       {kLevel + ": Layouts/Layout0/EarlyMeal: tag \"DepositNewMeal\": at Z 5, while a meal is still in the "
                 "pans (before the first "
                 "DepositArea) (expected one DepositNewMeal after each DepositArea)"}},
      {"NoDepositBeforeFinish",
       [](ContentCopy& c) {
         // The DepositNewMeal objects go as well: left behind without a deposit before them, they
         // would raise the finding of the case above.
         json& kids = object(c.file(kLevel), "Layouts/Layout0")["children"];
         // Running from the end keeps the indices still to visit valid after an erase. The test
         // comes before the decrement, so a list of 3 is visited as 2, 1, 0 and an empty list not
         // at all.
         for (std::size_t i = kids.size(); i-- > 0;)
           if (kids[i].value("tag", "") == "DepositArea" || kids[i].value("tag", "") == "DepositNewMeal")
             kids.erase(i);
       },
       {kLevel + ": Layouts/Layout0/Finish: tag \"Finish\": no DepositArea before it (expected at least one "
                 "DepositArea "
                 "before the Finish)"}},
      {"FinishBeforeLastDeposit",
       [](ContentCopy& c) {
         // Z 35 is past the first deposit at Z 20 but short of the second at Z 40, so the finding
         // names the second.
         object(c.file(kLevel), "Layouts/Layout0/Finish")["position"] = {0, 0, 35};
       },
       {kLevel + ": Layouts/Layout0/Finish: tag \"Finish\": at Z 35, not after the DepositArea "
                 "Layouts/Layout0/Deposit2 at Z 40 "
                 "(expected the Finish after every DepositArea and DepositNewMeal)"}},
      {"StacksServedBeforePlates",
       [](ContentCopy& c) {
         // Positions in an override are local: 12 here comes out as Z 52 in the world, which is 2
         // past the stack service at Z 50.
         overrideSecondFinishArea(c, {{"path", "PlatedService"}, {"position", {0, 0, 12}}});
       },
       {kLevel +
        ": Layouts/Layout1/FinishArea/PlatedService: tag \"FinalDepositedService\": at Z 52, not before the "
        "FinalServiceArea Layouts/Layout1/FinishArea/StackService at Z 50 (expected the plated meals served "
        "(FinalDepositedService) before the stacks (FinalServiceArea))"}},
      {"DoorTooHot",
       [](ContentCopy& c) {
         fields(object(c.file(kLevel), "Layouts/Layout0/HotDoor"), "DoorScript")["heatValue"] = 150;
       },
       {kLevel + ": Layouts/Layout0/HotDoor: DoorScript.heatValue: 150 (expected -100..100, on the "
                 "cooking-value scale)"}},
      // The limits themselves pass: only the door half a unit beyond one is reported.
      {"DoorJustTooHot",
       [](ContentCopy& c) {
         // The cold door sits exactly on its limit and must not be reported. Halves are exact in
         // binary, so 100.5 prints without rounding in the expected line.
         fields(object(c.file(kLevel), "Layouts/Layout0/HotDoor"), "DoorScript")["heatValue"] = 100.5;
         fields(object(c.file(kLevel), "Layouts/Layout0/ColdDoor"), "DoorScript")["heatValue"] = -100;
       },
       {kLevel + ": Layouts/Layout0/HotDoor: DoorScript.heatValue: 100.5 (expected -100..100, on the "
                 "cooking-value scale)"}},
      {"DoorJustTooCold",
       [](ContentCopy& c) {
         // The mirror of the case above: 100 passes on the hot side, and -100.5 is reported on the
         // cold one.
         fields(object(c.file(kLevel), "Layouts/Layout0/HotDoor"), "DoorScript")["heatValue"] = 100;
         fields(object(c.file(kLevel), "Layouts/Layout0/ColdDoor"), "DoorScript")["heatValue"] = -100.5;
       },
       {kLevel + ": Layouts/Layout0/ColdDoor: DoorScript.heatValue: -100.5 (expected -100..100, on the "
                 "cooking-value scale)"}},

      // ---- final area ----
      {"OneGradientColour",
       [](ContentCopy& c) {
         // An override without a path applies to the instance's root object. It lists only the
         // field to change and the others keep the template's values; otherwise fields such as
         // moneyPrefab would be reported too.
         overrideSecondFinishArea(
             c, {{"components",
                  {{{"type", "FinalAreaScript"}, {"fields", {{"GradientColors", {"#FFFFFF"}}}}}}}});
       },
       {kLevel + ": Layouts/Layout1/FinishArea: FinalAreaScript.GradientColors: 1 colour (expected at least "
                 "two gradient stops)"}},
      {"NoChefLevelColour",
       [](ContentCopy& c) {
         // The fixture's board has one chef-level row, so an empty list is one colour short.
         overrideSecondFinishArea(
             c, {{"components",
                  {{{"type", "FinalAreaScript"}, {"fields", {{"ChefLevelColors", json::array()}}}}}}});
       },
       {kLevel + ": Layouts/Layout1/FinishArea: FinalAreaScript.ChefLevelColors: 0 colours for 1 chef-level "
                 "row (expected one "
                 "colour per chef-level row of scoreListWithLevels)"}},
      {"RowWithoutScoreScript",
       [](ContentCopy& c) {
         // Edited in the template, so the same row is reported for both layouts. Indices into
         // scoreList start at 0, which makes Board/Row1 entry 1.
         removeComponent(object(c.file("templates/FinishArea.json"), "Board/Row1"), "FinalScoreScript");
       },
       {kLevel + ": Layouts/Layout0/FinishArea: FinalAreaScript.scoreList[1]: "
                 "Layouts/Layout0/FinishArea/Board/Row1 has no "
                 "FinalScoreScript (expected a board row with a FinalScoreScript)",
        kLevel + ": Layouts/Layout1/FinishArea: FinalAreaScript.scoreList[1]: "
                 "Layouts/Layout1/FinishArea/Board/Row1 has no "
                 "FinalScoreScript (expected a board row with a FinalScoreScript)"}},
      {"RowNotTagged",
       [](ContentCopy& c) {
         overrideSecondFinishArea(c, {{"path", "Board/Row1"}, {"tag", "Untagged"}});
       },
       {kLevel + ": Layouts/Layout1/FinishArea: FinalAreaScript.scoreList[1]: "
                 "Layouts/Layout1/FinishArea/Board/Row1 is tagged "
                 "\"Untagged\" (expected the tag \"FinalScore\" that the money stack's ray looks for)"}},
      {"RowWithoutCollider",
       [](ContentCopy& c) {
         // The collider is switched off, not removed: one that is present but disabled does not
         // satisfy the rule. ChefRow is entry 2 of scoreListWithLevels although the board counts
         // one chef-level row, so the index is a place in that list and not a number among the
         // chef rows.
         overrideSecondFinishArea(
             c, {{"path", "Board/ChefRow"}, {"components", {{{"type", "BoxCollider"}, {"enabled", false}}}}});
       },
       {kLevel + ": Layouts/Layout1/FinishArea: FinalAreaScript.scoreListWithLevels[2]: "
                 "Layouts/Layout1/FinishArea/Board/ChefRow has "
                 "no enabled collider (expected a collider for the money stack's ray to hit)"}},
      {"RowOutOfTheRaysReach",
       [](ContentCopy& c) {
         // Moved to local Z 5, the row's collider begins at Z 66.5. That is 6.5 units from the
         // money stack at Z 60, beyond the 4 units allowed. In X the span -3..3 still covers the
         // stack's column at 0, so distance alone breaks the rule.
         overrideSecondFinishArea(c, {{"path", "Board/Row2"}, {"position", {0, 0, 5}}});
       },
       {kLevel + ": Layouts/Layout1/FinishArea: FinalAreaScript.scoreList[2]: "
                 "Layouts/Layout1/FinishArea/Board/Row2's collider spans "
                 "X -3..3, Z 66.5..67.5; the money stack stands at X 0, Z 60 (expected a collider within 4 "
                 "units along +Z of the "
                 "money stack's column)"}},
      {"NoMoneyPrefab",
       [](ContentCopy& c) {
         overrideSecondFinishArea(
             c, {{"components", {{{"type", "FinalAreaScript"}, {"fields", {{"moneyPrefab", nullptr}}}}}}});
       },
       {kLevel + ": Layouts/Layout1/FinishArea: FinalAreaScript.moneyPrefab: not set (expected the money "
                 "piece that stands at the "
                 "foot of the money stack)"}},
      {"BoardsOfDifferentSizes",
       [](ContentCopy& c) {
         // Reference 290 with a path names an object inside Layout1's finish area. This board
         // keeps rows 0 and 1 while Layout0 has three, so a high score stored as row 2 there would
         // have no row here.
         overrideSecondFinishArea(
             c,
             {{"components",
               {{{"type", "FinalAreaScript"},
                 {"fields",
                  {{"scoreList",
                    {{{"ref", 290}, {"path", "Board/Row0"}}, {{"ref", 290}, {"path", "Board/Row1"}}}}}}}}}});
       },
       {kLevel +
        ": Layouts/Layout1/FinishArea: FinalAreaScript.scoreList: 2 score rows, but the stored high score "
        "can name row 2 "
        "of " +
        kLevel + ": Layouts/Layout0/FinishArea (expected 3 score rows on every board, as the largest has)"}},

      // A board made of copies of authored rows: each run names an inactive row and one copy or more.
      {"BoardRunsWithoutAnInactiveRow",
       [](ContentCopy& c) {
         // Two runs give three findings, in list order and with the row before the count. The
         // first run lacks its row but has a valid count of 2; the second names an active row and
         // also asks for 0 copies.
         overrideSecondFinishArea(
             c, {{"components",
                  {{{"type", "FinalAreaScript"},
                    {"fields",
                     {{"boardRows",
                       {{{"row", nullptr}, {"count", 2}},
                        {{"row", {{"ref", 290}, {"path", "Board/Row1"}}}, {"count", 0}}}}}}}}}});
       },
       {kLevel +
            ": Layouts/Layout1/FinishArea: FinalAreaScript.boardRows[0].row: not set (expected the authored "
            "board row its copies are made of)",
        kLevel + ": Layouts/Layout1/FinishArea: FinalAreaScript.boardRows[1].row: "
                 "Layouts/Layout1/FinishArea/Board/Row1 is active (expected an inactive row, only copied "
                 "(active, it would stand on the board as a row of its own))",
        kLevel + ": Layouts/Layout1/FinishArea: FinalAreaScript.boardRows[1].count: 0 (expected one copy of "
                 "the row or more)"}},

      // ---- configuration ----
      {"NoPanHeat",
       [](ContentCopy& c) { c.file("records/GameConfig.json")["fields"]["panMaxHeat"] = 0; },
       {"records/GameConfig.json: GameConfig.panMaxHeat: 0 (expected more than 0)"}},
      {"NegativeMealScale",
       [](ContentCopy& c) { c.file("records/GameConfig.json")["fields"]["mealMaxValue"] = -1; },
       {"records/GameConfig.json: GameConfig.mealMaxValue: -1 (expected more than 0)"}},
      {"SmokeBandsOverlap",
       [](ContentCopy& c) { c.file("records/GameConfig.json")["fields"]["graySmokeStartHeat"] = 30; },
       {"records/GameConfig.json: GameConfig.graySmokeStartHeat: 30 is below whiteSmokeStopHeat 40 (expected "
        "the smoke bands in "
        "ascending order: white, gray, black, each from start to stop)"}},
      {"CookedBandBackwards",
       [](ContentCopy& c) {
         // The two numbers are read as x and y. Here the band itself runs backwards, 30 down to
         // 20, whereas the case above sets one smoke band against the next.
         c.file("records/GameConfig.json")["fields"]["cookedMealHeatRange"] = {30, 20};
       },
       {"records/GameConfig.json: GameConfig.cookedMealHeatRange.y: 20 is below cookedMealHeatRange.x 30 "
        "(expected the doneness "
        "bands in ascending order: raw, cooked, burnt, each from low to high)"}},
      {"BackgroundNeverChanges",
       [](ContentCopy& c) {
         fields(object(c.file(kLevel), "Background"), "BackgroundColorChange")["levelCountToChangeColor"] = 0;
       },
       {kLevel + ": Background: BackgroundColorChange.levelCountToChangeColor: 0 (expected at least 1 level "
                 "per background material)"}},
      {"NoLevelColours",
       [](ContentCopy& c) { c.file("records/LevelColors.json")["fields"]["items"] = json::array(); },
       {"records/LevelColors.json: ColorList.items: empty (expected at least one colour)"}},

      // ---- sounds (the fixture has no sound files) ----
      {"UnknownSound",
       [](ContentCopy& c) {
         // Appended at the end of the scene, the new object leaves the start-up order of the
         // others as it was, so the sound name is the only thing to report.
         c.file(kLevel)["objects"].push_back(
             {{"name", "Whistle"},
              {"components", {{{"type", "Button"}, {"fields", {{"clickSound", "whistle"}}}}}}});
       },
       {kLevel + ": Whistle: Button.clickSound: no sound named \"whistle\" (expected a file "
                 "sounds/whistle.wav of the content "
                 "(tools/gen_sounds.py))"}},
      {"UnknownMusicLoop",
       [](ContentCopy& c) {
         c.file(kLevel)["objects"].push_back(
             {{"name", "Music"},
              {"components", {{{"type", "LevelMusic"}, {"fields", {{"runMusic", "opera"}}}}}}});
       },
       {kLevel + ": Music: LevelMusic.runMusic: no music loop named \"opera\" (expected a file "
                 "music/opera.wav of the content "
                 "(tools/gen_sounds.py))"}},
      {"UnknownResultsLoop",
       [](ContentCopy& c) {
         // The loop goes by object name and component type and does not throw when nothing
         // matches. Should the fixture rename either, this case would fail on its exit code, with
         // no message about a missing object.
         for (json& o : c.file(kLevel)["objects"])
           if (o.value("name", "") == "LevelCanvas")
             for (json& comp : o["components"])
               if (comp["type"] == "LevelCanvasManager") comp["fields"]["resultMusic"] = "opera";
       },
       {kLevel +
        ": LevelCanvas: LevelCanvasManager.resultMusic: no music loop named \"opera\" (expected a file "
        "music/opera.wav of the content "
        "(tools/gen_sounds.py))"}},
  };
  return cases;
}

// Each BrokenCase runs as a test of its own with a fresh copy of the content, so edits do not
// carry over from one case to another.
class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, ReportsExactlyThatRule) {
  const BrokenCase& c = GetParam();
  ContentCopy content(c.name);
  c.edit(content);
  std::vector<std::string> lines;
  // run() fills `lines` here, so this check has to come before the next one. As an EXPECT it lets
  // the comparison below run even when the exit code is wrong, which shows the findings in the
  // failure report.
  EXPECT_EQ(content.run(lines), 1);
  // Comparing the whole list makes a missing finding, an extra one or a different order fail, so
  // an edit must not break a second rule by accident.
  EXPECT_EQ(lines, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Validate, BrokenContent, ::testing::ValuesIn(brokenCases()),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                           // Without this function the tests would be numbered. With it a single
                           // case can be picked by name, as
                           // Validate/BrokenContent.ReportsExactlyThatRule/NoPanHeat.
                           return std::string(info.param.name);
                         });

// The broken cases rest on this one: a finding in the unedited fixture would show up in their
// lists as well. When many of them fail together, look here first.
TEST(Validate, GoodContentIsClean) {
  ContentCopy content("Good");
  std::vector<std::string> lines;
  EXPECT_EQ(content.run(lines), 0);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST(Validate, SceneTheContentSystemRefusesIsReportedWithItsLoadError) {
  ContentCopy content("Refused");
  // The misspelled field is added beside the correct one, which keeps its value. The scene fails
  // to load, and the load error is the one line reported.
  fields(object(content.file(kLevel), "GameManager"), "GameManager")["panRihgt"] = {{"ref", 11}};
  std::vector<std::string> lines;
  EXPECT_EQ(content.run(lines), 1);
  // Stops the test here if the count is wrong, so that lines[0] below exists.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], kLevel + ": GameManager: GameManager.panRihgt: unknown field of GameManager");
}

TEST(Validate, UnreadableBuildListExitsWith2) {
  ContentCopy content("NoBuildList");
  // scenes.json was not loaded through file(), so run() does not write it back.
  content.remove("scenes.json");
  std::vector<std::string> lines;
  // Exit code 2 sets content that cannot be checked at all apart from code 1, which the tests
  // above expect for findings.
  EXPECT_EQ(content.run(lines), 2);
  ASSERT_FALSE(lines.empty());
  // Only part of the last line is compared, so the text around it and any lines before it may
  // vary.
  EXPECT_NE(lines.back().find("the build list scenes.json cannot be read"), std::string::npos)
      << lines.back();
}

}  // namespace
