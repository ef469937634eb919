/*
 * Moves a stored volume by one step per press and rewrites both level texts from the store.
 */
#include "screens/volume_settings.h"

namespace scopeline {

const TypeInfo& VolumeSettings::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("VolumeSettings");
    t.Op("MusicQuieter", &VolumeSettings::MusicQuieter);
    t.Op("MusicLouder", &VolumeSettings::MusicLouder);
    t.Op("EffectsQuieter", &VolumeSettings::EffectsQuieter);
    t.Op("EffectsLouder", &VolumeSettings::EffectsLouder);
    return t;
  }();
  return type;
}

void VolumeSettings::Step(VolumeOf which, int32_t by) {
  // Show reads the level back instead of using this sum, so the label matches what StoredVolume
  // returns.
  StoreVolume(engine(), which, StoredVolume(engine(), which) + by);
  Show();
}

void VolumeSettings::Show() {
  // Either text may be left unset; its row is then skipped.
  if (musicLevel) musicLevel->text = std::to_string(StoredVolume(engine(), VolumeOf::kMusic)) + "%";
  if (effectsLevel)
    effectsLevel->text = std::to_string(StoredVolume(engine(), VolumeOf::kEffects)) + "%";
}

}  // namespace scopeline
