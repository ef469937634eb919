/*
 * Turns each button press into a stored 1 or 0, then redraws the pair from the store. Both presses
 * and OnEnable end in ShowChoice, so the look follows the stored value and no separate flag can
 * drift from it.
 */
#include "screens/vibration_setting.h"

#include "platform/engine/haptics.h"
#include "state/keys.h"

namespace scopeline {

const TypeInfo& VibrationSetting::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("VibrationSetting");
    t.Op("VibrationOn", &VibrationSetting::VibrationOn)
        .Op("VibrationOff", &VibrationSetting::VibrationOff);
    return t;
  }();
  return type;
}

void VibrationSetting::VibrationOn() {
  engine().store().SetInt(keys::kVibration, 1);
  engine().Service<Haptics>().Rumble(confirmStrength, confirmSeconds);
  ShowChoice();
}

void VibrationSetting::VibrationOff() {
  engine().store().SetInt(keys::kVibration, 0);
  ShowChoice();
}

void VibrationSetting::ShowChoice() {
  const bool on = keys::VibrationWanted(engine().store());
  // The two conditions mirror each other, so exactly one button gets the chosen look.
  Dress(onButton, on ? chosen : other);
  Dress(offButton, on ? other : chosen);
}

}  // namespace scopeline
