/*
 * Copies one of two looks onto an image and a label, chosen by the button's `interactable`; either
 * target may be missing, but without a button nothing changes.
 */
#include "screens/pressable_look.h"

namespace scopeline {

const TypeInfo& PressableLook::Type() {
  static const TypeInfo type("PressableLook");
  return type;
}

void PressableLook::Apply() {
  if (!button) return;
  const Look& look = button->interactable ? pressable : closed;
  if (image) {
    image->color = look.fill;
    image->borderColor = look.border;
    image->borderWidth = look.borderWidth;
  }
  if (label) label->color = look.ink;
}

}  // namespace scopeline
