// The run: level start, the touch entry points, forward motion, the toss between the pans, new raw meals,
// the doneness label and the meal heat needle.
#include <cmath>
#include <string>

#include "framework/actions/GameFlowActions.h"
#include "framework/managers/LevelManager.h"
#include "framework/managers/LevelScript.h"
#include "framework/save/SaveSystem.h"
#include "game/run/CookingRules.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameHaptics.h"
#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "game/run/MealScript.h"
#include "game/run/PanScript.h"
#include "game/run/RunControllerRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using platform::Ease;
using platform::ObjectRef;
using platform::SceneObject;
using platform::Tweens;
using platform::Vec3;

namespace {

// The pool size is a number of tween slots; awake compares it with the current capacity before
// resizing.
constexpr int kTweenPoolSize = 1200;
// At 0.02 units a frame, a slow drag of 0.01 units per frame never tosses however long it goes on,
// because update restarts the measurement each frame.
constexpr float kSwipeThreshold = 0.02f;  // world units of pointer movement in one frame
constexpr float kTouchOpenDelay = 0.25f;  // seconds after the level start
constexpr float kStatusPanelShowTime = 0.1f;
constexpr float kNewMealStatusScale = 0.73f;  // status panel scale once a new meal is in the pans
constexpr float kNewMealStatusTime = 0.2f;
constexpr float kStatusPulseScale = 1.2f;
constexpr float kStatusPulseTime = 0.125f;
constexpr float kNeedleTravel = 280.f;  // needle local Y runs -140 .. +140
constexpr float kNeedleTime = 0.1f;
constexpr float kPanBounceHeight = 0.75f;
constexpr float kPanBounceAngle = 15.f;
constexpr float kTossRise = 2.5f;
constexpr float kTossMidZ = 1.f;
constexpr float kMealDropHeight = 1.5f;
constexpr float kMealGrowTime = 0.075f;
constexpr float kMealDropTime = 0.15f;

// Yields null both for an empty reference and for an object without a PanScript, so callers need a
// single check.
PanScript* panOf(const ObjectRef& pan) {
  return pan ? pan->getComponent<PanScript>() : nullptr;
}

MealScript* mealOf(const ObjectRef& meal) {
  return meal ? meal->getComponent<MealScript>() : nullptr;
}

// Scaling is done on the label's parent, so the whole panel grows and shrinks together with the
// text.
SceneObject* statusPanel(const platform::CompRef<platform::TextLabel>& label) {
  return label ? label->object().parent() : nullptr;
}

}  // namespace

void GameManager::awake() {
  object().engine().system<RunControllerRegistry>().add(*this);
  Tweens& tweens = Tweens::get();
  // The pool can only be resized while it is empty, and every running tween is cancelled anyway.
  tweens.cancelAll();
  if (tweens.capacity() != kTweenPoolSize) tweens.setCapacity(kTweenPoolSize);
}

