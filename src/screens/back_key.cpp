#include "screens/back_key.h"

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {

const TypeInfo& BackKey::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("BackKey");
    t.Op("Leave", &BackKey::Leave);
    t.Op("Stay", &BackKey::Stay);
    return t;
  }();
  return type;
}

void BackKey::Update() {
  if (engine().input().GetKeyDown(keycode::kEscape)) Back();
}

bool BackKey::Back() {
  // The last drawn is on top: the objects that survive scene changes (a platform screen) come
  // after the scene's own, and a pop-up after the screen it stands on.
  BackTarget* top = nullptr;
  engine().ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    if (auto* target = o.GetComponent<BackTarget>(); target && target->enabled()) top = target;
    return true;
  });
  if (top && top->holdsBackKey) return true;
  if (top && top->button) return top->button->PressAsPlayer();
  if (top) {
    top->gameObject().SetActive(false);
    return true;
  }
  if (!quitPanel) return false;
  quitPanel->SetActive(true);
  return true;
}

void BackKey::Leave() {
  engine().Log("The player leaves the game");
  engine().RequestQuit();
}

void BackKey::Stay() {
  if (quitPanel) quitPanel->SetActive(false);
}

}  // namespace scopeline
