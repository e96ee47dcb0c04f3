// The money stack before the score board: one piece per two units of money earned in the level; the
// highest row it reaches is the level's score and may become the stored best ("highScore").
#include <string>

#include "game/final/FinalAreaScript.h"
#include "game/final/FinalLookup.h"
#include "game/final/FinalScoreScript.h"
#include "game/run/CameraFollow.h"
#include "game/run/GameHaptics.h"
#include "game/run/GameKeys.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using final_detail::finalAreaOf;
using platform::CompRef;
using platform::ObjectRef;
using platform::SceneObject;
using platform::Tweens;
using platform::Vec3;

namespace {

constexpr int kMoneyCameraPriority = 15;  // above every camera of the run
constexpr float kFollowSpeedPerUnit = 0.1f;
constexpr int kUnitsPerPiece = 2;
constexpr float kPieceSpacing = 1.3f;   // world units between two pieces of the stack
constexpr float kStackRiseTime = 0.8f;  // the whole stack, whatever its size
constexpr float kRowRayLength = 4.f;    // rows stand within this distance in front of the stack (+Z)
constexpr float kRowGrow = 1.2f;
constexpr float kRowGrowTime = 0.15f;
constexpr float kJudgeDelay = 1.f;  // then the level is completed (or the camera climbs)
constexpr float kClimbTimePerRow = 0.05f;
constexpr float kBestPulseTime = 0.3f;
constexpr int kBestPulseLoops = 2;
constexpr float kFlashTime = 0.2f;

/// The reached row flashes white until the level is left.
void flashWhite(SceneObject& row) {
  auto* renderer = row.getComponent<platform::MeshRenderer>();
  if (!renderer) return;
  Tweens::get()
      .colorTo(
          row, [renderer] { return renderer->material().getColor(platform::Material::kBaseColor); },
          [renderer](platform::Color c) { renderer->material().setColor(platform::Material::kBaseColor, c); },
          platform::Color::white(), kFlashTime)
      .pingPong(-1);
}

FinalScoreScript* scoreRowAt(const FinalAreaScript& area, int index) {
  if (index < 0 || index >= static_cast<int>(area.scoreList.size())) return nullptr;
  const ObjectRef& row = area.scoreList[static_cast<std::size_t>(index)];
  return row ? row->getComponent<FinalScoreScript>() : nullptr;
}

}  // namespace

platform::Routine GameManager::FinalMoneyAndScore() {
  FinalAreaScript* area = finalAreaOf(currentFinalArea);
  if (!area) {
    platform::log::error("GameManager " + object().path() +
                         ": the level has no finish area with a FinalAreaScript; "
                         "the level is completed without a score");
    platform::invoke(*this, "Success", kJudgeDelay);
    co_return;
  }

  CompRef<CameraFollow> follow;
  if (platform::VirtualCamera* vcam = area->vcamMoney.get()) {
    vcam->priority = kMoneyCameraPriority;
    follow = vcam->object().getComponent<CameraFollow>();
  }
  if (follow) follow->lerpSpeed = static_cast<float>(collectedMoneyInLevel) * kFollowSpeedPerUnit;

  const int pieces = collectedMoneyInLevel / kUnitsPerPiece;
  const ObjectRef prefab = area->moneyPrefab;
  if (pieces > 0 && !prefab)
    platform::log::warning("FinalAreaScript " + currentFinalArea->path() +
                           ": moneyPrefab is not set; no money stack");
  ObjectRef reached;
  const float interval = pieces > 0 ? kStackRiseTime / static_cast<float>(pieces) : 0.f;
  for (int i = 0; i < pieces && prefab; ++i) {
    SceneObject& piece = object().engine().instantiate(*prefab, nullptr);
    piece.setPosition(prefab->position() + Vec3(0.f, kPieceSpacing * static_cast<float>(i), 0.f));
    piece.setRotation(prefab->rotation());
    const Vec3 scale = piece.localScale();
    piece.setLocalScale(Vec3(0.f));
    piece.setActive(true);
    Tweens::get().scaleTo(piece, scale, interval);
    GameSounds::Play(&GameSounds::moneyPiece);
    if (follow) follow->FollowObject = piece;

    platform::RaycastHit hit;
    if (platform::Physics::get().raycast(piece.position(), Vec3(0.f, 0.f, 1.f), kRowRayLength,
                                         platform::Physics::kAllLayers, hit) &&
        hit.object && hit.object->compareTag("FinalScore"))
      reached = hit.object;
    co_await platform::wait(interval);
  }

  co_await JudgeReachedRow(reached.get());
}

