#pragma once
// How a settings row shows which of its buttons is chosen (vibration, the lessons, the display's
// rows): each button's fill, and its label's ink.

#include "platform/engine/ui.h"

namespace scopeline {

struct ChoiceLook {
  Color fill;
  Color ink;
};

// Gives `button` (nothing when there is none) the fill and the ink of `look`.
inline void Dress(Button* button, const ChoiceLook& look) {
  if (!button) return;
  if (auto* image = button->gameObject().GetComponent<Image>()) image->color = look.fill;
  if (auto* label = button->gameObject().GetComponent<Text>()) label->color = look.ink;
}

}  // namespace scopeline
