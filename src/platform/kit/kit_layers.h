#pragma once
// Which layers the kit's rays pass through. The kit has no layers of its own beyond the engine's:
// the game says which layer is the player's body and which are soldiers, as it sets up its
// content (Engine::Provide<KitLayers>). A kit nobody told stops at everything a ray cast hits by
// default.

#include <cstdint>
#include <memory>

namespace scopeline {

class Engine;

struct KitLayers {
  // Rifles, bullets and grenades fly through these (the player's own body).
  uint32_t shotsPass = 0;
  // The player's body walks through these and does not stand on them (soldiers), as well as
  // through shotsPass.
  uint32_t bodyPasses = 0;

  static std::unique_ptr<KitLayers> MakeDefault(Engine&) { return std::make_unique<KitLayers>(); }
};

}  // namespace scopeline
