/*
 * Runs a pan's heat display and smoke, and turns track triggers into calls on the run controller.
 * panHeat is the shared state: update() places the gauge needle from it each frame, while the fire
 * probe moves only after the final heat has been reached. Smoke follows the heat of the meal, not
 * of the pan, and is chosen by the config's bands. start() has to run before triggers count,
 * because without a controller they are ignored.
 */
#include "game/run/PanScript.h"

#include <algorithm>

#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"

using platform::SceneObject;

namespace {

constexpr float kFinalHeatCap = 50.f;
constexpr float kFinalHeatTime = 0.1f;
constexpr float kNeedleTravel = 280.f;  // local Y -140 .. +140
constexpr float kProbeTop = 7.5f;       // fire probe height at heat 0
constexpr float kProbeTravel = 7.f;
constexpr float kSmokeStartSpeed = 3.f;
constexpr float kSmokeStopSpeed = 6.f;

platform::ParticleEffect* fx(const platform::ObjectRef& o) {
  return o ? o->getComponent<platform::ParticleEffect>() : nullptr;
}

void stopFx(const platform::ObjectRef& o) {
  if (auto* p = fx(o)) p->stop();
}

// Smoke that is already playing is left alone, so a further door in the same band does not restart
// it. The speed is set on each start because StopPanFogs leaves it at 6.
void startSmoke(const platform::ObjectRef& o) {
  if (auto* p = fx(o); p && !p->isPlaying()) {
    p->simulationSpeed = kSmokeStartSpeed;
    p->play();
  }
}

/// The scene object of the nearest component named `typeName` on `o` or its parents.
SceneObject* nearestWith(SceneObject& o, std::string_view typeName) {
  for (SceneObject* s = &o; s; s = s->parent())
    if (s->findComponentByTypeName(typeName)) return s;
  return nullptr;
}

}  // namespace

const platform::TypeInfo& PanScript::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<PanScript>("PanScript")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(PanScript, gameManScr)
                                             .SKILLET_FIELD(PanScript, needle)
                                             .SKILLET_FIELD(PanScript, rawMealList)
                                             .SKILLET_FIELD(PanScript, panHeat)
                                             .SKILLET_FIELD(PanScript, maxPanHeat)
                                             .SKILLET_FIELD(PanScript, fireProbe)
                                             .SKILLET_FIELD(PanScript, whiteSmoke)
                                             .SKILLET_FIELD(PanScript, graySmoke)
                                             .SKILLET_FIELD(PanScript, blackSmoke)
                                             .SKILLET_FIELD(PanScript, fireFX)
                                             .op("SetFinalGameHeat", &PanScript::SetFinalGameHeat)
                                             .op("StopPanFogs", &PanScript::StopPanFogs)
                                             .build();
  return info;
}

void PanScript::start() {
  if (SceneObject* gm = object().engine().find("GameManager")) gameManScr = gm->getComponent<GameManager>();
  if (!gameManScr)
    platform::log::warning("PanScript " + object().path() + ": no GameManager object in the scene");
  if (const auto* cfg = GameConfigBehaviour::currentConfig()) maxPanHeat = cfg->panMaxHeat;
  PlaceNeedle();  // the level's first frame shows the gauge at the pan's heat already
}

// Placing the needle every frame makes it follow panHeat while the final-heat tween is still
// running.
void PanScript::update() {
  PlaceNeedle();
}

void PanScript::PlaceNeedle() {
  if (!needle) return;
  platform::Vec3 p = needle->localPosition();
  // Maps heat 0 to the maximum onto -140 to +140: heat 25 of 100 gives 0.25 * 280 - 140 = -70. A
  // maximum of 0 puts the needle at the bottom and avoids a division by zero.
  p.y = (maxPanHeat > 0.f ? panHeat / maxPanHeat : 0.f) * kNeedleTravel - kNeedleTravel * 0.5f;
  needle->setLocalPosition(p);
}

