#pragma once
// A fork hand beside the final stretch of track. It idles with a slow wobble; the first meal that touches
// it makes it spear the top meal of the pan stack on its own side (right of the track centre: the right
// pan's stack), swing it away, and leave one bonus meal less for the diners. It strikes at most once.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/routine/Routine.h"

class GameManager;

class ForkHandScript : public platform::Component {
  SKILLET_COMPONENT(ForkHandScript)
 public:
  platform::ObjectRef forkPlaceHolder;      ///< where a stolen meal is held (a meal goes under its parent)
  platform::CompRef<GameManager> gameManScr;  ///< found when the level starts
  bool isTriggered = false;                 ///< a meal has touched the hand: no more idling or stealing
  platform::ObjectRef circle;               ///< marker moved under the hand's parent so swings leave it be

  void start() override;
  /// A meal touched the hand: steal the top meal of this side's stack, if there is one.
  void onTriggerEnter(platform::Collider& other) override;

  /// One wobble (1.02 s: a short wait, out by 5 degrees and back); starts itself again while idle.
  platform::Routine IdleMovement();
  /// Delayed call "StartIdleMovement": starts the idle routine.
  void StartIdleMovement();

  /// Degrees of one idle wobble leg, seconds per leg.
  static constexpr float kWobbleAngle = 5.f;
  static constexpr float kWobbleTime = 0.5f;

 private:
  void Strike(float aimAngle, float swingAngle);
  platform::ObjectRef removedMeal;  ///< the meal being stolen
  std::string stealLine_;           ///< the theft's log line, room made at start so the theft allocates nothing
};
