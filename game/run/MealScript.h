#pragma once
// Every meal carries one: its cooking value (0 .. 100), the change at hot and cold doors, final-game
// cooking by the heat of the pan under it, and the doneness look on its material.
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class GameManager;
class PanScript;
struct DoorEffect;
namespace platform {
class MeshRenderer;
}

class MealScript : public platform::Component {
  SKILLET_COMPONENT(MealScript)
 public:
  platform::CompRef<GameManager> gameManScr;  ///< the run controller, found before the first frame
  float mealValue = 0;                        ///< cooking value; 0 when the meal is created
  float mealMaxValue = 0;                     ///< copy of GameConfig.mealMaxValue
  platform::ObjectRef currentPan;             ///< the pan under the meal, refreshed every final-game frame
  bool isDeposited = false;                   ///< edited: such a meal never cooks in the final game
  platform::Vec2 mealAdditionalAnglePositiveAndNegative{0, 0};  ///< spin (degrees) into the right / left pan
  platform::Vec3 mealRotationAxis{0, 0, 0};                     ///< local axis of that spin
  float mealFinalGameDiffY = 0;                                 ///< height of one meal in a final-game stack
  bool isPizza = false;                                         ///< the look is on each child part
  bool isEgg = false;  ///< the look is on each child part; child 0 also fades in

  void start() override;
  void update() override;
  void onTriggerEnter(platform::Collider& other) override;

  /// Adds a door's value to the cooking value (clamped to 0 .. 100); the look follows at once.
  void AddMealValue(float additionalVal);
  /// What a passed door does to the cooking value (CookingRules), then the look at once.
  void ApplyDoor(const DoorEffect& door);
  /// The progressive look of final-game cooking: it only moves forward.
  void ArrangeSteakTextureValues();
  /// The cooking value.
  float GetMealValue() const { return mealValue; }

 private:
  /// The look for a value set at once.
  void ArrangeTextureByMealValue();
  /// Calls fn(material, isFirstChild) for every renderer that carries the look: each direct child's for a
  /// pizza or an egg (child 0 first), otherwise the meal's own; always the renderer's own material.
  template <class Fn>
  void ForEachLookMaterial(Fn&& fn);

  /// Finds the renderers that carry the look (ForEachLookMaterial's list) for this meal as it is now.
  void FindLookRenderers();
  PanScript* PanUnder();

  float mealValueNew = 0;  ///< clamped value of the last door change
  // Typed handles found once, not every frame: the look's renderers (with "first child" marks) of the
  // object they were found on (a copy of a meal finds its own), and the script of the pan last under it.
  struct LookPart {
    platform::CompRef<platform::MeshRenderer> renderer;
    bool first = false;
  };
  std::vector<LookPart> look_;
  const platform::SceneObject* lookOwner_ = nullptr;
  std::size_t lookChildren_ = 0;
  platform::ObjectRef cachedPan_;
  platform::CompRef<PanScript> cachedPanScript_;
};
