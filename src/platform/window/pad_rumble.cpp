#include "platform/window/pad_rumble.h"

#include <SDL.h>

namespace scopeline {

void PadRumble::Rumble(float strength, float seconds) {
  const RumbleRequest r = RumbleRequest::Of(strength, seconds);
  if (r.seconds <= 0.0f || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  // The heavy motor carries the blow, the light one its edge.
  const auto low = static_cast<Uint16>(r.strength * 0xFFFF);
  const auto high = static_cast<Uint16>(r.strength * 0.6f * 0xFFFF);
  const auto ms = static_cast<Uint32>(r.seconds * 1000.0f);
  // Only pads the window's input has opened: FromInstanceID finds no other.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
      SDL_GameControllerRumble(pad, low, high, ms);
  }
}

}  // namespace scopeline
