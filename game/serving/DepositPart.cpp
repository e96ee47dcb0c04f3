// Deposit and plating: the meal in the pans is flown onto a deposit area's plate while the run pauses,
// the serving feedback starts when it lands, and the plate moves onto the conveyor band. Every step is a
// tween completion; times from the deposit touch: 0 lift, 0.25 s descend, 0.5 s land, 1.45 s run resumes.
#include <string>

#include "game/run/GameHaptics.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "game/run/PanScript.h"
#include "game/run/RunParts.h"
#include "game/serving/DepositAreaScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using platform::SceneObject;
using platform::Tweens;
using platform::Vec3;

namespace {

constexpr float kStatusPanelHideTime = 0.2f;
constexpr float kLiftHeight = 2.f;  // world units above the pose marker before coming down
constexpr float kPlatePulseScale = 1.25f;
constexpr float kPlatePulseTime = 0.1f;
constexpr float kHandOverDelay = 0.75f;  // seconds after the landing before plate and band piece move
constexpr float kPlateToBandTime = 0.2f;
constexpr float kBandScrollDistance = 10.f;  // texture units
constexpr float kBandScrollTime = 4.f;

DepositAreaScript* areaOf(const platform::ObjectRef& o) {
  return o ? o->getComponent<DepositAreaScript>() : nullptr;
}

}  // namespace

/// The deposit part of a run controller: the plating steps and the deposit being served.
class DepositPart final : public RunDeposit {
 public:
  explicit DepositPart(GameManager& gm) : gm(gm) {}
  void MealToDepositArea(platform::SceneObject& area) override;

 private:
  /// Plating at 0.25 s: the meal comes down from above the pose marker onto it.
  void PlatingDescend();
  /// Plating at 0.5 s: the meal lands on the plate; feedback, band scroll and the plate's move to the band.
  void PlatingLand();
  /// Plating at 1.45 s: the plate is on the band, recorded for the final service; the run resumes.
  void PlatingOnBand();

  GameManager& gm;
  platform::ObjectRef depositArea;                  ///< deposit area being served (has the DepositAreaScript)
  platform::ObjectRef mealRefInPlate;               ///< pose marker of the meal on that plate
  platform::ObjectRef platedMeal;                   ///< the meal flying to the plate
  bool isPlating = false;                           ///< from the deposit touch until the run resumes
  static constexpr float kPlatingLeanTime = 0.25f;  ///< seconds per plating step
};

void DepositPart::MealToDepositArea(platform::SceneObject& area) {
  DepositAreaScript* das = area.getComponent<DepositAreaScript>();
  SceneObject* meal = gm.currentMeal.get();
  // Level-layout errors: the deposit area is spent, nothing is plated and the run goes on.
  if (!das) {
    platform::log::warning("GameManager: deposit area " + area.path() + " has no DepositAreaScript");
    return;
  }
  if (isPlating) {
    platform::log::warning("GameManager: deposit area " + area.path() +
                           " reached while another meal is being plated");
    return;
  }
  if (!meal) {
    platform::log::warning("GameManager: deposit area " + area.path() +
                           " reached with no meal in the pans (no \"DepositNewMeal\" trigger before it?)");
    return;
  }
  SceneObject* marker =
      (gm.currentMealIndex >= 0 && gm.currentMealIndex < static_cast<int>(das->mealRefList.size()))
          ? das->mealRefList[static_cast<std::size_t>(gm.currentMealIndex)].get()
          : nullptr;
  if (!marker || !das->plate) {
    platform::log::warning("GameManager: deposit area " + area.path() +
                           (das->plate ? " has no pose marker in mealRefList for meal kind " +
                                             std::to_string(gm.currentMealIndex)
                                       : std::string(" has no plate")));
    return;
  }

  Tweens& tweens = Tweens::get();
  tweens.cancel(*meal);    // a toss in flight stops where it is; the meal flies to the plate from there
  gm.isTouchable = false;  // for the rest of the level: a press can no longer restart the run
  depositArea = &area;
  mealRefInPlate = marker;
  platedMeal = meal;
  isPlating = true;
  gm.isGameStarted = false;

  if (gm.mealStatusText) {
    if (SceneObject* panel = gm.mealStatusText->object().parent())
      tweens.scaleTo(*panel, Vec3(0.f), kStatusPanelHideTime);
  }
  tweens.rotateTo(*meal, marker->eulerAngles(), kPlatingLeanTime);
  tweens.scaleTo(*meal, marker->localScale(), kPlatingLeanTime);
  platform::CompRef<GameManager> self(&gm);
  tweens.moveTo(*meal, marker->position() + Vec3(0.f, kLiftHeight, 0.f), kPlatingLeanTime)
      .onComplete([self, this] {
        if (self) PlatingDescend();
      });
}