void GameManager::start() {
  platform::PrefsStore& prefs = platform::Prefs::get();

  // Unlock progress and its pictures.
  progressionValue = GameKeys::readInRange(prefs, GameKeys::kProgressionValue, 0, 100);
  progressionImageIndex = prefs.getInt(GameKeys::kProgressionImageIndex);
  const int entries = static_cast<int>(mealProgressionInfoList.size());
  if (progressionImageIndex > entries - 1) {
    prefs.setInt(GameKeys::kCurrentMealIndex, 0);
    progressionImageIndex = 0;
    prefs.setInt(GameKeys::kProgressionImageIndex, 0);
  } else if (progressionImageIndex == entries - 1) {
    prefs.setInt(GameKeys::kAllMealsUnlocked, 1);
  } else if (progressionImageIndex < 0) {
    platform::log::warning("GameManager: stored \"" + std::string(GameKeys::kProgressionImageIndex) +
                           "\" is " + std::to_string(progressionImageIndex) + "; showing unlock entry 0");
    progressionImageIndex = 0;
  }
  if (progressionImageIndex < entries) {
    const MealProgressionInfo& e = mealProgressionInfoList[static_cast<std::size_t>(progressionImageIndex)];
    if (progressionImage) {
      progressionImage->object().setSize(e.mealResolutionInProgress);
      progressionImage->picture = e.mealFillableImage;
    }
    if (progressionImageBackground) {
      progressionImageBackground->object().setSize(e.mealResolutionInProgress);
      progressionImageBackground->picture = e.mealGhostImage;
    }
    if (WinPanel) {
      if (auto* img = WinPanel->getComponent<platform::Image>()) img->picture = e.mealBackgroundPanel;
    }
  } else {
    platform::log::warning("GameManager " + object().path() + ": mealProgressionInfoList is empty");
  }

  // Meal kind of this level; a stored kind the pans have no template for falls back to the first kind.
  currentMealIndex = cpiScene ? mealTypeNumber(currentMealType) : prefs.getInt(GameKeys::kCurrentMealIndex);
  currentMealIndex = CheckedMealIndex(currentMealIndex);

  // The layout of this level and its finish area.
  auto* levelManager = Reusable::Managers::LevelManager::Instance();
  const int layout = (levelManager && levelManager->currentLevelType1Content)
                         ? levelManager->currentLevelType1Content->levelIndex
                         : 0;
  if (layout >= 0 && layout < static_cast<int>(levelList.size()) &&
      levelList[static_cast<std::size_t>(layout)]) {
    SceneObject& level = *levelList[static_cast<std::size_t>(layout)];
    level.setActive(true);
    if (auto* ls = level.getComponent<Reusable::Managers::LevelScript>()) currentFinalArea = ls->finishArea;
  } else {
    platform::log::error("GameManager " + object().path() + ": levelList has no layout for level index " +
                         std::to_string(layout));
  }

  currentMeal = CreateRawMeal();

  if (incomeUpgradeButton) incomeButtonScaleTemp = incomeUpgradeButton->localScale();
  if (bonusUpgradeButton) bonusButtonScaleTemp = bonusUpgradeButton->localScale();
  wallet().RefreshUpgrades();
  wallet().RefreshMoneyBar();  // the first frame drawn shows the wallet, not the label's authored text

  auto* save = Reusable::Save::SaveSystem::Instance();
  const int levelNumber = save ? save->levelBeingPlayed() : 1;
  if (levelNumber <= 1 && upgradeBar) upgradeBar->setActive(false);

  // The status label stays hidden until the first press.
  if (SceneObject* panel = statusPanel(mealStatusText)) {
    mealStatusTextScaleTemp = panel->localScale();
    statusRestScale = mealStatusTextScaleTemp;
    panel->setLocalScale(Vec3(0.f));
  }

  outcome().MarkStoredHighScore();
  SetMealStatus();
  if (auto* hub = Reusable::Actions::GameFlowActions::Instance())
    hub->onLevelCompleted.add<&GameManager::OnLevelCompleted>(*this);
  platform::invoke(*this, "OpenTouchAction", kTouchOpenDelay);
}

// Both pans must have a template of the kind: CreateRawMeal may pick either one, and a toss lands
// at the template in the other. On a mismatch 0 is returned for this level, while the stored
// preference is left alone.
int GameManager::CheckedMealIndex(int index) const {
  if (PanScript::mealTemplateOf(panRight, index) && PanScript::mealTemplateOf(panLeft, index)) return index;
  const std::string source = cpiScene ? std::string("currentMealType")
                                      : "stored \"" + std::string(GameKeys::kCurrentMealIndex) + "\"";
  platform::log::warning("GameManager " + object().path() + ": " + source + " names meal kind " +
                         std::to_string(index) +
                         ", which the pans' rawMealList has no template for; playing meal kind 0 (" +
                         std::string(platform::EnumTraits<MealType>::desc().nameOf(0)) + ")");
  return 0;
}

void GameManager::OnLevelCompleted(Reusable::Enumeration::LevelType type) {
  outcome().CompletedElsewhere(type);
}

void GameManager::OpenTouchAction() {
  if (touchImage) touchImage->setActive(true);
}

// Without a camera each call gives the origin, so the difference between two points is zero and no
// swipe is detected.
platform::Vec3 GameManager::PointerWorldPoint() const {
  if (!OrtoCam) return Vec3(0.f);
  const platform::Vec2 px = platform::Input::get().pointerPosition();
  return OrtoCam->screenToWorldPoint(Vec3(px.x, px.y, 0.f));
}

