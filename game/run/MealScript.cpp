/*
 * Holds a meal's cooking value and shows it on the meal's materials. The value changes in two
 * ways: a door trigger works out a new value that a short tween writes, and in the final game
 * update() raises it by the heat of the pan on the meal's side of x = 0. Each way has its own look
 * method, and both write through ForEachLookMaterial to a cached list of renderers. start() must
 * run first, since door and pan handling depend on the run controller and the value limit it
 * fetches.
 */
#include "game/run/MealScript.h"

#include "framework/singleton/Haptic.h"
#include "game/run/CookingRules.h"
#include "game/run/DoorScript.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameHaptics.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "game/run/PanScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"

using platform::SceneObject;
using platform::Tweens;

namespace {

constexpr const char* kValue1 = "Vector1_value1";  // first stage of the look, cooking values 0 .. 50
constexpr const char* kValue2 = "Vector1_value2";  // second stage, 50 .. 100
constexpr const char* kAlpha = "Vector1_alpha";    // opacity of an egg's first part
constexpr float kStageSpan = 50.f;
// Keeps the egg's first part faintly visible at value 0, where its alpha is 0.05 and not 0.
constexpr float kEggAlphaLift = 0.05f;
constexpr float kValueTweenTime = 0.1f;
constexpr float kMealPulseScale = 1.25f;
constexpr float kMealPulseTime = 0.075f;
constexpr float kPanelPulseScale = 1.15f;
constexpr float kPanelPulseTime = 0.1f;

}  // namespace

const platform::TypeInfo& MealScript::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<MealScript>("MealScript")
          .base(platform::Component::staticType())
          .SKILLET_FIELD(MealScript, gameManScr)
          .SKILLET_FIELD(MealScript, mealValue)
          .SKILLET_FIELD(MealScript, mealMaxValue)
          .SKILLET_FIELD(MealScript, currentPan)
          .SKILLET_FIELD(MealScript, isDeposited)
          .SKILLET_FIELD(MealScript, mealAdditionalAnglePositiveAndNegative)
          .SKILLET_FIELD(MealScript, mealRotationAxis)
          .SKILLET_FIELD(MealScript, mealFinalGameDiffY)
          .SKILLET_FIELD(MealScript, isPizza)
          .SKILLET_FIELD(MealScript, isEgg)
          .build();
  return info;
}

// A missing controller only logs a warning: doors still change the value and the look, but smoke,
// panel pulse, needle and final-game cooking are skipped by the null checks elsewhere.
void MealScript::start() {
  if (SceneObject* gm = object().engine().find("GameManager")) gameManScr = gm->getComponent<GameManager>();
  if (!gameManScr)
    platform::log::warning("MealScript " + object().path() + ": no GameManager object in the scene");
  if (const auto* cfg = GameConfigBehaviour::currentConfig()) mealMaxValue = cfg->mealMaxValue;
  FindLookRenderers();
}

// The mark follows the child's index, not its place in look_: if child 0 has no renderer, no part
// is marked first and the egg's alpha is never written.
void MealScript::FindLookRenderers() {
  SceneObject& meal = object();
  look_.clear();
  if (isPizza || isEgg) {
    for (std::size_t i = 0; i < meal.childCount(); ++i)
      if (auto* r = meal.child(i)->getComponent<platform::MeshRenderer>()) look_.push_back({r, i == 0});
  } else if (auto* r = meal.getComponent<platform::MeshRenderer>()) {
    look_.push_back({r, false});
  }
  // Owner and child count record what the list was built from; ForEachLookMaterial compares them
  // to notice a copied meal or an added or removed child.
  lookOwner_ = &meal;
  lookChildren_ = meal.childCount();
}

// Looks the component up again only when currentPan has changed, so update() can call this every
// frame. An empty currentPan gives nullptr.
PanScript* MealScript::PanUnder() {
  if (!(cachedPan_ == currentPan)) {
    cachedPan_ = currentPan;
    cachedPanScript_ = currentPan ? currentPan->getComponent<PanScript>() : nullptr;
  }
  return cachedPanScript_.get();
}

