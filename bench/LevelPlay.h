#pragma once
// What the benches that play whole levels share: a data folder whose store starts at a given level, and
// the moments of a level as they name them, told from the game's own state frame by frame:
//
//   start    the start screen, before the first press
//   run      from the first press to the finish line, deposits left out
//   deposit  a plate being served during the run, and the money flying to the wallet (about two seconds)
//   final    the final game: stacks in both pans, fork hands
//   service  after the final game: the meals served to the diners
//   board    the money stack rising before the score board (the money camera has taken over)
//   win      the level completed (the caller says so: its autoplayer has reported the level)
//
// Typical use: `dataDir = levelDataFolder("render", 20)`; one tracker for a session; each frame after the
// step, `m = tracker.next(engine, completed)`.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>

#include "app/PrefsCommand.h"
#include "framework/constants/PlayerPrefConstants.h"
#include "game/final/FinalAreaScript.h"
#include "game/run/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/VirtualCamera.h"

namespace bench {

/// A fresh data folder in the temporary folder (named after `tag`, the process and the level) whose store
/// says the player is at `level` with every meal type there; level 1 is an empty store. Remove it after.
inline std::string levelDataFolder(const std::string& tag, int level) {
  namespace fs = std::filesystem;
  const fs::path data =
      fs::temp_directory_path() /
      ("skillet-" + tag + "-bench-" + std::to_string(::getpid()) + "-" + std::to_string(level));
  fs::remove_all(data);
  fs::create_directories(data);
  if (level > 1) {
    platform::PrefsStore store(app::prefsPathIn(data.string()));
    using Reusable::Constants::PlayerPrefConstants;
    store.setInt(PlayerPrefConstants::CURRENT_LEVEL_KEY, level);
    for (int t = 0; t < 3; ++t)
      store.setInt(std::string(PlayerPrefConstants::GAME_TYPE_KEY) + std::to_string(t), level);
    store.flush();
  }
  return data.string();
}

enum Moment : int { kStart, kRun, kDeposit, kFinal, kService, kBoard, kWin, kMomentCount };
inline constexpr const char* kMomentNames[kMomentCount] = {"start",   "run",   "deposit", "final",
                                                           "service", "board", "win"};

class MomentTracker {
 public:
  /// The moment of the frame just stepped, or -1 while no GameManager is loaded. A new level of the
  /// session (a new GameManager) starts afresh.
  int next(platform::Engine& engine, bool completed) {
    GameManager* gm = gm_.get();
    levelBegan_ = false;
    if (!gm) {
      if (platform::SceneObject* o = engine.find("GameManager")) gm = o->getComponent<GameManager>();
      if (!gm) return -1;
      gm_ = gm;
      levelBegan_ = true;
      boardSeen_ = false;
      startPriority_ = NAN;
      depositLeft_ = money_ = 0;
      plates_ = 0;
    }
    if (std::isnan(startPriority_))
      if (platform::VirtualCamera* vcam = moneyCamera(*gm)) startPriority_ = vcam->priority;
    return momentOf(*gm, completed);
  }
  /// Whether the last next() found a new level's GameManager.
  bool levelBegan() const { return levelBegan_; }

 private:
  static platform::VirtualCamera* moneyCamera(GameManager& gm) {
    if (!gm.currentFinalArea) return nullptr;
    auto* area = gm.currentFinalArea->getComponent<FinalAreaScript>();
    return area ? area->vcamMoney.get() : nullptr;
  }

  Moment momentOf(GameManager& gm, bool completed) {
    if (completed) return kWin;
    if (!gm.isGameStarted && !gm.isFinalGameStarted && gm.depositedPlateList.empty() &&
        gm.RightMealList.empty())
      return kStart;
    if (gm.isFinalGameStarted) return kFinal;
    if (!boardSeen_)
      if (platform::VirtualCamera* vcam = moneyCamera(gm)) boardSeen_ = vcam->priority != startPriority_;
    if (boardSeen_) return kBoard;
    if (gm.isGameStarted) {
      // A deposit: a plate was added or money was paid; its feedback runs about two seconds.
      if (gm.depositedPlateList.size() != plates_ || gm.collectedMoneyInLevel != money_) depositLeft_ = 120;
      plates_ = gm.depositedPlateList.size();
      money_ = gm.collectedMoneyInLevel;
      if (depositLeft_ > 0) {
        --depositLeft_;
        return kDeposit;
      }
      return kRun;
    }
    return kService;
  }

  platform::CompRef<GameManager> gm_;
  bool levelBegan_ = false;
  bool boardSeen_ = false;
  float startPriority_ = NAN;
  int depositLeft_ = 0, money_ = 0;
  std::size_t plates_ = 0;
};

}  // namespace bench