platform::Routine GameManager::JudgeReachedRow(platform::SceneObject* reached) {
  FinalAreaScript* area = finalAreaOf(currentFinalArea);
  FinalScoreScript* score = reached ? reached->getComponent<FinalScoreScript>() : nullptr;
  if (!area || !score) {
    // The stack reached no row (too little money, or nothing in front of it): the level is completed
    // all the same, with no score and no change of the best.
    platform::invoke(*this, "Success", kJudgeDelay);
    co_return;
  }

  Tweens& tweens = Tweens::get();
  tweens.scaleTo(*reached, reached->localScale() * kRowGrow, kRowGrowTime);  // it stays enlarged
  flashWhite(*reached);

  if (score->isChefLevelBoard) {
    platform::invoke(*this, "Success", kJudgeDelay);
    co_return;
  }

  int idx = -1;
  for (std::size_t i = 0; i < area->scoreList.size(); ++i)
    if (area->scoreList[i] == reached) {
      idx = static_cast<int>(i);
      break;
    }
  platform::PrefsStore& prefs = platform::Prefs::get();
  const int best = prefs.getInt(GameKeys::kHighScore);

  if (idx > best) {
    if (FinalScoreScript* old = scoreRowAt(*area, best); old && old->statusText)
      old->statusText->object().setActive(false);
    if (score->statusText) {
      score->statusText->text = "New High Score!";
      score->statusText->object().setActive(true);
    }
    prefs.setInt(GameKeys::kHighScore, idx);
    GameSounds::Play(&GameSounds::highScore);
    GameHaptics::Play(&GameHaptics::highScore);
    platform::invoke(*this, "Success", kJudgeDelay);
    co_return;
  }
  if (idx == best) {
    platform::invoke(*this, "Success", kJudgeDelay);
    co_return;
  }

  // Short of the best: the camera climbs on to the best row, which pulses, then the level is completed.
  co_await platform::wait(kJudgeDelay);
  area = finalAreaOf(currentFinalArea);
  FinalScoreScript* bestRow = area ? scoreRowAt(*area, best) : nullptr;
  if (!bestRow) {
    platform::log::warning("GameManager: stored \"" + std::string(GameKeys::kHighScore) + "\" is " +
                           std::to_string(best) + ", past the score board; the camera stays");
    Success();
    co_return;
  }
  const ObjectRef bestObject(bestRow->object());
  const CompRef<GameManager> self(this);
  auto pulseBestThenSucceed = [self, bestObject] {
    if (!bestObject) {
      if (GameManager* gm = self.get()) gm->Success();
      return;
    }
    Tweens::get()
        .scaleTo(*bestObject, bestObject->localScale() * kRowGrow, kBestPulseTime)
        .pingPong(kBestPulseLoops)
        .onComplete([self] {
          if (GameManager* gm = self.get()) gm->Success();
        });
  };
  platform::VirtualCamera* vcam = area->vcamMoney.get();
  if (!vcam) {
    pulseBestThenSucceed();
    co_return;
  }
  if (CameraFollow* f = vcam->object().getComponent<CameraFollow>()) f->setEnabled(false);
  const float climb = static_cast<float>(best - idx) * kClimbTimePerRow;
  tweens.moveY(vcam->object(), bestObject->position().y, climb).onComplete(pulseBestThenSucceed);
}

// At the level start the stored best row shows "High Score!" from the first frame on.
void GameManager::ApplyStoredHighScoreMark() {
  const int best = platform::Prefs::get().getInt(GameKeys::kHighScore);
  if (best == 0 || !currentFinalArea) return;
  auto* area = currentFinalArea->getComponent<FinalAreaScript>();
  if (!area) return;
  const bool inRange = best > 0 && best < static_cast<int>(area->scoreList.size());
  SceneObject* row = inRange ? area->scoreList[static_cast<std::size_t>(best)].get() : nullptr;
  FinalScoreScript* score = row ? row->getComponent<FinalScoreScript>() : nullptr;
  if (!score || !score->statusText) {
    platform::log::warning("GameManager: stored \"" + std::string(GameKeys::kHighScore) + "\" is " +
                           std::to_string(best) + " but the score board of " + currentFinalArea->path() +
                           " has " + std::to_string(area->scoreList.size()) + " rows; no row is marked");
    return;
  }
  score->statusText->object().setActive(true);
  score->statusText->text = "High Score!";
}
