#include "app/Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "app/autoplay/StackPlanner.h"
#include "framework/save/SaveSystem.h"
#include "framework/ui/LevelCanvasManager.h"
#include "game/final/FinalAreaScript.h"
#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/run/RunControllerRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerDispatch.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextLabel.h"

using app::autoplay::DoorRow;
using app::autoplay::Lane;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace app {

namespace {

// Timings of the game as a player learns them.
constexpr double kTouchOpensAfter = 0.3;  // the touch surface takes a moment to accept presses
constexpr double kAfterUpgradeWait = 0.25;
constexpr double kRunStartTimeout = 0.5;   // press again when the cook has not moved by then
constexpr float kTossTime = 0.3f;          // a toss between the pans, with a frame or two to spare
constexpr float kDoorPulseTime = 0.2f;     // the meal bounces after a door and cannot be tossed meanwhile
constexpr float kClearance = 1.5f;         // world units kept between a tossed meal and any door
constexpr float kRowMerge = 0.75f;         // doors closer than this along the track stand in one row
constexpr float kSwipeWorld = 0.3f;        // world units of one swipe (the game needs more than 0.02)
constexpr float kEdgeMargin = 60.f;        // pixels kept from the screen's sides
constexpr double kLabelSettle = 0.25;      // seconds after a door before the label is believed
constexpr double kFinalTossTimeout = 0.4;  // a stack toss lands in 0.08 s; a stolen one never does
constexpr float kFinalTossSeconds = 0.1f;  // seconds one stack toss takes at the least
constexpr float kMealReach = 1.f;          // world units a stack reaches around its pan, when not seen
constexpr float kHandMargin = 0.25f;       // world units kept from a fork hand's trigger
constexpr double kWinSettle = 0.3;
constexpr double kMoneyWaitLimit = 30.0;  // the slowest money flight takes about 15 s
constexpr double kNextRetry = 1.5;
constexpr int kMaxFailsPerLevel = 3;

bool isTweening(const SceneObject& o) {
  return platform::Tweens::get().isTweening(o);
}

bool shown(const platform::ObjectRef& o) {
  return o && o->activeInHierarchy();
}

int stackSize(const std::vector<platform::ObjectRef>& stack) {
  int n = 0;
  for (const platform::ObjectRef& m : stack)
    if (m) ++n;
  return n;
}

bool contains(const std::vector<platform::ObjectRef>& stack, const platform::ObjectRef& meal) {
  return std::find(stack.begin(), stack.end(), meal) != stack.end();
}

}  // namespace

std::string levelReportJson(const LevelReport& r) {
  char buf[160];
  char row[16];
  if (r.row >= 0)
    std::snprintf(row, sizeof row, "%d", r.row);
  else
    std::snprintf(row, sizeof row, "null");
  std::snprintf(buf, sizeof buf, "{\"level\":%d,\"row\":%s,\"collected\":%d,\"wallet\":%d}", r.level, row,
                r.collected, r.wallet);
  return buf;
}

// ---------------------------------------------------------------------------------------------------------
// Finger

void Finger::queue(Kind k, Vec2 p) {
  if (count_ == static_cast<int>(steps_.size())) return;  // a full queue drops the gesture
  steps_[static_cast<std::size_t>((head_ + count_) % static_cast<int>(steps_.size()))] = Step{k, p};
  ++count_;
  if (k == Kind::Down) held_ = true;
  if (k == Kind::Up) held_ = false;
  pos_ = p;
}

void Finger::press(Vec2 p) {
  queue(Kind::Down, p);
}
void Finger::moveTo(Vec2 p) {
  queue(Kind::Move, p);
}
void Finger::release() {
  queue(Kind::Up, pos_);
}
void Finger::tap(Vec2 p) {
  press(p);
  queue(Kind::Up, p);
}

void Finger::feed(platform::Input& input) {
  if (count_ == 0) return;
  const Step s = steps_[static_cast<std::size_t>(head_)];
  head_ = (head_ + 1) % static_cast<int>(steps_.size());
  --count_;
  switch (s.kind) {
    case Kind::Down:
      input.pushPointerDown(s.p.x, s.p.y);
      break;
    case Kind::Move:
      input.pushPointerMove(s.p.x, s.p.y);
      break;
    case Kind::Up:
      input.pushPointerUp(s.p.x, s.p.y);
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Autoplayer

Autoplayer::Autoplayer(Settings settings, ReportSink sink) : settings_(settings), sink_(std::move(sink)) {
  rows_.reserve(64);
  hands_.reserve(16);
}

Autoplayer& Autoplayer::attach(platform::Engine& engine, Settings settings, ReportSink sink) {
  auto p = std::make_unique<Autoplayer>(settings, std::move(sink));
  Autoplayer& ref = *p;
  platform::Input::of(engine).addSource(std::move(p));
  return ref;
}

void Autoplayer::giveUp(std::string why) {
  if (finished_) return;
  finished_ = true;
  error_ = std::move(why);
}

void Autoplayer::feed(platform::Input& input, double sessionTime) {
  (void)sessionTime;
  platform::Engine& engine = input.engine();
  // The player plays on the game's clock: through the game's pause it waits, finger and all, and its
  // timers stand still with the game.
  if (engine.gameClockStopped() && !finished_) return;
  const double t = engine.time().time;
  if (t > lastTime_) frameTime_ = t - lastTime_;
  lastTime_ = t;
  if (finished_) {
    finger_.feed(input);
    return;
  }

  GameManager* gm = gm_.get();
  if (!gm) {
    gm = RunControllerRegistry::current(engine);
    if (gm) {
      beginLevel(*gm, engine, t);
    } else {
      if (phase_ != Phase::NoLevel) {
        phase_ = Phase::NoLevel;
        noLevelSince_ = t;
      }
      if (t - noLevelSince_ > settings_.sceneWaitLimit)
        giveUp("autoplay: no level scene (no run controller registered) after " +
               std::to_string(static_cast<int>(settings_.sceneWaitLimit)) + " s of game time");
    }
  }
  if (gm && !finished_) {
    if (t - levelStart_ > settings_.levelTimeLimit) {
      auto* save = Reusable::Save::SaveSystem::Instance();
      giveUp("autoplay: level " + std::to_string(save ? save->levelBeingPlayed() : 0) +
             " was not completed within " + std::to_string(static_cast<int>(settings_.levelTimeLimit)) +
             " s of game time");
    } else if (phase_ != Phase::Leaving && failPanelShown(engine, t)) {
      // pressed retry
    } else {
      if (phase_ != Phase::WinScreen && phase_ != Phase::Leaving && shown(gm->nextButton)) {
        phase_ = Phase::WinScreen;
        winSince_ = t;
        if (finger_.held()) finger_.release();
      }
      switch (phase_) {
        case Phase::NoLevel:
          break;
        case Phase::StartScreen:
          startScreen(*gm, engine, t);
          break;
        case Phase::Running:
          running(*gm, t);
          break;
        case Phase::FinalGame:
          finalGame(*gm, t);
          break;
        case Phase::WinScreen:
          winScreen(*gm, engine, t);
          break;
        case Phase::Leaving:
          leaving(*gm, engine, t);
          break;
      }
    }
  }
  finger_.feed(input);
}

void Autoplayer::beginLevel(GameManager& gm, platform::Engine& engine, double t) {
  gm_ = &gm;
  phase_ = Phase::StartScreen;
  levelStart_ = t;
  waitUntil_ = t + kTouchOpensAfter;
  upgradeTried_ = false;
  runMoving_ = false;
  speed_ = 0.f;
  meal_ = platform::ObjectRef();
  mealValue_ = 0.f;
  lastDoorTime_ = -1.0;
  tossedMeal_ = platform::ObjectRef();
  track_.clear();
  canvases_ = platform::CompRef<Reusable::UI::LevelCanvasManager>();
  std::vector<Reusable::UI::LevelCanvasManager*> found;
  for (SceneObject* root : engine.roots()) root->getComponentsInChildren(found);
  if (!found.empty()) canvases_ = found.front();
  if (finger_.held()) finger_.release();
}

bool Autoplayer::failPanelShown(platform::Engine& engine, double t) {
  Reusable::UI::LevelCanvasManager* c = canvases_.get();
  if (!c || !shown(c->levelFailedCanvas) || finger_.busy()) return false;
  if (phase_ == Phase::Leaving) return true;
  auto* save = Reusable::Save::SaveSystem::Instance();
  const int level = save ? save->levelBeingPlayed() : 0;
  failsOnLevel_ = level == failedLevel_ ? failsOnLevel_ + 1 : 1;
  failedLevel_ = level;
  if (failsOnLevel_ > kMaxFailsPerLevel) {
    giveUp("autoplay: level " + std::to_string(level) + " failed " + std::to_string(kMaxFailsPerLevel) +
           " times");
    return true;
  }
  if (finger_.held()) finger_.release();
  std::vector<platform::Button*> buttons;
  c->levelFailedCanvas->getComponentsInChildren(buttons);
  for (platform::Button* b : buttons)
    if (b->interactable && tapButton(engine, b->object())) {
      phase_ = Phase::Leaving;
      clickedAt_ = t;
      return true;
    }
  return true;
}

// ---- start screen ----

void Autoplayer::startScreen(GameManager& gm, platform::Engine& engine, double t) {
  if (t < waitUntil_ || finger_.busy()) return;
  if (!upgradeTried_) {
    upgradeTried_ = true;
    if (tryUpgrade(gm, engine)) {
      waitUntil_ = t + kAfterUpgradeWait;
      return;
    }
  }
  if (!shown(gm.touchImage)) return;
  track_.scan(engine);
  if (gm.playerParent) lastCookZ_ = gm.playerParent->position().z;
  finger_.press(touchPoint(gm, engine));
  pressTime_ = t;
  phase_ = Phase::Running;
}

bool Autoplayer::tryUpgrade(GameManager& gm, platform::Engine& engine) {
  if (!shown(gm.upgradeBar)) return false;
  // The wallet as the money bar shows it (the stored money) and the costs and levels the buttons show
  // (the run controller's last upgrade refresh).
  const int64_t wallet = GameKeys::readMoney(platform::Prefs::get());
  struct Offer {
    platform::Button* button;
    int64_t cost;
    int level;
  };
  Offer offers[2];
  int n = 0;
  auto consider = [&](const platform::CompRef<platform::Button>& clicker, int cost, int level) {
    platform::Button* b = clicker.get();
    if (!b || !b->interactable || !b->isActiveAndEnabled() || cost > wallet) return;
    offers[n++] = Offer{b, cost, level};
  };
  consider(gm.incomeUpgradeButtonClicker, gm.incomeUpgradeCost, gm.incomeUpgradeLevel);
  consider(gm.bonusUpgradeButtonClicker, gm.bonusUpgradeCost, gm.bonusUpgradeLevel);
  // The cheaper one; on a tie the one with the lower level, then income.
  if (n == 2 && (offers[1].cost < offers[0].cost ||
                 (offers[1].cost == offers[0].cost && offers[1].level < offers[0].level)))
    std::swap(offers[0], offers[1]);
  for (int i = 0; i < n; ++i)
    if (tapButton(engine, offers[i].button->object())) return true;
  return false;
}

Vec2 Autoplayer::touchPoint(GameManager& gm, platform::Engine& engine) const {
  SceneObject* surface = gm.touchImage.get();
  const platform::Rect r = surface ? platform::screenRectOf(*surface) : platform::Rect{0, 0, 1080, 1920};
  auto& dispatch = platform::PointerDispatch::of(engine);
  // From the middle outwards: the first point where the touch surface is what the finger lands on.
  static constexpr float kHeights[] = {0.5f, 0.4f, 0.6f, 0.3f, 0.7f, 0.2f, 0.8f};
  for (float h : kHeights) {
    const Vec2 p(r.x + r.width * 0.5f, r.y + r.height * h);
    SceneObject* hit = dispatch.elementAt(p);
    if (surface && hit && surface->isAncestorOf(*hit)) return p;
  }
  return r.centre();
}

bool Autoplayer::tapButton(platform::Engine& engine, SceneObject& button) {
  if (!button.activeInHierarchy()) return false;
  const Vec2 p = platform::screenRectOf(button).centre();
  SceneObject* hit = platform::PointerDispatch::of(engine).elementAt(p);
  if (!hit || !button.isAncestorOf(*hit)) return false;
  if (finger_.held()) finger_.release();
  finger_.tap(p);
  return true;
}

// ---- the run ----

void Autoplayer::trackCook(GameManager& gm, double t) {
  (void)t;
  if (!gm.playerParent) return;
  const float z = gm.playerParent->position().z;
  if (z > lastCookZ_ && frameTime_ > 0.0) {
    runMoving_ = true;
    speed_ = std::max(speed_, static_cast<float>((z - lastCookZ_) / frameTime_));
  }
  lastCookZ_ = z;
}

void Autoplayer::running(GameManager& gm, double t) {
  trackCook(gm, t);
  if (!runMoving_) {
    if (t - pressTime_ > kRunStartTimeout && !finger_.busy()) {
      // The press was not taken (the surface was not open yet): lift the finger and press again.
      finger_.release();
      finger_.press(finger_.position());
      pressTime_ = t;
    }
    return;
  }
  const bool finishMet = track_.finish && !track_.finish->activeInHierarchy();
  if (finishMet || stackSize(gm.RightMealList) + stackSize(gm.LeftMealList) > 0) {
    phase_ = Phase::FinalGame;
    finalGame(gm, t);
    return;
  }
  steer(gm, t);
}

void Autoplayer::steer(GameManager& gm, double t) {
  SceneObject* meal = gm.currentMeal.get();
  if (!(meal_ == meal)) {  // a new meal in the pans (or none between a deposit and the next one)
    meal_ = meal;
    mealValue_ = 0.f;
    lastDoorTime_ = t;
  }
  if (track_.notePassedDoors(mealValue_) > 0) lastDoorTime_ = t;
  if (!meal) return;
  if (!finger_.held() && !finger_.busy()) finger_.press(finger_.position());

  const bool moving = isTweening(*meal);
  if (!moving && t - lastDoorTime_ > kLabelSettle && gm.mealStatusText)
    belief_.observe(mealValue_, gm.shownDoneness);
  if (moving || finger_.busy() || speed_ <= 0.f) return;

  const Vec3 at = meal->position();
  const Lane lane = at.x > 0.f ? Lane::Right : Lane::Left;
  const float deposit = track_.nextDepositAfter(at.z);
  if (deposit == std::numeric_limits<float>::max()) return;  // nothing more to serve on the way

  // Rows of doors still ahead of the meal before the deposit area; the nearest ones may already touch it.
  const float reach = speed_ * kTossTime;
  float blockedUntil = at.z;  // a toss may start once the meal is this far (clear of the doors behind)
  bool danger = false;
  rows_.clear();
  for (const autoplay::TrackDoor& d : track_.doors) {
    if (d.box.z1 + kClearance < at.z || d.box.z0 >= deposit) continue;
    if (d.box.z0 - kClearance < at.z + reach) danger = true;
    if (d.box.z0 <= at.z + kClearance * 0.5f) {  // the meal is at it: its lane is settled
      blockedUntil = std::max(blockedUntil, d.box.z1 + kClearance);
      continue;
    }
    if (d.passed) continue;
    autoplay::addDoorToRows(rows_, d.box.z0, d.inLeftLane(), d.inRightLane(), d.effect, kRowMerge);
  }
  if (rows_.empty()) return;
  const float firstRoom = rows_.front().z - kClearance - blockedUntil;
  const bool canTossFirst = firstRoom >= reach;
  const float minGap = minTossGap(speed_);
  const autoplay::LanePlan plan = autoplay::planLanes(rows_, mealValue_, lane, canTossFirst, minGap, belief_);
  if (!plan.valid || plan.lanes[0] == lane || danger) return;
  swipe(gm, plan.lanes[0] == Lane::Right ? 1 : -1);
}

float Autoplayer::doorRowMerge() {
  return kRowMerge;
}

float Autoplayer::minTossGap(float speed) {
  return 2.f * kClearance + speed * (kTossTime + kDoorPulseTime) + kRowMerge;
}

void Autoplayer::swipe(GameManager& gm, int direction) {
  // Pixels for kSwipeWorld world units through the camera the game reads the pointer with.
  float perPixel = 0.f;
  if (platform::Camera* cam = gm.OrtoCam.get())
    perPixel = std::fabs(cam->screenToWorldPoint(Vec3(640.f, 960.f, 0.f)).x -
                         cam->screenToWorldPoint(Vec3(540.f, 960.f, 0.f)).x) /
               100.f;
  const float dx = perPixel > 0.f ? std::clamp(kSwipeWorld / perPixel, 6.f, 300.f) : 120.f;
  Vec2 from = finger_.position();
  const float to = from.x + static_cast<float>(direction) * dx;
  if (!finger_.held() || to < kEdgeMargin || to > 1080.f - kEdgeMargin) {
    // Lift the finger and put it down again in the middle: a press only sets the swipe's start point.
    if (finger_.held()) finger_.release();
    from = Vec2(540.f, from.y);
    finger_.press(from);
  }
  finger_.moveTo(Vec2(from.x + static_cast<float>(direction) * dx, from.y));
}

// ---- the final game ----

void Autoplayer::finalGame(GameManager& gm, double t) {
  trackCook(gm, t);
  if (finger_.busy()) return;
  if (!finger_.held()) {
    finger_.press(finger_.position());
    return;
  }
  if (tossedMeal_) {
    const auto& target = tossedToRight_ ? gm.RightMealList : gm.LeftMealList;
    if (!contains(target, tossedMeal_) && t - tossedAt_ < kFinalTossTimeout) return;
    tossedMeal_ = platform::ObjectRef();
  }
  for (const auto* stack : {&gm.RightMealList, &gm.LeftMealList})
    for (const platform::ObjectRef& m : *stack)
      if (m && isTweening(*m)) return;  // meals still dropping in or landing
  const int right = stackSize(gm.RightMealList);
  const int left = stackSize(gm.LeftMealList);
  if (right + left == 0) return;

  // A fork hand takes the top meal of its own side's stack when it meets the stacks: have that side
  // empty when it comes, as far as the time for the tosses allows; with no hand ahead, keep them level.
  // How far the stacks reach along the track, from the meals' own shapes.
  const float panZ = gm.panRight ? gm.panRight->position().z : lastCookZ_;
  float front = panZ + kMealReach, back = panZ - kMealReach;
  bool measured = false;
  for (const auto* stack : {&gm.RightMealList, &gm.LeftMealList})
    for (const platform::ObjectRef& m : *stack) {
      autoplay::TrackBox b;
      if (!m || !autoplay::colliderBox(*m, b)) continue;
      front = measured ? std::max(front, b.z1) : b.z1;
      back = measured ? std::min(back, b.z0) : b.z0;
      measured = true;
    }
  hands_.clear();
  for (const autoplay::TrackHand& h : track_.hands) {
    if (!h.hand || h.box.z1 < back - kHandMargin) continue;  // passed
    const float seconds = speed_ > 0.f ? (h.box.z0 - kHandMargin - front) / speed_ : 0.f;
    const float past = speed_ > 0.f ? (h.box.z1 + kHandMargin - back) / speed_ : 0.f;
    hands_.push_back(autoplay::HandAhead{h.side, seconds, past});
  }
  // One toss: a swipe, two 0.04 s legs in the air, and the frame that sees it land.
  const float tossSeconds = std::max(kFinalTossSeconds, static_cast<float>(7.0 * frameTime_));
  const int target = autoplay::rightStackTarget(hands_, right, left, tossSeconds);
  int from = 0;  // side to take the top meal from
  if (hands_.empty()) {
    if (right - left >= 2)
      from = 1;
    else if (left - right >= 2)
      from = -1;
  } else if (right > target) {
    from = 1;
  } else if (right < target && left > 0) {
    from = -1;
  }
  if (from == 0) return;
  const auto& source = from > 0 ? gm.RightMealList : gm.LeftMealList;
  tossedMeal_ = source.back();
  tossedToRight_ = from < 0;
  tossedAt_ = t;
  swipe(gm, from > 0 ? -1 : 1);  // a swipe to the left takes the right stack's top meal to the left
}

// ---- the win panel ----

int Autoplayer::reachedRow(GameManager& gm) {
  SceneObject* areaObj = gm.currentFinalArea.get();
  auto* area = areaObj ? areaObj->getComponent<FinalAreaScript>() : nullptr;
  if (!area) return -1;
  // The reached row (a score row or a chef-level row) keeps flashing until the level is left.
  for (std::size_t i = 0; i < area->scoreListWithLevels.size(); ++i)
    if (SceneObject* row = area->scoreListWithLevels[i].get(); row && isTweening(*row))
      return static_cast<int>(i);
  return -1;
}

int Autoplayer::moneyIconsInFlight(GameManager& gm) {
  SceneObject* tmpl = gm.moneyInstantiateRefUI.get();
  SceneObject* parent = tmpl ? tmpl->parent() : nullptr;
  if (!parent) return 0;
  int n = 0;
  for (SceneObject* c : parent->children())
    if (c != tmpl && c->activeInHierarchy() && !c->isPendingDestroy() && c->name() == tmpl->name()) ++n;
  return n;
}

void Autoplayer::winScreen(GameManager& gm, platform::Engine& engine, double t) {
  if (finger_.busy() || t - winSince_ < kWinSettle) return;
  if (moneyIconsInFlight(gm) > 0 && t - winSince_ < kMoneyWaitLimit) return;  // the wallet is still filling
  LevelReport r;
  auto* save = Reusable::Save::SaveSystem::Instance();
  r.level = save ? save->levelBeingPlayed() : levelsDone_ + 1;
  r.row = reachedRow(gm);
  r.collected = gm.collectedMoneyInLevel;
  r.wallet = platform::Prefs::get().getInt("money");
  ++levelsDone_;
  if (sink_) sink_(r);
  failsOnLevel_ = 0;
  if (levelsDone_ >= settings_.levels) {
    finished_ = true;
    return;
  }
  phase_ = Phase::Leaving;
  clickedAt_ = t;
  if (gm.nextButton) tapButton(engine, *gm.nextButton);
}

void Autoplayer::leaving(GameManager& gm, platform::Engine& engine, double t) {
  // The scene is replaced at the end of the frame of the press; if it is still here, press again.
  if (finger_.busy() || t - clickedAt_ < kNextRetry) return;
  clickedAt_ = t;
  if (shown(gm.nextButton)) {
    tapButton(engine, *gm.nextButton);
  } else if (Reusable::UI::LevelCanvasManager* c = canvases_.get(); c && shown(c->levelFailedCanvas)) {
    phase_ = Phase::StartScreen;  // the retry did not take: look at the fail panel again
    failsOnLevel_ = std::max(0, failsOnLevel_ - 1);
  }
}

}  // namespace app
