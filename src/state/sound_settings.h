#pragma once
// The player's music and effects volumes: kept in the store in percent (0 to 100, in steps of
// kVolumeStep), heard at once through the engine's volumes.

#include <cstdint>

namespace scopeline {

class Engine;

enum class VolumeOf { kMusic, kEffects };

inline constexpr int32_t kVolumeStep = 10;
inline constexpr int32_t kFullVolume = 100;

// The stored volume, 0 to 100 (full for a fresh installation; a stored value outside the range
// reads as the nearest end of it).
int32_t StoredVolume(const Engine& engine, VolumeOf which);
// Stores `percent` (clamped to 0..100), flushes, and applies both volumes at once.
void StoreVolume(Engine& engine, VolumeOf which, int32_t percent);
// Hands the stored volumes to the engine: at start and whenever the store was reset.
void ApplyStoredVolumes(Engine& engine);

}  // namespace scopeline
