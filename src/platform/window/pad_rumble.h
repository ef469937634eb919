#pragma once
// A buzz through every gamepad the window has open (SDL's game-controller rumble): the desktop's
// side of the Haptics seam. Pads without a motor ignore it.

#include "platform/engine/haptics.h"

namespace scopeline {

class PadRumble : public Haptics {
 public:
  void Rumble(float strength, float seconds) override;
};

}  // namespace scopeline
