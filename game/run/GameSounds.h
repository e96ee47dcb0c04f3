#pragma once
// Which sound plays at each of the cooking game's moments: one sound-name field per moment, chosen by
// the level's authors (an empty field stays silent). One per level scene; the game's components play a
// moment with GameSounds::Play(&GameSounds::coin) and never name a sound themselves.
#include "framework/singleton/NonPersistentSingleton.h"
#include "platform/core/Reflect.h"

class GameSounds : public Reusable::Singleton::NonPersistentSingleton<GameSounds> {
  SKILLET_COMPONENT(GameSounds)
 public:
  platform::SoundRef toss;        ///< a swipe tosses the meal (run and final game)
  platform::SoundRef panLand;     ///< the tossed meal lands in the other pan
  platform::SoundRef hotDoor;     ///< the meal passes a hot door
  platform::SoundRef coldDoor;    ///< the meal passes a cold door
  platform::SoundRef plateLand;   ///< the meal lands on its plate at a deposit area
  platform::SoundRef coin;        ///< a flying money icon reaches the wallet
  platform::SoundRef upgrade;     ///< an upgrade was bought
  platform::SoundRef forkSwipe;   ///< a fork hand strikes at a stack
  platform::SoundRef forkSteal;   ///< the fork hand carries a meal off
  platform::SoundRef stackLand;   ///< a meal lands on a final-game stack
  platform::SoundRef serve;       ///< a meal goes to a diner's plate in the final service
  platform::SoundRef clap;        ///< the diners clap after the service
  platform::SoundRef moneyPiece;  ///< a piece of the money stack lands before the score board
  platform::SoundRef highScore;   ///< the stack reached a new high score
  platform::SoundRef unlock;      ///< a new meal kind is unlocked on the win panel

  /// Plays one moment's sound through the audio service; nothing when the scene has no GameSounds.
  static void Play(platform::SoundRef GameSounds::*moment, float volume = 1.f, float pitch = 1.f);
};
