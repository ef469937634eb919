/*
 * Names the game's layers in the engine's physics and provides the kit's masks.
 */
#include <memory>

#include "content/content.h"
#include "mission/game_layers.h"
#include "platform/engine/engine.h"
#include "platform/kit/kit_layers.h"

namespace scopeline::content {

void ConfigureLayers(Engine& engine) {
  for (const layers::GameLayer& l : layers::kGameLayers)
    engine.physics().NameLayer(l.layer, l.name);
  auto kit = std::make_unique<KitLayers>();
  // kPlayer is a layer number, so it is shifted into a mask.
  kit->shotsPass = 1u << layers::kPlayer;
  kit->bodyPasses = layers::kSoldierMask;
  engine.Provide(std::move(kit));
}

}  // namespace scopeline::content