// Other triggers leave at once. For a door, the value change comes first because the smoke below
// needs the mealValueNew that ApplyDoor sets.
void MealScript::onTriggerEnter(platform::Collider& other) {
  SceneObject& door = other.object();
  const bool cold = door.compareTag("ColdDoor");
  const bool hot = !cold && door.compareTag("HotDoor");
  if (!cold && !hot) return;

  if (DoorScript* d = door.getComponentInParent<DoorScript>()) {
    ApplyDoor(d->effect());
    d->DoorTriggered();
    // The pan holding the meal smokes by the heat the meal is heading for.
    if (GameManager* gm = gameManScr.get()) {
      // Right of x = 0 counts as the right pan; x = 0 itself belongs to the left one. mealValueNew
      // is passed because mealValue keeps its old number until the tween's first step.
      const platform::ObjectRef& pan = object().position().x > 0.f ? gm->panRight : gm->panLeft;
      if (PanScript* p = pan ? pan->getComponent<PanScript>() : nullptr)
        p->StartPanFogByMealHeat(mealValueNew);
    }
  } else {
    platform::log::warning("MealScript: door trigger " + door.path() +
                           " has no DoorScript on it or a parent");
  }
  if (GameHaptics::Instance())
    GameHaptics::Play(hot ? &GameHaptics::hotDoor : &GameHaptics::coldDoor);
  else if (auto* haptic = Reusable::Singleton::Haptic::Instance(); haptic && hot)
    haptic->Light();  // a scene without the game's pulse choices: the hot door's light pulse alone
  GameSounds::Play(hot ? &GameSounds::hotDoor : &GameSounds::coldDoor);

  Tweens& tweens = Tweens::get();
  SceneObject& meal = object();
  // The target is a multiple of the current scale, so starting a pulse during another would
  // multiply an already enlarged scale, up to 1.25 * 1.25. The panel's check below serves the same
  // purpose.
  if (!tweens.isTweening(meal))
    tweens.scaleTo(meal, meal.localScale() * kMealPulseScale, kMealPulseTime).pingPong(1);
  if (GameManager* gm = gameManScr.get()) {
    if (SceneObject* panel = gm->mealHeatStatusPanel.get(); panel && !tweens.isTweening(*panel))
      tweens.scaleTo(*panel, panel->localScale() * kPanelPulseScale, kPanelPulseTime).pingPong(1);
  }
}

void MealScript::AddMealValue(float additionalVal) {
  ApplyDoor(DoorEffect{DoorEffectKind::add, additionalVal});
}

void MealScript::ApplyDoor(const DoorEffect& door) {
  mealValueNew = door.apply(mealValue);

  // The value tween must not count as a tween of the meal itself (that is what refuses tosses and
  // pulses), so it belongs to the run controller's object; it checks the meal is still there.
  GameManager* gm = gameManScr.get();
  SceneObject& owner = gm ? gm->object() : object();
  const float target = mealValueNew;  // each door change writes only its own end value
  // The callbacks outlive this call, so they hold handles and look the components up again; a
  // destroyed meal or controller then makes the step do nothing.
  platform::CompRef<MealScript> self(object(), this);
  platform::CompRef<GameManager> manager = gameManScr;
  Tweens::get()
      .floatTo(owner, mealValue, target, kValueTweenTime,
               [self, target](float) {
                 if (MealScript* m = self.get()) {
                   m->mealValue = target;  // the value jumps to the end at the first step
                   m->ArrangeTextureByMealValue();
                 }
               })
      .onComplete([manager] {
        if (GameManager* g = manager.get()) g->SetMealNeedle();
      });
}

