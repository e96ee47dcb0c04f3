// The final game: from the finish line the pans take their final heat, the bonus meals drop into two
// stacks, and a swipe tosses the top meal of one stack onto the other.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/final/FinalLookup.h"
#include "game/final/FinalPart.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameHaptics.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "game/run/MealScript.h"
#include "game/run/PanScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using platform::Ease;
using platform::ObjectRef;
using platform::SceneObject;
using platform::Tweens;
using platform::Vec3;

namespace {

constexpr float kPanelSlideTime = 0.25f;  // heat panels slide aside, bonus panel grows
constexpr float kLeftPanelX = -100.f;     // anchored X of the left pan's heat panel once aside
constexpr float kRightPanelX = 100.f;     // anchored X of the right pan's and the meal's heat panels
constexpr float kDropHeight = 1.5f;       // a final meal appears this far above its slot
// Whole-batch timings; each is divided by the number of meals so any batch lands in about 0.1 s.
constexpr float kGrowTime = 0.3f;
constexpr float kDropTime = 0.6f;
constexpr float kDropDelay = 0.075f;
constexpr float kCreateInterval = 0.1f;
constexpr float kSwipeThreshold = 0.02f;  // world units of pointer movement in one frame
constexpr float kLegTime = 0.04f;         // each leg of a stack toss
constexpr float kSpinTime = 0.08f;
constexpr float kTossRise = 2.5f;  // the apex is this far above the landing slot
constexpr float kTossMidZ = 1.f;

/// Removes the last occurrence of `meal` from a stack.
void removeFrom(std::vector<ObjectRef>& list, const SceneObject& meal) {
  for (std::size_t i = list.size(); i-- > 0;)
    if (list[i] == &meal) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

}  // namespace

void FinalPart::Start() {
  if (!gm.isGameStarted) return;

  if (gm.sliderImage) gm.sliderImage->setActive(true);
  for (const ObjectRef* pan : {&gm.panRight, &gm.panLeft})
    if (PanScript* p = *pan ? (*pan)->getComponent<PanScript>() : nullptr) p->SetFinalGameHeat();

  Tweens& tweens = Tweens::get();
  if (gm.panLeftHeatPanel) tweens.anchoredX(*gm.panLeftHeatPanel, kLeftPanelX, kPanelSlideTime);
  if (gm.panRightHeatPanel) tweens.anchoredX(*gm.panRightHeatPanel, kRightPanelX, kPanelSlideTime);
  if (gm.mealHeatStatusPanel) tweens.anchoredX(*gm.mealHeatStatusPanel, kRightPanelX, kPanelSlideTime);

  const int count = gm.cpiScene ? gm.finalMealCount : gm.bonusMealCount;
  // Tosses move meals between the stacks; with room for every meal in both, they never reallocate.
  if (count > 0) {
    gm.RightMealList.reserve(static_cast<std::size_t>(count));
    gm.LeftMealList.reserve(static_cast<std::size_t>(count));
  }
  platform::startRoutine(gm, FinalMealCreatorCoroutine(count));

  if (!gm.cpiScene && gm.bonusMealCountText) {
    if (SceneObject* panel = gm.bonusMealCountText->object().parent())
      tweens.scaleTo(*panel, gm.mealStatusTextScaleTemp, kPanelSlideTime);
    gm.bonusMealCountText->text = std::to_string(gm.bonusMealCount);
  }

  gm.isGameStarted = false;
  gm.isFinalGameStarted = true;
  // A level without a deposit area still has the touch that started the run open: from here on a
  // press only tosses stacks, it never starts the run again.
  gm.isTouchable = false;
}

platform::Routine FinalPart::FinalMealCreatorCoroutine(int count) {
  // No meals, no divisions by the count.
  if (count <= 0) co_return;
  const float n = static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    // The right pan's meal height serves both stacks.
    SceneObject* rightTemplate = PanScript::mealTemplateOf(gm.panRight, gm.currentMealIndex);
    const bool right = i % 2 == 0;
    SceneObject* tmpl = right ? rightTemplate : PanScript::mealTemplateOf(gm.panLeft, gm.currentMealIndex);
    const MealScript* heightOf = rightTemplate ? rightTemplate->getComponent<MealScript>() : nullptr;
    if (!tmpl || !heightOf) {
      platform::log::error("GameManager " + gm.object().path() + ": the " + (right ? "right" : "left") +
                           " pan has no meal template with a MealScript for meal kind " +
                           std::to_string(gm.currentMealIndex) + "; no more final meals are created");
      co_return;
    }
    std::vector<ObjectRef>& stack = right ? gm.RightMealList : gm.LeftMealList;
    const Vec3 base = tmpl->localPosition();
    const float slotY = base.y + heightOf->mealFinalGameDiffY * static_cast<float>(stack.size());

    SceneObject& meal = gm.object().engine().instantiate(*tmpl, tmpl->parent());
    meal.setRotation(tmpl->rotation());
    meal.setLocalPosition(Vec3(base.x, slotY + kDropHeight, base.z));
    if (MealScript* ms = meal.getComponent<MealScript>()) ms->mealValue = 0.f;
    stack.emplace_back(meal);  // counted in its stack before it has landed
    const Vec3 scale = meal.localScale();
    meal.setLocalScale(Vec3(0.f));
    meal.setActive(true);

    Tweens& tweens = Tweens::get();
    tweens.scaleTo(meal, scale, kGrowTime / n).ease(Ease::InOutBounce);
    tweens.moveLocalY(meal, slotY, kDropTime / n).ease(Ease::OutExpo).delay(kDropDelay).onComplete([] {
      GameSounds::Play(&GameSounds::stackLand);
    });
    co_await platform::wait(kCreateInterval / n);
  }
}

