#pragma once
// The fixture level of the run tests, extended with everything after the finish line: the finish,
// deposited-service and final-service triggers on the track, the two diners with their plates (one
// anchor per meal kind), the score board rows with their colliders and colours, the money piece and the
// money camera, the bonus count panel, the heat panels, and the win panel with the unlock display.
// Edit the knobs (and f.config / f.prefs()) before build(); the first frame has not run after build().
#include <string>
#include <vector>

#include "framework/enumeration/LevelType.h"
#include "game/support/LevelFixture.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/routine/Routine.h"

class FinalAreaScript;
class FinalScoreScript;
namespace platform {
class Animator;
class VirtualCamera;
class TextLabel;
class Image;
class MeshRenderer;
}  // namespace platform
class CameraFollow;

namespace gametest {

/// Stands in for the level canvases: shows an object `delay` seconds after the level-completed event.
class ShowOnLevelCompleted : public platform::Component {
  SKILLET_COMPONENT(ShowOnLevelCompleted)
 public:
  platform::ObjectRef target;
  float delay = 2.f;
  int completions = 0;
  int failures = 0;
  void start() override;
  void onDestroy() override;

 private:
  void Completed(Reusable::Enumeration::LevelType type);
  void Failed();
  platform::Routine ShowLater();
};

class FinalLevel {
 public:
  FinalLevel();

  LevelFixture f;
  // ---- knobs (before build) ----
  float finishZ = 6.f;            ///< world z of the "Finish" trigger
  float depositedServiceZ = 12.f;  ///< world z of the "FinalDepositedService" trigger
  float serviceZ = 15.f;          ///< world z of the "FinalServiceArea" trigger
  /// Positions in the board's stacking order at which a chef-level row is inserted (0 = bottom).
  std::vector<int> chefRowsAt;
  std::vector<platform::Color> gradient = {platform::Color(1, 0, 0, 1), platform::Color(0, 0, 1, 1)};
  std::vector<platform::Color> chefColors = {platform::Color(1, 1, 0, 1), platform::Color(0, 1, 1, 1)};

  void build();

  // ---- the scene (after build) ----
  GameManager* gm = nullptr;
  FinalAreaScript* area = nullptr;
  platform::SceneObject* plateRight = nullptr;
  platform::SceneObject* plateLeft = nullptr;
  platform::Animator* dinerRight = nullptr;
  platform::Animator* dinerLeft = nullptr;
  platform::SceneObject* moneyPrefab = nullptr;
  platform::VirtualCamera* moneyCam = nullptr;
  CameraFollow* moneyFollow = nullptr;
  platform::SceneObject* winParticle = nullptr;
  platform::SceneObject* winPanel = nullptr;
  ShowOnLevelCompleted* winShower = nullptr;
  platform::SceneObject* nextButton = nullptr;
  platform::SceneObject* newMealText = nullptr;
  platform::SceneObject* mealNameText = nullptr;
  platform::Image* progressionImage = nullptr;
  platform::TextLabel* progressionText = nullptr;
  platform::TextLabel* bonusCountText = nullptr;
  platform::SceneObject* sliderImage = nullptr;
  platform::SceneObject* leftHeatPanel = nullptr;
  platform::SceneObject* rightHeatPanel = nullptr;
  std::vector<platform::SceneObject*> chefRows;
  /// Every row in stacking order (score rows and chef-level rows).
  std::vector<platform::SceneObject*> boardRows;

  // ---- playing ----
  /// Waits for the touch surface and makes the first press (the finger stays down).
  void startRun();
  /// Steps until the final game has begun (the finish trigger was met).
  void runToFinalGame();
  /// Steps until the final service has started (input frozen).
  void runToService();
  /// Steps until `pred` holds (at most `maxSeconds`); returns whether it did.
  template <class Pred>
  bool stepUntil(Pred pred, float maxSeconds = 30.f) {
    const int maxFrames = static_cast<int>(maxSeconds / kDt);
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      f.step();
    }
    return pred();
  }

  // ---- reading ----
  /// Money pieces standing in the scene (copies of the money piece).
  int moneyPieces() const;
  /// Row whose status badge is shown, with its text (index in boardRows, or -1).
  FinalScoreScript* scoreOf(platform::SceneObject& row) const;
  platform::MeshRenderer* rendererOf(platform::SceneObject& row) const;
  /// A plate with a meal (as child 0), as the deposit sequence leaves it, added to depositedPlateList.
  platform::SceneObject& addDepositedPlate(float z);
  /// The score row the money stack of `units` units reaches with this board (-1: none): the top piece
  /// stands at 1.3 x (pieces - 1) above the stack's foot; row b covers [6.5 b - 0.4, 6.5 b + 6.1).
  static int boardPositionFor(int units);
};

}  // namespace gametest
