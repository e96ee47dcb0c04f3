#pragma once
// Which haptic pulse the player feels at each of the cooking game's moments: one pulse field per moment,
// chosen by the level's authors like the sounds (None keeps a moment still). One per level scene, beside
// GameSounds; the game's components pulse a moment with GameHaptics::Play(&GameHaptics::toss) and never
// name a pulse themselves. The wallet's coins pulse once per streak, not once per coin: a coin that lands
// within kCoinStreakGap of the one before it is part of the same streak. The scene's buttons bind
// ButtonTap. With the vibration switch off the platform drops every pulse.
#include "framework/singleton/Haptic.h"
#include "framework/singleton/NonPersistentSingleton.h"
#include "platform/core/Reflect.h"

class GameHaptics : public Reusable::Singleton::NonPersistentSingleton<GameHaptics> {
  SKILLET_COMPONENT(GameHaptics)
 public:
  using Pulse = Reusable::Singleton::Pulse;
  /// Seconds of game time between two coins that start a new streak.
  static constexpr double kCoinStreakGap = 0.3;

  Pulse toss = Pulse::None;        ///< a swipe tosses the meal (run and final game)
  Pulse panLand = Pulse::None;     ///< the tossed meal lands in the other pan
  Pulse hotDoor = Pulse::None;     ///< the meal passes a hot door
  Pulse coldDoor = Pulse::None;    ///< the meal passes a cold door
  Pulse plateLand = Pulse::None;   ///< the meal lands on its plate at a deposit area
  Pulse coinStreak = Pulse::None;  ///< the first coin of a streak reaches the wallet
  Pulse upgrade = Pulse::None;     ///< an upgrade was bought
  Pulse forkSteal = Pulse::None;   ///< a fork hand carries a meal off
  Pulse stackLand = Pulse::None;   ///< a meal lands on a final-game stack
  Pulse serve = Pulse::None;       ///< a meal goes to a diner's plate in the final service
  Pulse highScore = Pulse::None;   ///< the stack reached a new high score
  Pulse unlock = Pulse::None;      ///< a new meal kind is unlocked on the win panel
  Pulse buttonTap = Pulse::None;   ///< a button of the scene is tapped (bound on each button)

  /// Plays one moment's pulse; nothing when the scene has no GameHaptics.
  static void Play(Pulse GameHaptics::*moment);
  /// A coin reached the wallet: the coinStreak pulse when it starts a streak.
  static void CoinLanded();
  /// The buttons' tap (bound in the content).
  void ButtonTap() { Reusable::Singleton::Haptic::Play(buttonTap, "buttonTap"); }
  /// The field name of a moment ("toss"), as the trace names it.
  static std::string_view NameOf(Pulse GameHaptics::*moment);

 private:
  double lastCoin_ = -1e9;  ///< game time the last coin landed
};
