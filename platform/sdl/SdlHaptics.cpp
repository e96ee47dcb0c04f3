/*
 * Plays short vibrations on the first haptic device that can rumble, with a strength and length
 * for each kind of pulse. After open() either a device and the subsystem are both held or neither
 * is, and close() gives both back. Without a device, play() still records the pulse in the trace
 * and then stops there.
 */
#include "platform/sdl/SdlHaptics.h"

#include <SDL2/SDL.h>

#include "platform/core/Log.h"

namespace platform::sdl {

SdlHaptics::Pulse SdlHaptics::pulseOf(HapticType type) {
  switch (type) {
    case HapticType::Light:
      return {0.3f, 20};
    case HapticType::Medium:
      return {0.55f, 35};
    case HapticType::Heavy:
      return {0.85f, 55};
    case HapticType::Warning:
      return {0.6f, 120};
    case HapticType::Success:
      return {0.5f, 90};
    case HapticType::Failure:
      return {0.9f, 250};
    case HapticType::Selection:
      return {0.2f, 10};
    case HapticType::Soft:
      return {0.4f, 30};
    case HapticType::Rigid:
      return {0.7f, 15};
  }
  // Reached only by a value that matches no case above, such as a new kind not yet given a pulse.
  return {0.5f, 40};
}

bool SdlHaptics::open() {
  close();
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
  started_ = true;
  for (int i = 0; i < SDL_NumHaptics() && !device_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      device_ = h;
      log::info(std::string("haptics: pulses on ") +
                (SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device"));
    } else {
      SDL_HapticClose(h);
    }
  }
  // With no device kept, this hands back the subsystem started above.
  if (!device_) close();
  return device_ != nullptr;
}

void SdlHaptics::close() {
  if (device_) {
    SDL_HapticClose(device_);
    device_ = nullptr;
  }
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    started_ = false;
  }
}

void SdlHaptics::play(HapticType type, std::string_view moment) {
  trace_.play(type, moment);
  if (!device_) return;
  const Pulse p = pulseOf(type);
  SDL_HapticRumblePlay(device_, p.strength, p.ms);
}

}  // namespace platform::sdl
