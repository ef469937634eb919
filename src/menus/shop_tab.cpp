/*
 * Repaints the tab from one of two looks, at Start and on every Update; a null image or label is
 * skipped.
 */
#include "menus/shop_tab.h"

namespace scopeline {

const TypeInfo& ShopTab::Type() {
  static const TypeInfo type("ShopTab");
  return type;
}

void ShopTab::Apply() {
  const PressableLook::Look& look = isCurrent() ? current : other;
  if (image) {
    image->color = look.fill;
    image->borderColor = look.border;
    image->borderWidth = look.borderWidth;
  }
  if (label) label->color = look.ink;
}

}  // namespace scopeline