// The first accepted press starts the run and also begins a swipe, so the same finger can toss
// without being lifted. Presses that arrive while isTouchable is off still record the touch but do
// not start the run.
void GameManager::TouchDown() {
  if (isTouchable && !isGameStarted) {
    if (tutorialText) tutorialText->setActive(false);
    if (upgradeBar) upgradeBar->setActive(false);
    if (sliderImage) sliderImage->setActive(false);
    if (SceneObject* panel = statusPanel(mealStatusText))
      Tweens::get().scaleTo(*panel, mealStatusTextScaleTemp, kStatusPanelShowTime);
    isGameStarted = true;
  } else if (isFinalGameStarted) {
    if (sliderImage) sliderImage->setActive(false);
  }
  isTouched = true;
  // The start point is renewed at each press; otherwise the distance from the previous touch to
  // this one would count as a swipe.
  firstPos = PointerWorldPoint();
}

void GameManager::TouchUp() {
  isTouched = false;
}

void GameManager::update() {
  wallet().RefreshMoneyBar();
  // The game's pause: the cook stands where it is and no swipe tosses.
  if (object().engine().gameClockStopped()) return;
  if (isGameStarted) {
    const auto* cfg = GameConfigBehaviour::currentConfig();
    if (playerParent && cfg)
      playerParent->translate(Vec3(0.f, 0.f, cfg->movementSpeed * object().engine().time().deltaTime));
    if (!currentMeal) return;
    SetMealStatus();
    if (!isTouched) return;
    lastPos = PointerWorldPoint();
    diff = lastPos - firstPos;
    if (std::fabs(diff.x) > kSwipeThreshold) {
      const float mealX = currentMeal->localPosition().x;
      // A swipe towards the other pan tosses; one towards the pan the meal lies in does nothing.
      if ((diff.x > 0.f && mealX < 0.f) || (diff.x < 0.f && mealX > 0.f)) MoveMeal(-mealX);
    }
    firstPos = lastPos;
  } else if (isFinalGameStarted) {
    finalGame().Update();
  }
}

void GameManager::MoveMeal(float xPos) {
  SceneObject* meal = currentMeal.get();
  Tweens& tweens = Tweens::get();
  // A toss in flight, the drop of a new meal or a door pulse: no toss now.
  if (!meal || tweens.isTweening(*meal)) return;

  const bool fromRight = meal->position().x > 0.f;
  const ObjectRef& source = fromRight ? panRight : panLeft;
  const ObjectRef& target = fromRight ? panLeft : panRight;
  if (PanScript* src = panOf(source)) src->StopPanFogs();

  if (source) {
    SceneObject& pan = *source;
    const float tilt = pan.position().x <= 0.f ? 1.f : -1.f;
    tweens.moveLocalY(pan, pan.localPosition().y + kPanBounceHeight, kTossLegTime).pingPong(1);
    tweens.rotateAroundLocalAxis(pan, Vec3(0, 0, 1), kPanBounceAngle * tilt, kTossLegTime).pingPong(1);
  }

  mealInTargetPan = PanScript::mealTemplateOf(target, currentMealIndex);
  MealScript* ms = meal->getComponent<MealScript>();
  const platform::Vec2 angles = ms ? ms->mealAdditionalAnglePositiveAndNegative : platform::Vec2(0.f);
  const Vec3 axis = ms ? ms->mealRotationAxis : Vec3(0, 0, 1);
  const float spin = xPos > 0.f ? angles.x : angles.y;

  const Vec3 apex(0.f, meal->localPosition().y + kTossRise, kTossMidZ);
  ObjectRef mealRef(meal);
  ObjectRef landing = mealInTargetPan;
  ObjectRef targetPan = target;
  tweens.moveLocalTo(*meal, apex, kTossLegTime).onComplete([mealRef, landing, targetPan] {
    if (!mealRef || !landing) return;
    // Landed: the meal's heat smokes its new pan.
    Tweens::get()
        .moveLocalTo(*mealRef, landing->localPosition(), kTossLegTime)
        .onComplete([mealRef, targetPan] {
          GameSounds::Play(&GameSounds::panLand);
          GameHaptics::Play(&GameHaptics::panLand);
          const MealScript* landed = mealRef ? mealRef->getComponent<MealScript>() : nullptr;
          if (PanScript* pan = panOf(targetPan); pan && landed)
            pan->StartPanFogByMealHeat(landed->GetMealValue());
        });
  });
  GameSounds::Play(&GameSounds::toss);
  GameHaptics::Play(&GameHaptics::toss);
  // A meal edited without a spin axis flies without spinning.
  if (axis != Vec3(0.f)) tweens.rotateAroundLocalAxis(*meal, axis, spin, 2.f * kTossLegTime);
}