void FinalPart::Update() {
  const auto* cfg = GameConfigBehaviour::currentConfig();
  if (gm.playerParent && cfg)
    gm.playerParent->translate(Vec3(0.f, 0.f, cfg->movementSpeed * gm.object().engine().time().deltaTime));
  // While a toss flies the reference point stays where it was, so the movement made meanwhile counts
  // in full on the first frame after the landing.
  if (!gm.isTouched || !gm.oneTimeMoveControl) return;

  gm.lastPos = gm.PointerWorldPoint();
  gm.diff = gm.lastPos - gm.firstPos;
  if (std::fabs(gm.diff.x) > kSwipeThreshold) {
    if (gm.diff.x > 0.f && !gm.LeftMealList.empty()) {
      if (SceneObject* top = gm.LeftMealList.back().get()) MoveMealFinalGame(*top);
    } else if (gm.diff.x < 0.f && !gm.RightMealList.empty()) {
      if (SceneObject* top = gm.RightMealList.back().get()) MoveMealFinalGame(*top);
    }
  }
  gm.firstPos = gm.lastPos;
}

void FinalPart::MoveMealFinalGame(platform::SceneObject& meal) {
  gm.oneTimeMoveControl = false;
  // The first toss shows the player has it: the hint goes even for a finger held down since the run.
  if (gm.sliderImage) gm.sliderImage->setActive(false);

  // World X = 0 counts as the left pan.
  const bool fromRight = meal.position().x > 0.f;
  std::vector<ObjectRef>& source = fromRight ? gm.RightMealList : gm.LeftMealList;
  const std::vector<ObjectRef>& target = fromRight ? gm.LeftMealList : gm.RightMealList;
  const ObjectRef& targetPan = fromRight ? gm.panLeft : gm.panRight;

  const ObjectRef mealInTargetPan = PanScript::mealTemplateOf(targetPan, gm.currentMealIndex);
  const MealScript* ms = meal.getComponent<MealScript>();
  if (!mealInTargetPan || !ms) {
    platform::log::error(
        "GameManager " + gm.object().path() + ": cannot toss " + meal.path() +
        (ms ? ": the target pan has no template for meal kind " + std::to_string(gm.currentMealIndex)
            : std::string(": it has no MealScript")));
    gm.oneTimeMoveControl = true;
    return;
  }
  const Vec3 slot = mealInTargetPan->localPosition();
  const float yPosInTargetPan = slot.y + ms->mealFinalGameDiffY * static_cast<float>(target.size());

  // In flight the meal belongs to neither stack; it joins the target when it lands.
  removeFrom(source, meal);

  const float spin =
      fromRight ? ms->mealAdditionalAnglePositiveAndNegative.y : ms->mealAdditionalAnglePositiveAndNegative.x;
  const Vec3 landing(slot.x, yPosInTargetPan, slot.z);
  const bool ontoRight = !fromRight;
  ObjectRef mealRef(meal);
  Tweens& tweens = Tweens::get();
  platform::Tween firstLeg =
      tweens.moveLocalTo(meal, Vec3(0.f, yPosInTargetPan + kTossRise, kTossMidZ), kLegTime)
          .onComplete([self = platform::CompRef<GameManager>(&gm), this, mealRef, ontoRight, landing] {
            if (self) LandFinalToss(mealRef, ontoRight, landing);
          });
  if (!firstLeg.alive()) {
    AbandonFinalToss(meal, fromRight);
    return;
  }
  GameSounds::Play(&GameSounds::toss);
  GameHaptics::Play(&GameHaptics::toss);
  tweens.rotateAroundLocalAxis(meal, ms->mealRotationAxis, spin, kSpinTime);
}

void FinalPart::LandFinalToss(platform::ObjectRef meal, bool ontoRight, platform::Vec3 landing) {
  if (!meal) {
    gm.oneTimeMoveControl = true;
    return;
  }
  const bool started = Tweens::get()
                           .moveLocalTo(*meal, landing, kLegTime)
                           .onComplete([self = platform::CompRef<GameManager>(&gm), meal, ontoRight] {
                             GameManager* owner = self.get();
                             if (!owner) return;
                             if (meal)
                               (ontoRight ? owner->RightMealList : owner->LeftMealList).push_back(meal);
                             owner->oneTimeMoveControl = true;
                             GameSounds::Play(&GameSounds::stackLand);
                             // the tossed meal on its stack (the bonus meals filling the pans pulse not)
                             GameHaptics::Play(&GameHaptics::stackLand);
                           })
                           .alive();
  if (!started) {
    // A full tween pool: put the meal down at once rather than losing it.
    meal->setLocalPosition(landing);
    (ontoRight ? gm.RightMealList : gm.LeftMealList).push_back(meal);
    gm.oneTimeMoveControl = true;
  }
}

void FinalPart::AbandonFinalToss(platform::SceneObject& meal, bool fromRight) {
  (fromRight ? gm.RightMealList : gm.LeftMealList).emplace_back(meal);
  gm.oneTimeMoveControl = true;
}
