#pragma once
// What the kit's rifles and grenades hit.

#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/engine/physics.h"
#include "platform/kit/kit_layers.h"

namespace scopeline {

// Rifles look past the player's own body.
inline uint32_t ShotMask(Engine& engine) {
  return layers::kDefaultRaycastMask & ~engine.Service<KitLayers>().shotsPass;
}

}  // namespace scopeline
