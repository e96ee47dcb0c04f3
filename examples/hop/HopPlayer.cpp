/*
 * Runs one timed climb: taps raise a step counter and tween the object upwards until the counter
 * reaches its goal or the clock runs out. Nothing counts until the game-flow hub raises
 * level-started, which sets started_; then update() adds frame time and Hop() accepts taps. Both
 * end in Finish(), which sets over_ and reports the outcome to the hub.
 */
#include "examples/hop/HopPlayer.h"

#include <cmath>
#include <string>

#include "framework/actions/GameFlowActions.h"
#include "framework/enumeration/LevelType.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

namespace hop {

using Reusable::Actions::GameFlowActions;

const platform::TypeInfo& HopPlayer::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<HopPlayer>("HopPlayer")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(HopPlayer, stepHeight)
                                             .SKILLET_FIELD(HopPlayer, hopTime)
                                             .SKILLET_FIELD(HopPlayer, stepsToWin)
                                             .SKILLET_FIELD(HopPlayer, timeLimit)
                                             .SKILLET_FIELD(HopPlayer, stepsText)
                                             .SKILLET_FIELD(HopPlayer, steps)
                                             .op("Hop", &HopPlayer::Hop)
                                             .build();
  return info;
}

void registerHopTypes() {
  platform::TypeRegistry::global().add(HopPlayer::staticType());
}

void HopPlayer::start() {
  if (GameFlowActions* hub = GameFlowActions::Instance())
    hub->onLevelStarted.add<&HopPlayer::LevelStarted>(*this);
  else
    platform::log::warning("HopPlayer " + object().path() + ": no GameFlowActions; the level never starts");
  ShowSteps();
}

void HopPlayer::onDestroy() {
  // Balances the single add in start(), as remove takes away one occurrence of the handler.
  if (GameFlowActions* hub = GameFlowActions::Instance())
    hub->onLevelStarted.remove<&HopPlayer::LevelStarted>(*this);
}

void HopPlayer::LevelStarted() {
  started_ = true;
}

void HopPlayer::update() {
  if (!started_ || over_) return;
  elapsed_ += object().engine().time().deltaTime;
  if (elapsed_ > timeLimit) Finish(false);
}

void HopPlayer::Hop() {
  platform::Tweens& tweens = platform::Tweens::get();
  // Refusing taps during the tween means the next target is measured from a settled height: with
  // stepHeight 1, five hops from 0 end at 5.
  if (!started_ || over_ || tweens.isTweening(object())) return;
  ++steps;
  ShowSteps();
  tweens.moveLocalY(object(), object().localPosition().y + stepHeight, hopTime);
  if (steps >= stepsToWin) Finish(true);
}

void HopPlayer::ShowSteps() {
  if (stepsText) stepsText->setText(std::to_string(steps) + " / " + std::to_string(stepsToWin));
}

void HopPlayer::Finish(bool won) {
  // Set before the hub is told, so a handler that reaches Hop() during the call is refused.
  over_ = true;
  GameFlowActions* hub = GameFlowActions::Instance();
  if (!won) {
    if (hub) hub->LevelFailed();
    return;
  }
  platform::PrefsStore& prefs = platform::Prefs::get();
  // Rounds to whole milliseconds, so 4.2346 s gives 4235. It is stored before the completion is
  // announced, when no best exists (0) or when it is lower; an equal time writes nothing.
  const int ms = static_cast<int>(std::lround(elapsed_ * 1000.f));
  const int best = prefs.getInt(kBestTimeKey);
  if (best == 0 || ms < best) prefs.setInt(kBestTimeKey, ms);
  if (hub) hub->LevelCompleted(Reusable::Enumeration::LevelType::LevelType_1);
}

}  // namespace hop
