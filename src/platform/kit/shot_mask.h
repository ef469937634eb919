#pragma once
// What the kit's rifles and grenades hit.

#include <cstdint>

#include "platform/engine/physics.h"

namespace scopeline {

// Rifles look past the player's own body.
inline constexpr uint32_t kShotMask = layers::kDefaultRaycastMask & ~(1u << layers::kPlayer);

}  // namespace scopeline
