#pragma once
// The shop of the main menu: the rifle, health, coin and grenade panels and their controller.

#include "platform/engine/engine.h"

namespace scopeline::content {

// Creates the object "DeductionMoney" with the shop's controller, its panels under `canvas`
// (hidden until the menu opens them), the counters' animators and the shop's sounds. Prices and
// packs come from content/data/shop.json.
void AddShop(Scene& scene, GameObject* canvas);

}  // namespace scopeline::content
