#pragma once
// The game's layers: the player's body, the soldiers' hit zones and their bodies by chapter. The
// engine names only its own first three; content names these with the engine and tells the kit
// which of them its rays pass through (content::ConfigureLayers). A layer added here is named by
// adding it to kGameLayers.

#include <cstdint>
#include <string_view>

namespace scopeline::layers {

inline constexpr int kPlayer = 7;
inline constexpr int kFlesh = 8;  // a soldier's body and head zones
inline constexpr int kEnemy = 9;
// A soldier's body, by the chapter of its mission (kEnemy1 + (chapter - 1) % 4).
inline constexpr int kEnemy1 = 10;
inline constexpr int kEnemy2 = 11;
inline constexpr int kEnemy3 = 12;
inline constexpr int kEnemy4 = 13;

struct GameLayer {
  int layer;
  std::string_view name;
};
inline constexpr GameLayer kGameLayers[] = {
    {kPlayer, "Player"}, {kFlesh, "Flesh"},   {kEnemy, "Enemy"},   {kEnemy1, "Enemy1"},
    {kEnemy2, "Enemy2"}, {kEnemy3, "Enemy3"}, {kEnemy4, "Enemy4"},
};

// The layers of soldiers: what a rifle's hit counts as an enemy's, and what the player's body
// walks through.
inline constexpr int kSoldierLayers[] = {kFlesh, kEnemy, kEnemy1, kEnemy2, kEnemy3, kEnemy4};

constexpr uint32_t MaskOfSoldiers() {
  uint32_t mask = 0;
  for (const int layer : kSoldierLayers)
    mask |= 1u << layer;
  return mask;
}
inline constexpr uint32_t kSoldierMask = MaskOfSoldiers();

}  // namespace scopeline::layers
