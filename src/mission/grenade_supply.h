#pragma once
// The grenades the player carries into a mission, on the grenade control: its badge shows the
// count the store keeps ("grenade"), the control is dimmed while there are none, and a throw
// with none left tells the player where grenades come from (the shop's video offer).

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {

class GrenadeSupply : public Component {
 public:
  SCOPELINE_COMPONENT(GrenadeSupply)

  Button* control = nullptr;  // the grenade control: pressable only while grenades are left
  Text* count = nullptr;      // its badge

  void Start() override { Show(); }
  void Update() override { Show(); }
  // A throw found no grenade: the toast says where they come from, in the player's language.
  void TellWhereFrom();

 private:
  void Show();
  int shown_ = -1;
};

}  // namespace scopeline
