#pragma once
// The settings' vibration row, the same in the main menu's settings and a mission's: its caption
// and the On and Off buttons, the chosen one lit.

#include "content/ui_builder.h"
#include "platform/engine/engine.h"

namespace scopeline::content {

// The row across `card` with its centre `y` above the card's centre (760 wide, 90 high); its
// caption reads as the card's other captions do.
void AddVibrationRow(Scene& scene, GameObject* card, float y,
                     TextLook caption = {.bold = true, .align = TextAlign::kLeft});

}  // namespace scopeline::content
