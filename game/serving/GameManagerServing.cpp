// Serving feedback: the doneness and money texts rise and fade when a meal lands on its plate, and the
// money flight pays the meal: one icon per unit of money springs up on screen and flies into the money
// bar, crediting the stored wallet by one as it arrives.
#include <cstdint>
#include <string>

#include "framework/actions/GameFlowActions.h"
#include "game/run/CookingRules.h"
#include "game/run/GameHaptics.h"
#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "game/serving/MoneyText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using platform::Ease;
using platform::ObjectRef;
using platform::SceneObject;
using platform::Tweens;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kTextRise = 100.f;  // canvas units
constexpr float kTextRiseDelay = 0.15f;
constexpr float kTextRiseTime = 0.8f;
constexpr float kTextFadeTime = 0.15f;
constexpr float kTextHoldTime = 1.f;  // fully visible between fade in and fade out

constexpr float kFlightSpread = 0.75f;  // seconds over which a flight's icons appear
constexpr float kIconScatter = 20.f;    // canvas units around the spawn point (not for the first icon)
constexpr float kIconGrowTime = 0.1f;
constexpr float kIconShrinkTime = 0.6f;
constexpr float kIconShrinkDelay = 4.f;  // divided by the flight's count
constexpr float kIconFlyDelay = 5.f;     // divided by the flight's count
constexpr float kIconFlyTime = 10.f;     // divided by the flight's count
constexpr float kBarPulseScale = 1.2f;

/// Gives the text on `textObj` the colour c with the alpha a.
void setAlpha(const ObjectRef& textObj, platform::Color c, float a) {
  SceneObject* o = textObj.get();
  platform::TextLabel* text = o ? o->getComponent<platform::TextLabel>() : nullptr;
  if (!text) return;
  c.a = a;
  text->color = c;
}

}  // namespace

void GameManager::OpenStatusAndMoneyText() {
  Tweens& tweens = Tweens::get();
  const std::string label = mealStatusText ? mealStatusText->text : std::string();
  const bool bad = isBadLabel(label);
  const platform::Color colour = bad ? mealNegativeCookingTextColor : mealPositiveCookingTextColor;
  // Counted for the win panel's stars whether or not the texts are free to rise.
  ++servedMealCount;
  if (!bad) ++cookedServedMealCount;

  if (platform::TextLabel* status = servingMealStatusText.get();
      status && !tweens.isTweening(status->object())) {
    status->color = colour;
    servingMealStatusTextPosTemp = status->object().anchoredPosition();
    status->setText(label);
    RiseServingText(*status, servingMealStatusTextPosTemp);
  }

  // The money is paid only together with its text: while the text still rises from an earlier meal the
  // new meal's text, icons and credit are all skipped.
  platform::TextLabel* moneyText = servingMealMoneyValueText.get();
  if (!moneyText || tweens.isTweening(moneyText->object())) return;
  const int amount = static_cast<int>(currentPrices().forLabel(label));
  moneyText->color = colour;
  servingMealMoneyValueTextPosTemp = moneyText->object().anchoredPosition();
  moneyText->setText("$" + MoneyText::format(amount).str());
  RiseServingText(*moneyText, servingMealMoneyValueTextPosTemp);
  platform::startRoutine(*this, CreateMoney(amount));
}

void GameManager::RiseServingText(platform::TextLabel& text, platform::Vec2& posTemp) {
  Tweens& tweens = Tweens::get();
  SceneObject& obj = text.object();
  const Vec2 home = posTemp;
  const platform::Color clr = text.color;
  const ObjectRef textObj(obj);
  // The fades belong to the run controller's object, not the text's: the text's own is-tweening guard
  // covers only its delay and rise (0.95 s), so the next meal's text may start during the fade out.
  const ObjectRef owner(object());
  // Invisible until the fade in takes its first step, which comes a frame later when this is called from
  // the landing's completion action: no frame of the text at full colour before it fades in.
  setAlpha(textObj, clr, 0.f);

  tweens.moveLocalY(obj, home.y + kTextRise, kTextRiseTime).ease(Ease::InOutSine).delay(kTextRiseDelay);
  tweens.floatTo(object(), 0.f, 1.f, kTextFadeTime, [textObj, clr](float a) { setAlpha(textObj, clr, a); })
      .ease(Ease::InOutSine)
      .onComplete([textObj, clr, home, owner] {
        if (!owner) return;
        Tweens::get()
            .floatTo(*owner, 1.f, 0.f, kTextFadeTime, [textObj, clr](float a) { setAlpha(textObj, clr, a); })
            .ease(Ease::InOutSine)
            .delay(kTextHoldTime)
            .onComplete([textObj, home] {
              // Invisible again, back where it started, until the next meal.
              if (SceneObject* o = textObj.get()) o->setAnchoredPosition(home);
            });
      });
}

