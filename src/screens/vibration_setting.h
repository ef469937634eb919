#pragma once
// The settings' choice of whether being hit buzzes the player's hands (a gamepad's rumble, a
// phone's vibrator): two buttons, the chosen one in the primary look. The choice is stored at
// once ("vibration") and read by the mission each time the player is hit.

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "screens/choice_look.h"

namespace scopeline {

class VibrationSetting : public Component {
 public:
  SCOPELINE_COMPONENT(VibrationSetting)

  Button* onButton = nullptr;
  Button* offButton = nullptr;
  ChoiceLook chosen;
  ChoiceLook other;
  float confirmStrength = 0.5f;  // the buzz that answers switching it on
  float confirmSeconds = 0.12f;

  void VibrationOn();
  void VibrationOff();
  void OnEnable() override { ShowChoice(); }

 private:
  void ShowChoice();
};

}  // namespace scopeline
