#pragma once
// How the view turns for this player: a speed and whether up and down are the other way round.
// Saved in the store (keys::kLookSensitivity, keys::kInvertLook) and read wherever the view is
// turned, so a change on the settings panel is felt at once by touch, mouse and gamepad alike.

#include <array>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/store/settings_store.h"

namespace scopeline {

struct LookPreference {
  float sensitivity = 1.0f;  // times the game's own speed
  bool inverted = false;     // moving up looks down
};

// The speeds the settings step through, slowest first; 1 is the game's own.
inline constexpr std::array<float, 9> kLookSpeeds = {0.4f, 0.55f, 0.7f, 0.85f, 1.0f,
                                                     1.25f, 1.5f,  2.0f, 2.5f};

// The stored preference; a missing, non-finite or out-of-range speed reads as 1.
LookPreference ReadLook(const SettingsStore& store);

// The settings panel's rows for the look: a slower and a faster button around the speed shown
// as a percentage, and the inverted look on or off, the chosen one of the two in its own colour.
class LookSettings : public Component {
 public:
  SCOPELINE_COMPONENT(LookSettings)

  Text* speedLabel = nullptr;  // "100%"
  Image* invertOn = nullptr;   // the two buttons' fills
  Image* invertOff = nullptr;
  Color chosen = Color::Hex(0xF2A81D);
  Color unchosen = Color::Hex(0x33414E);

  void LookSlower();  // the next slower speed (none below the slowest)
  void LookFaster();
  void InvertLookOn();
  void InvertLookOff();
  void Update() override;

 private:
  void Step(int by);
};

}  // namespace scopeline
