/*
 * Polls four configurable keys each frame and turns the first one found pressed into a time scale.
 * Without the engine's developer aids it returns before reading any input, so the scale stays as
 * other code set it.
 */
#include "screens/key_press_paused.h"

#include "platform/engine/engine.h"

namespace scopeline {

// ---- KeyPressPaused ----

const TypeInfo& KeyPressPaused::Type() {
  static const TypeInfo type("KeyPressPaused");
  return type;
}

void KeyPressPaused::Update() {
  // A player's keyboard never changes the game's speed.
  if (!engine().developerAids()) return;
  const Input& input = engine().input();
  if (input.GetKeyDown(motionSlow0)) {
    engine().SetTimeScale(0.0f);
  } else if (input.GetKeyDown(motionSlow1)) {
    engine().SetTimeScale(0.05f);
  } else if (input.GetKeyDown(motionMedium)) {
    engine().SetTimeScale(0.3f);
  } else if (input.GetKeyDown(motionFast)) {
    engine().SetTimeScale(1.0f);
  }
}

}  // namespace scopeline
