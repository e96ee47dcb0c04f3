// Fork hand: a hand stole the top meal of a final-game stack; one bonus meal less for the diners.
#include <string>

#include "game/run/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

namespace {
constexpr float kCountPulseScale = 1.25f;
constexpr float kCountPulseTime = 0.1f;
}  // namespace

void GameManager::MealStoleByHand() {
  bonusMealCount -= 1;
  if (!bonusMealCountText) return;
  bonusMealCountText->setText(std::to_string(bonusMealCount));
  // Thefts close together share one pulse of the count panel; the text shows every decrement.
  platform::SceneObject* panel = bonusMealCountText->object().parent();
  platform::Tweens& tweens = platform::Tweens::get();
  if (panel && !tweens.isTweening(*panel))
    tweens.scaleTo(*panel, panel->localScale() * kCountPulseScale, kCountPulseTime).pingPong(1);
}