void DepositPart::PlatingDescend() {
  SceneObject* meal = platedMeal.get();
  SceneObject* marker = mealRefInPlate.get();
  if (!meal || !marker) return;
  platform::CompRef<GameManager> self(&gm);
  Tweens::get().moveTo(*meal, marker->position(), kPlatingLeanTime).onComplete([self, this] {
    if (self) PlatingLand();
  });
}

void DepositPart::PlatingLand() {
  DepositAreaScript* das = areaOf(depositArea);
  SceneObject* meal = platedMeal.get();
  if (!das || !das->plate || !meal) return;
  SceneObject& plate = *das->plate;
  Tweens& tweens = Tweens::get();

  // From now on the meal moves and scales with the plate; it is the plate's child 0 for the final service.
  meal->setParent(&plate, true);
  gm.currentMeal = nullptr;
  gm.SetMealNeedle();
  if (auto* pan = gm.panRight ? gm.panRight->getComponent<PanScript>() : nullptr) pan->StopPanFogs();
  if (auto* pan = gm.panLeft ? gm.panLeft->getComponent<PanScript>() : nullptr) pan->StopPanFogs();
  tweens.scaleTo(plate, plate.localScale() * kPlatePulseScale, kPlatePulseTime).pingPong(1);
  GameSounds::Play(&GameSounds::plateLand);
  GameHaptics::Play(&GameHaptics::plateLand);
  gm.OpenStatusAndMoneyText();

  // The band piece between the area and the band runs while the plate is handed over.
  if (SceneObject* connection = das->depositBandConnection.get()) {
    if (auto* renderer = connection->getComponent<platform::MeshRenderer>()) {
      const float startOffset = renderer->material().mainTextureOffset.y;
      platform::CompRef<platform::MeshRenderer> r(renderer);
      tweens
          .floatTo(*connection, startOffset, startOffset - kBandScrollDistance, kBandScrollTime,
                   [r](float v) {
                     if (!r) return;
                     platform::Material& m = r->material();
                     m.mainTextureOffset = platform::Vec2(m.mainTextureOffset.x, v);
                   })
          .delay(kHandOverDelay);
    } else {
      platform::log::warning("GameManager: band connection " + connection->path() + " has no MeshRenderer");
    }
  }

  const Vec3 onBand =
      das->plateRefInDepositBand ? das->plateRefInDepositBand->localPosition() : plate.localPosition();
  platform::CompRef<GameManager> self(&gm);
  tweens.moveLocalTo(plate, onBand, kPlateToBandTime).delay(kHandOverDelay).onComplete([self, this] {
    if (self) PlatingOnBand();
  });
}

void DepositPart::PlatingOnBand() {
  DepositAreaScript* das = areaOf(depositArea);
  if (das && das->plate) {
    das->canPlateGo = true;
    gm.depositedPlateList.push_back(das->plate);
  }
  platedMeal = nullptr;
  isPlating = false;
  gm.isGameStarted = !gm.levelCompleted();  // a level completed meanwhile does not run on
}

std::unique_ptr<RunDeposit> makeDepositPart(GameManager& gm) {
  return std::make_unique<DepositPart>(gm);
}
