#pragma once
// The shop of the main menu: the rifle, health, coin and grenade panels and their controller.

#include <cstddef>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline::content {

// Creates the object "DeductionMoney" with the shop's controller, its panels under `canvas`
// (hidden until the menu opens them), the counters' animators and the shop's sounds. Prices and
// packs come from content/data/shop.json. `canvas` is the shop's frame under the menu's top bar.
void AddShop(Scene& scene, GameObject* canvas);

// The rifles page: the showroom on the left (the chosen rifle's info panel above a row of seven
// pick buttons), the six rifles for sale as cards on the right.
struct RifleCard {
  Vec2 coinAt;
  Vec2 buttonAt;
  Vec2 buttonSize;
};
// Where the card of the rifle for sale `rifle` puts its price's coin and its buy button.
RifleCard RifleCardOf(std::string_view rifle);
// Lays out an info panel of the showroom for the rifle of showroom name `rifle`.
void AddRifleInfo(Scene& scene, GameObject* panel, std::string_view rifle);
// The place of the showroom's pick button number `index` (0-6), and its look.
Vec2 ShowroomPickAt(size_t index);
void ShowroomPick(Scene& scene, Button* pick, std::string_view rifle);

}  // namespace scopeline::content
