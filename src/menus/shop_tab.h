#pragma once
// A tab of the shop: it stands out while its page is the one shown, so the player always sees
// which page they are on. It re-reads the page every frame, as the counters re-read the store.

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "screens/pressable_look.h"

namespace scopeline {

class ShopTab : public Component {
 public:
  SCOPELINE_COMPONENT(ShopTab)

  GameObject* page = nullptr;  // the page this tab shows
  Image* image = nullptr;      // the tab's own fill and border
  Text* label = nullptr;       // the tab's label; may be null
  PressableLook::Look current;  // while its page is shown
  PressableLook::Look other;    // while another page is

  void Start() override { Apply(); }
  void Update() override { Apply(); }
  // Whether the tab's page is the one shown now.
  bool isCurrent() const { return page && page->activeSelf(); }

 private:
  void Apply();
};

}  // namespace scopeline