// Either pan is picked with about equal chance. The copy starts at zero scale 1.5 units above the
// template's place, grows for 0.075 s and then drops for 0.15 s, so it settles after 0.225 s;
// MoveMeal refuses tosses while its tweens run.
platform::SceneObject* GameManager::CreateRawMeal() {
  const float r = object().engine().random().range(-1.f, 1.f);
  const ObjectRef& pan = r >= 0.f ? panRight : panLeft;
  SceneObject* tmpl = PanScript::mealTemplateOf(pan, currentMealIndex);
  if (!tmpl) {
    platform::log::error("GameManager " + object().path() + ": the pan has no meal template for meal kind " +
                         std::to_string(currentMealIndex));
    return nullptr;
  }
  SceneObject& meal = object().engine().instantiate(*tmpl, tmpl->parent());
  meal.setRotation(tmpl->rotation());
  meal.setLocalPosition(tmpl->localPosition() + Vec3(0.f, kMealDropHeight, 0.f));
  if (MealScript* ms = meal.getComponent<MealScript>()) ms->mealValue = 0.f;
  // The full scale must be saved before it is zeroed, as it is the target of the growth tween.
  const Vec3 scale = meal.localScale();
  meal.setLocalScale(Vec3(0.f));
  meal.setActive(true);

  Tweens& tweens = Tweens::get();
  tweens.scaleTo(meal, scale, kMealGrowTime).ease(Ease::InOutBounce);
  tweens.moveLocalTo(meal, tmpl->localPosition(), kMealDropTime).ease(Ease::OutExpo).delay(kMealGrowTime);
  return &meal;
}

void GameManager::SetNewRawMealToCurrentMeal() {
  currentMeal = CreateRawMeal();
  if (SceneObject* panel = statusPanel(mealStatusText)) {
    // A running pulse would scale the same panel towards the old rest size, so it is stopped
    // before the new rest scale is set.
    statusPulse.cancel();
    statusRestScale = Vec3(kNewMealStatusScale);
    Tweens::get().scaleTo(*panel, statusRestScale, kNewMealStatusTime);
  }
}

void GameManager::SetMealStatus() {
  const MealScript* meal = mealOf(currentMeal);
  const auto* cfg = GameConfigBehaviour::currentConfig();
  if (!meal || !cfg || !mealStatusText) return;
  platform::TextLabel& label = *mealStatusText;
  const float v = meal->mealValue;

  const Doneness d = donenessOf(*cfg, v);
  if (d == Doneness::Raw) {
    // No pulse for a raw meal; this repeats every frame.
    label.color = mealNegativeCookingTextColor;
    shownDoneness = d;
    if (label.text != donenessWord(d)) label.text = donenessWord(d);
    return;
  }
  // Between the bands (Unknown) the label keeps what it said, and its colour.
  if (d == Doneness::Unknown) return;
  label.color = isCooked(d) ? mealPositiveCookingTextColor : mealNegativeCookingTextColor;
  shownDoneness = d;
  const std::string_view word = donenessWord(d);
  if (label.text == word) return;
  label.text = word;
  if (SceneObject* panel = statusPanel(mealStatusText)) {
    // A pulse still running from the last change is cut short: the new one grows from the rest scale,
    // so two changes in quick succession do not leave the label resting enlarged.
    if (statusPulse.alive()) {
      statusPulse.cancel();
      panel->setLocalScale(statusRestScale);
    }
    // It ends at the rest scale even when it began while the panel was still growing or shrinking.
    const platform::ObjectRef panelRef(*panel);
    const platform::CompRef<GameManager> self(this);
    statusPulse = Tweens::get()
                      .scaleTo(*panel, statusRestScale * kStatusPulseScale, kStatusPulseTime)
                      .pingPong(1)
                      .onComplete([panelRef, self] {
                        if (panelRef && self && !Tweens::get().isTweening(*panelRef))
                          panelRef->setLocalScale(self->statusRestScale);
                      });
  }
}

void GameManager::SetMealNeedle() {
  if (!mealHeatNeedle) return;
  const MealScript* meal = mealOf(currentMeal);
  const auto* cfg = GameConfigBehaviour::currentConfig();
  const float v = meal ? meal->mealValue : 0.f;
  const float full = cfg ? cfg->mealMaxValue : 0.f;
  const float ratio = full > 0.f ? v / full : 0.f;
  Tweens::get().moveLocalY(*mealHeatNeedle, ratio * kNeedleTravel - kNeedleTravel * 0.5f, kNeedleTime);
}
