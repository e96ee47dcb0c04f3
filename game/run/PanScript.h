#pragma once
// One of the cook's two pans: holds a template per meal kind, shows its heat on a gauge, stops its smoke
// when a meal leaves it, takes its final heat, and routes the track's triggers to the run controller.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class GameManager;

class PanScript : public platform::Component {
  SKILLET_COMPONENT(PanScript)
 public:
  platform::CompRef<GameManager> gameManScr;   ///< the run controller, found before the first frame
  platform::ObjectRef needle;                   ///< needle of the pan's heat gauge
  std::vector<platform::ObjectRef> rawMealList;  ///< one meal template per MealType number
  float panHeat = 0;                            ///< edited start heat; only the final heat changes it
  float maxPanHeat = 0;                         ///< copy of GameConfig.panMaxHeat
  platform::ObjectRef fireProbe;                ///< marker whose height shows the heat on the pan
  platform::ObjectRef whiteSmoke;
  platform::ObjectRef graySmoke;
  platform::ObjectRef blackSmoke;
  platform::ObjectRef fireFX;

  void start() override;
  void update() override;
  /// Routes a track trigger: the first pan to touch it acts, then the trigger is spent.
  void onTriggerEnter(platform::Collider& other) override;

  /// Takes the final-game heat (the smaller of the maximum and 50) over 0.1 s.
  void SetFinalGameHeat();

  /// The template of a meal kind (a MealType number) in the pan on `pan`, or nullptr when the object has
  /// no pan or the pan no template for that kind.
  static platform::SceneObject* mealTemplateOf(const platform::ObjectRef& pan, int mealIndex);
  /// Stops all smoke and the fire (smoke winds down at simulation speed 6).
  void StopPanFogs();
  /// Shows the smoke of the band that a meal heat falls in.
  void StartPanFogByMealHeat(float mealHeat);
  float GetPanHeat() const { return panHeat; }

 private:
  /// Places the fire probe by the heat: local Y 7.5 at heat 0, 0.5 at the maximum.
  void SetPanColorByHeat();
  /// The heat gauge's needle at the pan's heat: local Y -140 at heat 0, +140 at the maximum.
  void PlaceNeedle();
};
