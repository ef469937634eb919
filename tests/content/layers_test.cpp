// The game's layers as content names them with the engine, and what the kit's rays pass.

#include <gtest/gtest.h>

#include "content/content.h"
#include "mission/game_layers.h"
#include "platform/engine/engine.h"
#include "platform/kit/kit_layers.h"

namespace scopeline {
namespace {

TEST(GameLayers, GoByTheGamesNamesOnceContentIsSetUp) {
  Engine engine;
  content::RegisterScenes(engine);
  struct Case {
    int layer;
    const char* name;
  };
  const Case named[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {7, "Player"},
                        {8, "Flesh"},   {9, "Enemy"},         {10, "Enemy1"},        {11, "Enemy2"},
                        {12, "Enemy3"}, {13, "Enemy4"}};
  for (const Case& c : named) {
    EXPECT_EQ(engine.physics().LayerName(c.layer), c.name);
    EXPECT_EQ(engine.physics().LayerNamed(c.name), c.layer);
  }
  for (const int unnamed : {-1, 3, 6, 14, 31, 32})
    EXPECT_EQ(engine.physics().LayerName(unnamed), "") << unnamed;
  for (const char* unknown : {"", "default", "Enemy5", "Ignore  Raycast"})
    EXPECT_EQ(engine.physics().LayerNamed(unknown), -1) << unknown;

  // Rifles fly through the player's body; the body walks through every soldier's layer.
  const KitLayers& kit = engine.Service<KitLayers>();
  EXPECT_EQ(kit.shotsPass, 1u << layers::kPlayer);
  for (const int soldier : layers::kSoldierLayers)
    EXPECT_NE(kit.bodyPasses & (1u << soldier), 0u) << soldier;
  EXPECT_EQ(kit.bodyPasses & (1u << layers::kDefault), 0u);
}

}  // namespace
}  // namespace scopeline
