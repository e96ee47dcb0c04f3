/*
 * Registers the sound fields with the reflection system and plays one of them on request. Callers
 * pass a pointer to a member, which Play applies to the scene's single instance to get the sound,
 * then hands it to the audio service.
 */
#include "game/run/GameSounds.h"

#include "platform/services/Services.h"

// The description is built once, on the first call, and shared afterwards. A sound field added to
// the class needs its own line here to be part of it.
const platform::TypeInfo& GameSounds::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<GameSounds>("GameSounds")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(GameSounds, toss)
                                             .SKILLET_FIELD(GameSounds, panLand)
                                             .SKILLET_FIELD(GameSounds, hotDoor)
                                             .SKILLET_FIELD(GameSounds, coldDoor)
                                             .SKILLET_FIELD(GameSounds, plateLand)
                                             .SKILLET_FIELD(GameSounds, coin)
                                             .SKILLET_FIELD(GameSounds, upgrade)
                                             .SKILLET_FIELD(GameSounds, forkSwipe)
                                             .SKILLET_FIELD(GameSounds, forkSteal)
                                             .SKILLET_FIELD(GameSounds, stackLand)
                                             .SKILLET_FIELD(GameSounds, serve)
                                             .SKILLET_FIELD(GameSounds, clap)
                                             .SKILLET_FIELD(GameSounds, moneyPiece)
                                             .SKILLET_FIELD(GameSounds, highScore)
                                             .SKILLET_FIELD(GameSounds, unlock)
                                             .build();
  return info;
}

// The instance is looked up on each call, so no component has to keep a reference to it, and a
// missing one simply means silence.
void GameSounds::Play(platform::SoundRef GameSounds::*moment, float volume, float pitch) {
  if (const GameSounds* s = Instance()) platform::Services::get().audio().play(s->*moment, volume, pitch);
}
