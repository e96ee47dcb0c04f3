#include "game/run/GameSounds.h"

#include "platform/services/Services.h"

const platform::TypeInfo& GameSounds::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<GameSounds>("GameSounds")
                                             .base(platform::Component::staticType())
                                             .field("toss", &GameSounds::toss)
                                             .field("panLand", &GameSounds::panLand)
                                             .field("hotDoor", &GameSounds::hotDoor)
                                             .field("coldDoor", &GameSounds::coldDoor)
                                             .field("plateLand", &GameSounds::plateLand)
                                             .field("coin", &GameSounds::coin)
                                             .field("upgrade", &GameSounds::upgrade)
                                             .field("forkSwipe", &GameSounds::forkSwipe)
                                             .field("forkSteal", &GameSounds::forkSteal)
                                             .field("stackLand", &GameSounds::stackLand)
                                             .field("serve", &GameSounds::serve)
                                             .field("clap", &GameSounds::clap)
                                             .field("moneyPiece", &GameSounds::moneyPiece)
                                             .field("highScore", &GameSounds::highScore)
                                             .field("unlock", &GameSounds::unlock)
                                             .build();
  return info;
}

void GameSounds::Play(platform::SoundRef GameSounds::*moment, float volume, float pitch) {
  if (const GameSounds* s = Instance()) platform::Services::get().audio().play(s->*moment, volume, pitch);
}
