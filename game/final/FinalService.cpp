// The final service: first the plates deposited during the run, then both stacks of the final game,
// go to the two diners; every stack meal is paid, the diners clap, and the money stack follows.
#include <string>

#include "game/final/FinalLookup.h"
#include "game/final/FinalPart.h"
#include "game/run/GameHaptics.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "game/run/MealScript.h"
#include "game/run/PanScript.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using final_detail::finalAreaOf;
using platform::ObjectRef;
using platform::SceneObject;
using platform::Tweens;
using platform::Vec3;

namespace {

constexpr float kServeFlightTime = 0.35f;  // move and scale onto the plate
constexpr float kServeTurnTime = 0.2f;
constexpr float kServeInterval = 0.1f;  // between two served meals
constexpr float kServiceStartDelay = 0.15f;
constexpr float kAfterClapDelay = 1.25f;  // then the money stack rises

void clap(const ObjectRef& diner) {
  if (auto* anim = diner ? diner->getComponent<platform::Animator>() : nullptr) anim->setTrigger("clap");
}

}  // namespace

float FinalPart::ServeStep(const platform::ObjectRef& pan) const {
  SceneObject* tmpl = PanScript::mealTemplateOf(pan, gm.currentMealIndex);
  const MealScript* ms = tmpl ? tmpl->getComponent<MealScript>() : nullptr;
  return ms ? ms->mealFinalGameDiffY : 0.f;
}

bool FinalPart::ServeMealToPlate(platform::SceneObject& meal, bool toRight, float step, bool localTurn) {
  FinalAreaScript* area = finalAreaOf(gm.currentFinalArea);
  if (!area) return false;
  const ObjectRef& plate = toRight ? area->plateRight : area->plateLeft;
  const auto kind = static_cast<std::size_t>(gm.currentMealIndex);
  SceneObject* anchor = plate ? plate->child(kind) : nullptr;
  // The right plate's anchor gives the served size on both plates.
  SceneObject* sizeAnchor = area->plateRight ? area->plateRight->child(kind) : nullptr;
  if (!anchor || !sizeAnchor) {
    platform::log::warning("GameManager: the finish area " + gm.currentFinalArea->path() + " has no " +
                           (toRight ? "right" : "left") + " plate anchor for meal kind " +
                           std::to_string(gm.currentMealIndex) + "; " + meal.path() + " is not served");
    return false;
  }
  int& count = toRight ? area->manRightMealCount : area->manLeftMealCount;
  const int slot = count++;
  GameSounds::Play(&GameSounds::serve);
  GameHaptics::Play(&GameHaptics::serve);

  Tweens& tweens = Tweens::get();
  tweens.moveTo(meal, anchor->position() + Vec3(0.f, step * static_cast<float>(slot), 0.f), kServeFlightTime);
  tweens.scaleTo(meal, sizeAnchor->localScale(), kServeFlightTime);
  if (localTurn)
    tweens.rotateLocalTo(meal, anchor->localEulerAngles(), kServeTurnTime);
  else
    tweens.rotateTo(meal, anchor->eulerAngles(), kServeTurnTime);
  return true;
}

void FinalPart::HideFinalGameHints() {
  if (gm.sliderImage) gm.sliderImage->setActive(false);
  if (!gm.cpiScene && gm.bonusMealCountText)
    if (SceneObject* panel = gm.bonusMealCountText->object().parent()) {
      Tweens::get().cancel(*panel);
      panel->setLocalScale(Vec3(0.f));
    }
}

platform::Routine FinalPart::DepositedService() {
  HideFinalGameHints();
  if (!finalAreaOf(gm.currentFinalArea)) {
    platform::log::error("GameManager " + gm.object().path() +
                         ": the level has no finish area with a FinalAreaScript; "
                         "the deposited plates are not served");
    co_return;
  }
  const float step = ServeStep(gm.panRight);
  // Plates go right, left, right, ... whatever the diners already hold; they were paid at the deposit.
  for (std::size_t i = 0; i < gm.depositedPlateList.size(); ++i) {
    SceneObject* plate = gm.depositedPlateList[i].get();
    SceneObject* meal = plate ? plate->child(0) : nullptr;
    if (meal)
      ServeMealToPlate(*meal, i % 2 == 0, step, false);
    else
      platform::log::warning("GameManager: deposited plate " + std::to_string(i) + " carries no meal");
    co_await platform::wait(kServeInterval);
  }
}

platform::Routine FinalPart::Service() {
  // From here on no touch starts anything and the cook stands still.
  gm.isTouched = false;
  gm.isTouchable = false;
  gm.isFinalGameStarted = false;
  HideFinalGameHints();
  const int pay = static_cast<int>(gm.currentPrices().forStackMeal());

  co_await platform::wait(kServiceStartDelay);

  FinalAreaScript* area = finalAreaOf(gm.currentFinalArea);
  if (!area)
    platform::log::error("GameManager " + gm.object().path() +
                         ": the level has no finish area with a FinalAreaScript; "
                         "the stacks are not served");

  for (int side = 0; side < 2 && area; ++side) {
    const bool rightStack = side == 0;
    std::vector<ObjectRef>& stack = rightStack ? gm.RightMealList : gm.LeftMealList;
    if (stack.empty()) continue;
    const float step = ServeStep(rightStack ? gm.panRight : gm.panLeft);
    // Bottom first; the meals stay listed in their stacks.
    for (std::size_t i = 0; i < stack.size(); ++i) {
      area = finalAreaOf(gm.currentFinalArea);
      if (!area) break;
      if (SceneObject* meal = stack[i].get()) {
        // The diner with fewer meals gets it; a tie goes to the right.
        const bool toRight = !(area->manRightMealCount > area->manLeftMealCount);
        const ObjectRef& plate = toRight ? area->plateRight : area->plateLeft;
        if (plate) meal->setParent(plate.get(), true);
        Tweens::get().cancel(*meal);
        ServeMealToPlate(*meal, toRight, step, true);
        platform::startRoutine(gm, gm.CreateMoney(pay));  // every stack meal pays, whatever its doneness
      }
      co_await platform::wait(kServeInterval);
    }
  }

  if ((area = finalAreaOf(gm.currentFinalArea))) {
    clap(area->fatManRight);
    clap(area->fatManLeft);
    GameSounds::Play(&GameSounds::clap);
  }

  co_await platform::wait(kAfterClapDelay);
  if (!gm.levelCompleted()) platform::startRoutine(gm, gm.FinalMoneyAndScore());
}
