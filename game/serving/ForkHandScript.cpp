/*
 * Runs a hand that wobbles until a meal touches it, then takes a meal from one of the run
 * controller's two stacks. start() schedules the idle routine, which restarts itself after each
 * wobble; onTriggerEnter() ends that cycle, picks the stack by the sign of the hand's world x, and
 * hands over to Strike() for the motion. isTriggered links the two halves: it is set once, never
 * cleared here, and checked by each wobble callback before it goes on.
 */
#include "game/serving/ForkHandScript.h"

#include "game/run/GameHaptics.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"

namespace {
const platform::Vec3 kWorldForward(0.f, 0.f, 1.f);
constexpr float kIdleStartMaxDelay = 2.f;  // seconds; each hand starts wobbling at its own moment
constexpr float kIdleWait = 0.02f;
constexpr float kAimTime = 0.1f;
constexpr float kTransferTime = 0.15f;
constexpr float kSwingAngle = 135.f;
constexpr float kSwingTime = 0.5f;
}  // namespace

const platform::TypeInfo& ForkHandScript::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<ForkHandScript>("ForkHandScript")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(ForkHandScript, forkPlaceHolder)
                                             .SKILLET_FIELD(ForkHandScript, gameManScr)
                                             .SKILLET_FIELD(ForkHandScript, isTriggered)
                                             .SKILLET_FIELD(ForkHandScript, circle)
                                             .op("StartIdleMovement", &ForkHandScript::StartIdleMovement)
                                             .build();
  return info;
}

void ForkHandScript::start() {
  platform::Engine& engine = object().engine();
  stealLine_.reserve(256);
  if (platform::SceneObject* gm = engine.find("GameManager")) gameManScr = gm->getComponent<GameManager>();
  if (!gameManScr)
    platform::log::warning("ForkHandScript " + object().path() + ": no GameManager object in the scene");
  if (circle) circle->setParent(object().parent(), true);
  // The string is the name under which staticType() registers the operation, so a rename has to
  // change both.
  platform::invoke(*this, "StartIdleMovement", engine.random().range(0.f, kIdleStartMaxDelay));
}

void ForkHandScript::StartIdleMovement() {
  platform::startRoutine(*this, IdleMovement());
}

platform::Routine ForkHandScript::IdleMovement() {
  co_await platform::wait(kIdleWait);
  platform::Tweens& tweens = platform::Tweens::get();
  // The touch may have come during the wait, or another tween may be turning the hand; either way
  // this cycle ends without scheduling another.
  if (isTriggered || tweens.isTweening(object())) co_return;
  const float x = object().position().x;
  if (x == 0.f) co_return;  // a hand on the centre line belongs to no side and keeps still
  // Hands on both sides mirror each other: right of centre the turn is +5 degrees and then -5,
  // left of centre -5 and then +5, so a full wobble adds no lasting rotation.
  const float out = x > 0.f ? kWobbleAngle : -kWobbleAngle;
  platform::CompRef<ForkHandScript> self(this);
  tweens.rotateAroundWorldAxis(object(), kWorldForward, out, kWobbleTime).onComplete([self, out] {
    if (!self || self->isTriggered) return;
    platform::Tweens::get()
        .rotateAroundWorldAxis(self->object(), kWorldForward, -out, kWobbleTime)
        .onComplete([self] {
          if (!self || self->isTriggered) return;
          platform::startRoutine(*self, self->IdleMovement());
        });
  });
}

void ForkHandScript::onTriggerEnter(platform::Collider& other) {
  if (!other.object().compareTag("Meal") || isTriggered) return;
  isTriggered = true;
  if (auto* own = object().getComponent<platform::Collider>()) own->setEnabled(false);
  // isTriggered is already true here, so no wobble callback can start another leg after the
  // cancel.
  platform::Tweens::get().cancel(object());  // an unfinished wobble stops where it is

  GameManager* gm = gameManScr.get();
  if (!gm) return;
  const float x = object().position().x;
  std::vector<platform::ObjectRef>* stack = x > 0.f   ? &gm->RightMealList
                                            : x < 0.f ? &gm->LeftMealList
                                                      : nullptr;
  // Only the stacks of the final service can be robbed; an empty stack (before the finish) loses nothing.
  if (!stack || stack->empty()) return;
  // The meal leaves the stack and the bonus count drops at the moment of touch, before the hand
  // has moved. removedMeal keeps hold of it for the callback in Strike(), which runs 0.1 s later.
  removedMeal = stack->back();
  stack->pop_back();
  gm->MealStoleByHand();
  GameSounds::Play(&GameSounds::forkSwipe);
  // Read after the cancel, so it includes whatever part of a wobble was left. With z at 30, a
  // right hand turns by 30 and later by -135; a left hand turns by -30 and later by 135.
  const float z = object().eulerAngles().z;
  if (x > 0.f)
    Strike(z, -kSwingAngle);
  else
    Strike(-z, kSwingAngle);
}

// Both angles are turns in degrees about the world z axis, added to the current pose. Aim,
// transfer and swing follow one another by completion: 0.1 s, 0.15 s and 0.5 s, 0.75 s in all.
void ForkHandScript::Strike(float aimAngle, float swingAngle) {
  platform::CompRef<ForkHandScript> self(this);
  platform::Tweens::get()
      .rotateAroundWorldAxis(object(), kWorldForward, aimAngle, kAimTime)
      .onComplete([self, swingAngle] {
        if (!self) return;
        platform::SceneObject* meal = self->removedMeal.get();
        platform::SceneObject* holder = self->forkPlaceHolder.get();
        // Either object may have gone during the aim; the strike then ends without sound, transfer
        // or swing, though the stack and the count have already changed.
        if (!meal || !holder) return;
        std::string& line = self->stealLine_;
        // Assigning and appending reuse the room reserved in start(); a line beyond 256 characters
        // would make the string grow.
        line.assign("Fork hand ");
        self->object().appendPath(line);
        line += " stole ";
        meal->appendPath(line);
        platform::log::info(line);
        GameSounds::Play(&GameSounds::forkSteal);
        GameHaptics::Play(&GameHaptics::forkSteal);
        // The meal becomes a sibling of the placeholder, so the placeholder's local position is a
        // valid target for the local move below.
        meal->setParent(holder->parent(), true);
        platform::Tweens::get()
            .moveLocalTo(*meal, holder->localPosition(), kTransferTime)
            .onComplete([self, swingAngle] {
              if (!self) return;
              platform::Tweens::get().rotateAroundWorldAxis(self->object(), kWorldForward, swingAngle,
                                                            kSwingTime);
            });
      });
}
