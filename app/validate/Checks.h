#pragma once
// The content contract that the game relies on, checked on a scene built into its own engine with no
// step run (no awake, no start): every value read here is the one the scene file gives.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "app/validate/Findings.h"
#include "platform/core/SceneObject.h"

class GameManager;

namespace app::validate {

/// One scene of the build list, built and not run.
struct SceneUnderCheck {
  std::string name;
  std::string file;  ///< "scenes/NAME.json"
  int buildIndex = -1;
  /// Every object of the scene in creation order (components are created in this order too).
  std::vector<platform::SceneObject*> objects;
  const std::vector<std::string>* buildList = nullptr;

  /// The application's first scene, whose LevelLoader loads the level at once.
  bool isLoader() const { return buildIndex == 0; }

  /// Every component of type T (subtypes too), in creation order, inactive objects included.
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (platform::SceneObject* o : objects)
      for (std::size_t i = 0; i < o->componentCount(); ++i)
        if (auto* t = dynamic_cast<T*>(o->componentAt(i))) out.push_back(t);
    return out;
  }
};

/// One finish area's score board, kept once the scene's engine is gone: the stored high score is
/// shared by every level, so it may name any row of the largest board.
struct BoardFact {
  std::string file;
  std::string path;  ///< object path of the FinalAreaScript
  int rows = 0;      ///< length of scoreList
};

/// Names of the content's sounds (sounds/*.wav) and music loops (music/*.wav), without ".wav".
struct SoundNames {
  std::set<std::string> sounds, music;
};

/// What the checks of single scenes hand to the checks across scenes.
struct ContentFacts {
  std::vector<BoardFact> boards;
};

// ---- checks (one source file each) ----

/// Framework singletons and their start-up order, the LevelLoader of every scene, its scene lists, the
/// waypoints of every tutorial hand.
void checkStructure(const SceneUnderCheck& scene, Findings& out);
/// Level scenes: the run controller on the object named "GameManager"; nullptr (with a finding) when absent.
GameManager* findRunController(const SceneUnderCheck& scene, Findings& out);
/// Layouts for every reachable level index, each with a LevelScript naming a finish area.
void checkLevelChoice(const SceneUnderCheck& scene, const GameManager& gm, Findings& out);
/// Templates, pose markers and plate anchors for every reachable meal kind; pan sides; empty plates.
void checkMeals(const SceneUnderCheck& scene, const GameManager& gm, Findings& out);
/// Trigger order along Z in every layout; door values.
void checkTrack(const SceneUnderCheck& scene, const GameManager& gm, Findings& out);
/// Score board of every finish area: colours, rows, rows in front of the money stack.
void checkFinalAreas(const SceneUnderCheck& scene, Findings& out, ContentFacts& facts);
/// Tuning records and level colours.
void checkConfiguration(const SceneUnderCheck& scene, Findings& out);
/// Every sound-name field names a sound of the content (LevelMusic's: a music loop).
void checkSounds(const SceneUnderCheck& scene, const SoundNames& names, Findings& out);
/// Checks across scenes (the high score rows).
void checkAcrossScenes(const ContentFacts& facts, Findings& out);

// ---- helpers shared by the checks ----

/// A number as the content would write it: "2.5", "-100", "1e+06".
std::string number(float v);
/// Object path for a message, "(none)" for an unset reference.
std::string pathOf(const platform::SceneObject* o);
/// "1 colour", "2 colours": a count with its noun.
std::string counted(std::size_t n, const std::string& noun);
/// "3 (egg)": a meal kind's number with its name.
std::string mealKindName(int kind);
/// Meal kinds a level can play: 0 .. (entries of the unlock sequence) - 1, at least kind 0, and the
/// fixed kind of a fixed-meal scene. Sorted, no repeats.
std::vector<int> reachableMealKinds(const GameManager& gm);
/// "meal kinds 0..4 (the 5 entries of GameManager.mealProgressionInfoList)": why these kinds are needed.
std::string reachableMealKindsReason(const GameManager& gm);
/// The level layouts of the run controller, without repeats or unset entries, in list order.
std::vector<platform::SceneObject*> layoutsOf(const GameManager& gm);

}  // namespace app::validate
