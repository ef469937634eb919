#pragma once
// The shop of the main menu: the rifle, health, coin and grenade panels and their controller.

#include <cstddef>
#include <string_view>

#include "platform/engine/engine.h"
#include "content/rifles.h"
#include "platform/engine/ui.h"

namespace scopeline::content {

// Creates the object "DeductionMoney" with the shop's controller, its panels under `canvas`
// (hidden until the menu opens them), the counters' animators and the shop's sounds. The rifles
// and their prices come from the rifle table, the packs from content/data/shop.json. `canvas` is the shop's frame under the menu's top bar.
void AddShop(Scene& scene, GameObject* canvas);

// The rifles page: the showroom on the left (the chosen rifle's info panel above a row of seven
// pick buttons, one per rifle), the rifles for sale as cards on the right.
struct RifleCard {
  Vec2 coinAt;
  Vec2 buttonAt;
  Vec2 buttonSize;
};
// Where the card of the rifle at `place` in the shop's order of `count` rifles puts its price's
// coin and its buy button (`narrow`: on a narrow screen's page).
RifleCard RifleCardAt(size_t place, size_t count, bool narrow = false);
// Lays out an info panel of the showroom for `rifle`.
void AddRifleInfo(Scene& scene, GameObject* panel, const Rifle& rifle);
// The place of the showroom's pick button number `index` of `count`, and its look.
Vec2 ShowroomPickAt(size_t index, size_t count, bool narrow = false);
void ShowroomPick(Scene& scene, Button* pick, const Rifle& rifle, size_t count);

}  // namespace scopeline::content
