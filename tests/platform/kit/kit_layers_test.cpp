// The layers the game tells the kit its rays pass through: a rifle's shot flies through the
// player's own body and stops at what lies behind; told nothing, the kit stops at everything.

#include "platform/kit/kit_layers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/physics.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/weapons.h"

namespace scopeline {
namespace {

constexpr int kBodyLayer = 20;  // a layer of the game's choosing

// What a rifle at the origin, aiming along +z, hits first: the player's arm on kBodyLayer 2 m
// ahead, or a wall 10 m ahead.
std::string FirstHit(Engine& engine) {
  GameObject* arm = engine.CreateObject("Arm");
  arm->layer = kBodyLayer;
  arm->transform.SetPosition({0, 0, 2});
  arm->AddComponent<BoxCollider>();
  GameObject* wall = engine.CreateObject("Wall");
  wall->transform.SetPosition({0, 0, 10});
  wall->AddComponent<BoxCollider>()->size = {4, 4, 0.5f};
  auto* rifle = engine.CreateObject("Rifle")->AddComponent<FpsWeapon>();
  std::string hit = "nothing";
  rifle->onAim = [&hit](FpsWeapon&, const RaycastHit& h) { hit = h.gameObject().name; };
  engine.Frame();
  rifle->FireFrom({0, 0, 0}, {0, 0, 1});
  return hit;
}

TEST(KitLayers, ShotsPassTheLayersTheGameNamesAndNoOthers) {
  {
    Engine engine;
    auto layers = std::make_unique<KitLayers>();
    layers->shotsPass = 1u << kBodyLayer;
    engine.Provide(std::move(layers));
    EXPECT_EQ(FirstHit(engine), "Wall");
  }
  {
    Engine untold;
    EXPECT_EQ(FirstHit(untold), "Arm");
  }
}

}  // namespace
}  // namespace scopeline
