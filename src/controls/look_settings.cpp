/*
 * Turns the stored look speed and inversion into a checked LookPreference and lets the settings
 * panel change them. The button operations write only to the store; Update reads it back through
 * ReadLook every frame, so the label and colours also follow a change made elsewhere.
 */
#include "controls/look_settings.h"

#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "state/keys.h"

namespace scopeline {

LookPreference ReadLook(const SettingsStore& store) {
  LookPreference look;
  const float speed = store.GetFloat(keys::kLookSensitivity);
  // Zero, NaN or a speed outside 0.4 to 2.5 leaves the default of 1, so callers get a speed within
  // the range of the steps.
  if (std::isfinite(speed) && speed >= kLookSpeeds.front() && speed <= kLookSpeeds.back()) {
    look.sensitivity = speed;
  }
  look.inverted = store.GetInt(keys::kInvertLook) == 1;
  return look;
}

const TypeInfo& LookSettings::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("LookSettings");
    t.Op("LookSlower", &LookSettings::LookSlower)
        .Op("LookFaster", &LookSettings::LookFaster)
        .Op("InvertLookOn", &LookSettings::InvertLookOn)
        .Op("InvertLookOff", &LookSettings::InvertLookOff);
    return t;
  }();
  return type;
}

void LookSettings::Step(int by) {
  SettingsStore& store = engine().store();
  const float now = ReadLook(store).sensitivity;
  // The nearest step to the stored speed, then one along.
  size_t at = 0;
  // A stored 0.9 lies nearest 0.85, so slower goes to 0.7 and faster to 1. A tie keeps the slower
  // step; past either end nothing is stored.
  for (size_t i = 1; i < kLookSpeeds.size(); ++i) {
    if (std::abs(kLookSpeeds[i] - now) < std::abs(kLookSpeeds[at] - now)) at = i;
  }
  const long next = static_cast<long>(at) + by;
  if (next < 0 || next >= static_cast<long>(kLookSpeeds.size())) return;
  store.SetFloat(keys::kLookSensitivity, kLookSpeeds[static_cast<size_t>(next)]);
}

void LookSettings::LookSlower() {
  Step(-1);
}

void LookSettings::LookFaster() {
  Step(1);
}

void LookSettings::InvertLookOn() {
  engine().store().SetInt(keys::kInvertLook, 1);
}

void LookSettings::InvertLookOff() {
  engine().store().SetInt(keys::kInvertLook, 0);
}

void LookSettings::Update() {
  const LookPreference look = ReadLook(engine().store());
  if (speedLabel) speedLabel->text = std::to_string(std::lround(look.sensitivity * 100.0f)) + "%";
  if (invertOn) invertOn->color = look.inverted ? chosen : unchosen;
  if (invertOff) invertOff->color = look.inverted ? unchosen : chosen;
}

}  // namespace scopeline