platform::Routine GameManager::CreateMoney(int count) {
  if (count < 0) {
    platform::log::warning("GameManager: a money flight of " + std::to_string(count) + " units was refused");
    co_return;
  }
  // A completed level pays nothing more (a plate landing or a stack served after the developer key).
  if (levelCompleted()) co_return;
  collectedMoneyInLevel =
      GameKeys::clampToInt(int64_t{collectedMoneyInLevel} + count, 0, GameKeys::kMaxMoney);
  // Nothing to pay: no icons and no credit (and no division by a zero count).
  if (count == 0) co_return;
  // Every unit is owed from now on; an icon's arrival pays one, and the rest is settled if the level
  // goes first (the player taps next while icons fly, or the template is gone).
  moneyInFlight = GameKeys::clampToInt(int64_t{moneyInFlight} + count, 0, GameKeys::kMaxMoney);
  SceneObject* ref = moneyInstantiateRefUI.get();
  if (!ref) {
    platform::log::warning("GameManager " + object().path() + ": no moneyInstantiateRefUI; " +
                           std::to_string(count) + " units of money cannot fly to the wallet");
    co_return;
  }
  const float n = static_cast<float>(count);
  const float moneyTime = kFlightSpread / n;
  const float shrinkDelay = kIconShrinkDelay / n;
  const float flyDelay = kIconFlyDelay / n;
  const float flyTime = kIconFlyTime / n;
  float creationAreaBoundary = 0.f;
  platform::Engine& engine = object().engine();

  for (int i = 0; i < count; ++i) {
    SceneObject* tmpl = moneyInstantiateRefUI.get();
    if (!tmpl) co_return;  // the template went with its scene: the rest of the flight is not paid
    if (i > 0) creationAreaBoundary = kIconScatter;
    SceneObject& money1 = engine.instantiate(*tmpl, tmpl->parent());
    money1.setLocalRotation(tmpl->localRotation());
    const Vec3 s = money1.localScale();
    const float r1 = engine.random().range(-creationAreaBoundary, creationAreaBoundary);
    const float r2 = engine.random().range(-creationAreaBoundary, creationAreaBoundary);
    money1.setAnchoredPosition(tmpl->anchoredPosition() + Vec2(r1, r2));
    money1.setLocalScale(Vec3(0.f));
    money1.setActive(true);

    const ObjectRef icon(money1);
    const platform::CompRef<GameManager> self(this);  // the target and the bar are read from it when needed
    const struct Timing {
      float moneyTime, shrinkDelay, flyDelay, flyTime;
    } t{moneyTime, shrinkDelay, flyDelay, flyTime};
    Tweens::get().scaleTo(money1, s, kIconGrowTime).ease(Ease::InOutSine).onComplete([icon, t, self] {
      SceneObject* m = icon.get();
      GameManager* g = self.get();
      if (!m || !g) return;
      SceneObject* to = g->moneyInstantiateTargetUI.get();
      Tweens& tweens = Tweens::get();
      const Vec3 endScale = to ? to->localScale() : m->localScale();
      const Vec2 end = to ? to->anchoredPosition() : m->anchoredPosition();
      tweens.scaleTo(*m, endScale, kIconShrinkTime).delay(t.shrinkDelay);
      const float pulseTime = t.moneyTime;
      tweens.moveLocalTo(*m, Vec3(end.x, end.y, 0.f), t.flyTime)
          .delay(t.flyDelay)
          .onComplete([icon, pulseTime, self] {
            // The icon reached the money bar: one unit into the wallet.
            Tweens& tw = Tweens::get();
            GameManager* gm = self.get();
            if (SceneObject* b = gm ? gm->moneyBarUI.get() : nullptr; b && !tw.isTweening(*b))
              tw.scaleTo(*b, b->localScale() * kBarPulseScale, pulseTime).pingPong(1);
            GameKeys::creditMoney(platform::Prefs::get(), 1);
            GameSounds::Play(&GameSounds::coin);
            GameHaptics::CoinLanded();
            if (gm && gm->moneyInFlight > 0) --gm->moneyInFlight;
            if (SceneObject* m2 = icon.get()) platform::Engine::current().destroy(*m2);
          });
    });
    co_await platform::wait(moneyTime);
  }
}

void GameManager::SettleMoneyInFlight() {
  const int owed = moneyInFlight - moneySettledOnPause;  // those settled at a pause are in the wallet already
  moneyInFlight = 0;
  moneySettledOnPause = 0;
  if (owed > 0) GameKeys::creditMoney(platform::Prefs::get(), owed);
}

void GameManager::onDestroy() {
  SettleMoneyInFlight();
  if (auto* hub = Reusable::Actions::GameFlowActions::Instance())
    hub->onLevelCompleted.remove<&GameManager::OnLevelCompleted>(*this);
}

void GameManager::onApplicationQuit() {
  SettleMoneyInFlight();
}

void GameManager::onApplicationPause(bool paused) {
  platform::PrefsStore& prefs = platform::Prefs::get();
  if (paused && moneyInFlight > 0 && moneySettledOnPause == 0) {
    moneySettledOnPause = moneyInFlight;
    GameKeys::creditMoney(prefs, moneySettledOnPause);
  } else if (!paused && moneySettledOnPause > 0) {
    // Still alive: the icons carry on crediting their own units.
    GameKeys::creditMoney(prefs, -static_cast<int64_t>(moneySettledOnPause));
    moneySettledOnPause = 0;
  }
}
