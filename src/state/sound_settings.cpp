/*
 * Turns the stored volume percentages into the fractions the engine takes. Writing and applying
 * both go through the store, so what is heard matches what is kept.
 */
#include "state/sound_settings.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "state/keys.h"

namespace scopeline {

namespace {

std::string_view KeyOf(VolumeOf which) {
  return which == VolumeOf::kMusic ? keys::kMusicVolume : keys::kEffectsVolume;
}

// Both sides are cast before dividing: 50 gives 0.5, where integer division would give 0.
float Level(int32_t percent) { return static_cast<float>(percent) / static_cast<float>(kFullVolume); }

}  // namespace

int32_t StoredVolume(const Engine& engine, VolumeOf which) {
  return std::clamp(engine.store().GetInt(KeyOf(which), kFullVolume), 0, kFullVolume);
}

void StoreVolume(Engine& engine, VolumeOf which, int32_t percent) {
  engine.store().SetInt(KeyOf(which), std::clamp(percent, 0, kFullVolume));
  engine.store().Flush();
  // Reads the values back, so it must follow SetInt.
  ApplyStoredVolumes(engine);
}

void ApplyStoredVolumes(Engine& engine) {
  engine.SetVolumes(Level(StoredVolume(engine, VolumeOf::kMusic)),
                    Level(StoredVolume(engine, VolumeOf::kEffects)));
}

}  // namespace scopeline
