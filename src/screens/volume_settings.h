#pragma once
// The settings' two volume rows, music and effects: a button each way and the level between
// them. A press stores the new level and it is heard at once, in the menu and in a mission.

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "state/sound_settings.h"

namespace scopeline {

class VolumeSettings : public Component {
 public:
  SCOPELINE_COMPONENT(VolumeSettings)

  Text* musicLevel = nullptr;
  Text* effectsLevel = nullptr;

  void MusicQuieter() { Step(VolumeOf::kMusic, -kVolumeStep); }
  void MusicLouder() { Step(VolumeOf::kMusic, kVolumeStep); }
  void EffectsQuieter() { Step(VolumeOf::kEffects, -kVolumeStep); }
  void EffectsLouder() { Step(VolumeOf::kEffects, kVolumeStep); }

  void OnEnable() override { Show(); }
  void Start() override { Show(); }

 private:
  void Step(VolumeOf which, int32_t by);
  void Show();
};

}  // namespace scopeline
