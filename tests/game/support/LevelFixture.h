#pragma once
// A small cooking level built in code from the real components, stepped at a fixed frame time and played
// through the input system like a player: the framework's scene singletons, an orthographic camera, the
// cook with both pans and meal templates (steak, pancake, pizza, egg), the HUD (status label, needle,
// gauge panel, touch surface bound to TouchDown / TouchUp), one level layout with its finish area.
// Doors and track triggers are added by the test.
//
//   gametest::LevelFixture f;          // edit f.config / f.prefs() before build() if needed
//   f.build();
//   f.stepSeconds(0.3f);               // the touch surface opens after 0.25 s
//   f.press(540); f.dragBy(40); f.release();
#include <string>
#include <vector>

#include "game/run/CookingRules.h"
#include "game/run/GameConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

class GameManager;
class PanScript;
class MealScript;
class DoorScript;
namespace platform {
class TextLabel;
class Camera;
class PrefsStore;
class MeshRenderer;
}  // namespace platform

namespace gametest {

inline constexpr float kDt = 1.f / 60.f;
/// Pointer pixels per world unit of the fixture's orthographic camera (size 5 on a 1080x1920 screen).
inline constexpr float kPixelsPerUnit = 1080.f / (2.f * 5.f * (1080.f / 1920.f));
/// Meal kinds the fixture's pans carry templates for (MealType numbers 0..3).
inline constexpr int kFixtureMealKinds = 4;
/// Name of the shared look material of every fixture meal.
inline constexpr const char* kMealLookMaterial = "FixtureMealLook";

class LevelFixture {
 public:
  LevelFixture();
  ~LevelFixture();
  LevelFixture(const LevelFixture&) = delete;
  LevelFixture& operator=(const LevelFixture&) = delete;

  platform::Engine engine;
  /// The level's tuning; edit before build().
  GameConfig config;
  /// Start heats of the pans (edited in the level editor); edit before build().
  float rightPanHeat = 30.f;
  float leftPanHeat = 30.f;
  /// Overall level number the save system reads (stored "CURRENT_LEVEL"); set before build().
  int currentLevel = 1;
  /// Score rows of the finish area.
  int scoreRows = 5;
  /// Seed of the engine's random numbers (the pan a new meal drops into).
  uint32_t seed = 7;

  /// The stored preferences of the engine (in memory).
  platform::PrefsStore& prefs();

  /// Builds the level scene in one load batch; the first frame has not run yet.
  void build();

  // ---- the scene (valid after build) ----
  GameManager* gm = nullptr;
  PanScript* panRight = nullptr;
  PanScript* panLeft = nullptr;
  platform::SceneObject* player = nullptr;     ///< playerParent
  platform::SceneObject* mealsRoot = nullptr;  ///< common parent of the templates and meals
  platform::SceneObject* statusPanel = nullptr;
  platform::TextLabel* statusLabel = nullptr;
  platform::SceneObject* needle = nullptr;
  platform::SceneObject* heatPanel = nullptr;
  platform::SceneObject* touchImage = nullptr;
  platform::SceneObject* upgradeBar = nullptr;
  platform::SceneObject* layout = nullptr;
  platform::SceneObject* finishArea = nullptr;
  std::vector<platform::SceneObject*> scoreRowObjects;

  /// A door on the track at world z, centred on world x (a lane), with the value `heat`.
  DoorScript& addDoor(float heat, float z, float x, DoorEffectKind effect = DoorEffectKind::add);
  /// A track trigger tagged `tag` at world z, `width` wide across X (wide enough for both pans by default).
  platform::SceneObject& addTrigger(const std::string& tag, float z, float width = 8.f);

  // ---- frames ----
  void step(int frames = 1);
  void stepSeconds(float seconds);
  /// Steps until the cook's root has passed world z (at most `maxSeconds`).
  void runUntilZ(float z, float maxSeconds = 30.f);

  // ---- the player's finger (pixels, origin bottom left) ----
  void press(float x, float y = 960.f);
  void moveTo(float x, float y = 960.f);
  void release();
  /// Moves the pointer by dx pixels over `frames` frames, one step per frame (held or not).
  void dragBy(float dx, int frames = 1);
  float pointerX() const { return pointerX_; }

  // ---- reading the run ----
  platform::SceneObject* meal() const;
  MealScript* mealScript() const;
  float mealValue() const;
  /// Local X of the meal under the templates' parent (negative: left pan, positive: right pan).
  float mealLocalX() const;
  /// The MeshRenderer of a meal (or of one of its child parts).
  static platform::MeshRenderer* rendererOf(platform::SceneObject& o);

 private:
  platform::SceneObject& makeMealTemplate(int kind, bool right, platform::SceneObject& parent);
  float pointerX_ = 540.f;
  float pointerY_ = 960.f;
};

}  // namespace gametest