void PanScript::onTriggerEnter(platform::Collider& other) {
  SceneObject& hit = other.object();
  GameManager* gm = gameManScr.get();
  if (hit.compareTag("ColdDoor") || hit.compareTag("HotDoor")) return;  // doors are the meal's business
  // Leaving before any trigger is disabled keeps it live when there is no controller to act on it.
  if (!gm) return;
  if (hit.compareTag("Finish")) {
    // This trigger is spent by switching off its whole object; the ones below lose only their
    // collider, so their objects stay active. Each is spent before its action starts, so the other
    // pan cannot set it off again.
    hit.setActive(false);
    gm->finalGame().Start();
  } else if (hit.compareTag("DepositArea")) {
    other.setEnabled(false);
    if (SceneObject* area = nearestWith(hit, "DepositAreaScript"))
      gm->deposit().MealToDepositArea(*area);
    else
      platform::log::warning("PanScript: deposit trigger " + hit.path() +
                             " has no DepositAreaScript on it or a parent");
  } else if (hit.compareTag("DepositNewMeal")) {
    other.setEnabled(false);
    gm->SetNewRawMealToCurrentMeal();
  } else if (hit.compareTag("FinalDepositedService")) {
    other.setEnabled(false);
    // The service steps run as a routine started on this pan, so they can spread over several
    // frames without holding up the trigger callback.
    platform::startRoutine(*this, gm->finalGame().DepositedService());
  } else if (hit.compareTag("FinalServiceArea")) {
    other.setEnabled(false);
    platform::startRoutine(*this, gm->finalGame().Service());
  }
}

void PanScript::SetFinalGameHeat() {
  // A maximum of 40 gives 40 and a maximum of 100 gives 50. As MealScript stops cooking at the
  // pan's heat, this also limits how far a meal cooks in the final game.
  const float target = std::min(maxPanHeat, kFinalHeatCap);
  platform::Tweens::get()
      .floatTo(object(), panHeat, target, kFinalHeatTime, [this](float v) { panHeat = v; })
      .onComplete([this] { SetPanColorByHeat(); });
}

void PanScript::SetPanColorByHeat() {
  if (!fireProbe) return;
  const float ratio = maxPanHeat > 0.f ? panHeat / maxPanHeat : 0.f;
  // Half heat gives 7.5 - 7 * 0.5 = 4, so the probe sinks as the pan gets hotter. Local x and z
  // are set to 0.
  fireProbe->setLocalPosition(platform::Vec3(0.f, kProbeTop - kProbeTravel * ratio, 0.f));
}

// The first matching band wins. White and gray exclude their stop heat, so a value where white
// stops and gray starts shows gray; black includes its stop heat. A value outside the bands leaves
// the effects as they are.
void PanScript::StartPanFogByMealHeat(float h) {
  const auto* cfg = GameConfigBehaviour::currentConfig();
  if (!cfg) return;
  const auto& c = *cfg;
  if (c.whiteSmokeStartHeat <= h && h < c.whiteSmokeStopHeat) {
    startSmoke(whiteSmoke);
    stopFx(graySmoke);
    stopFx(blackSmoke);
    stopFx(fireFX);
  } else if (c.graySmokeStartHeat <= h && h < c.graySmokeStopHeat) {
    startSmoke(graySmoke);
    stopFx(whiteSmoke);
    stopFx(blackSmoke);
    stopFx(fireFX);
  } else if (c.blackSmokeStartHeat <= h && h <= c.blackSmokeStopHeat) {
    // Unlike the white and gray bands, this one leaves fireFX in its current state.
    startSmoke(blackSmoke);
    stopFx(whiteSmoke);
    stopFx(graySmoke);
  }
}

void PanScript::StopPanFogs() {
  // The speed is raised before stopping so that particles still in the air run out faster.
  for (const platform::ObjectRef* smoke : {&whiteSmoke, &graySmoke, &blackSmoke})
    if (auto* p = fx(*smoke)) p->simulationSpeed = kSmokeStopSpeed;
  stopFx(whiteSmoke);
  stopFx(graySmoke);
  stopFx(blackSmoke);
  stopFx(fireFX);
}

platform::SceneObject* PanScript::mealTemplateOf(const platform::ObjectRef& pan, int mealIndex) {
  PanScript* p = pan ? pan->getComponent<PanScript>() : nullptr;
  // The index is checked as a signed number before the cast, since a negative one would turn into
  // a huge size_t.
  if (!p || mealIndex < 0 || mealIndex >= static_cast<int>(p->rawMealList.size())) return nullptr;
  return p->rawMealList[static_cast<std::size_t>(mealIndex)].get();
}
