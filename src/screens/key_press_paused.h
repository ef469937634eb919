#pragma once
// Development aid: game speed keys.

#include "platform/engine/input.h"
#include "platform/engine/object.h"

namespace scopeline {

// Development aid: keyboard keys that set the game speed.
class KeyPressPaused : public Component {
 public:
  SCOPELINE_COMPONENT(KeyPressPaused)

  // Key codes (input.h); the digits 7, 8, 9 and 0 of the main row by default.
  int motionSlow0 = keycode::kAlpha7;   // time scale 0
  int motionSlow1 = keycode::kAlpha8;   // 0.05
  int motionMedium = keycode::kAlpha9;  // 0.3
  int motionFast = keycode::kAlpha0;    // 1

  // Sets the time scale for the first of the four keys, in the order above, that went down in
  // this frame; at most one change a frame, none when no key went down.
  void Update() override;
};

}  // namespace scopeline