template <class Fn>
void MealScript::ForEachLookMaterial(Fn&& fn) {
  // Must come before the loop: a copied meal starts with its source's list, and painting through
  // that would change the other meal's look.
  if (lookOwner_ != &object() || lookChildren_ != object().childCount()) FindLookRenderers();
  for (const LookPart& part : look_)
    if (platform::MeshRenderer* r = part.renderer.get()) fn(r->material(), part.first);
}

// Sets both stages from the value alone, so a cold door can take the look back. Value 30 gives
// stage one 0.6 and stage two 0 (an egg's first part gets alpha 0.65); value 80 gives 1 and 0.6.
// Exactly 50 falls in the first branch, and a value outside 0 to 100 leaves the look as it was.
void MealScript::ArrangeTextureByMealValue() {
  const float v = mealValue;
  if (v >= 0.f && v <= kStageSpan) {
    ForEachLookMaterial([&](platform::Material& m, bool first) {
      m.setFloat(kValue1, v / kStageSpan);
      if (!isEgg) m.setFloat(kValue2, 0.f);
      if (isEgg && first) m.setFloat(kAlpha, v / kStageSpan + kEggAlphaLift);
    });
  } else if (v > kStageSpan && v <= 100.f) {
    ForEachLookMaterial([&](platform::Material& m, bool first) {
      m.setFloat(kValue1, 1.f);
      m.setFloat(kValue2, (v - kStageSpan) / kStageSpan);
      if (isEgg && first) m.setFloat(kAlpha, 1.f);
    });
  }
}

// The stage is read back from each material, not chosen by the value: stage two starts only once
// stage one has reached 1. At value 75 a material past stage one gets (75 - 50) / 50 = 0.5, and
// once stage two reaches 1 it stays there.
void MealScript::ArrangeSteakTextureValues() {
  const float v = mealValue;
  ForEachLookMaterial([&](platform::Material& m, bool first) {
    if (m.getFloat(kValue1) < 1.f) {
      m.setFloat(kValue1, v / kStageSpan);
      if (isEgg && first) m.setFloat(kAlpha, v / kStageSpan + kEggAlphaLift);
    } else {
      m.setFloat(kValue1, 1.f);
      m.setFloat(kValue2, m.getFloat(kValue2) < 1.f ? (v - kStageSpan) / kStageSpan : 1.f);
    }
  });
}

void MealScript::update() {
  GameManager* gm = gameManScr.get();
  if (!gm || !gm->isFinalGameStarted || isDeposited) return;
  const auto* cfg = GameConfigBehaviour::currentConfig();
  if (!cfg) return;
  // Common speed factor from the config; pan heat and frame time are multiplied in at the end.
  const float k =
      (cfg->mealCookingFirstSpeed / 10.f) * cfg->movementSpeed * cfg->finalMealCookingSpeedMultiplier;
  // Runs before the value is raised, so the look shows the previous frame's value, and it still
  // runs when the meal has no pan under it.
  ArrangeSteakTextureValues();

  currentPan = object().position().x > 0.f ? gm->panRight : gm->panLeft;
  const PanScript* pan = PanUnder();
  if (!pan) return;
  const float heat = pan->panHeat;
  // A meal never cooks beyond its pan's heat: at heat 50 it stops at about 50. The last step can
  // overshoot slightly, and the cap to mealMaxValue is applied here on the following frame.
  if (mealValue >= heat) {
    if (mealValue >= mealMaxValue) mealValue = mealMaxValue;
    return;
  }
  // Hotter pans gain twice, through heat and through a smaller divisor. Heat 20 adds 20 / 30 =
  // 0.67 * k per second, heat 50 adds 2.5 * k and heat 80 adds 8 * k.
  float divisor = 0.f;
  if (heat < 25.f)
    divisor = 30.f;
  else if (heat < 75.f)
    divisor = 20.f;
  else if (heat < 100.f)
    divisor = 10.f;
  else
    return;  // a pan this hot cooks nothing
  mealValue += object().engine().time().deltaTime * k * heat / divisor;
}
