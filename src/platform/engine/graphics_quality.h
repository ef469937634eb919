#pragma once
// How much of the world a device can afford to draw: shadows, the density of the places' props
// and the size of the surfaces' textures. Chosen once from the first frames' times, stored with
// the settings, and changeable by the player.

#include <cstdint>

namespace scopeline {

enum class GraphicsQuality : uint8_t { kLow, kMedium, kHigh };

// What each quality draws.
struct QualityParts {
  int shadowMapSize = 0;     // texels along a side of the sun's shadow map; 0 casts no shadows
  int shadowTaps = 1;        // samples that soften a shadow's edge
  int textureSize = 128;     // texels along a side of a surface's largest mip level
  float propDensity = 1.0f;  // the share of a place's decoration props that are placed
};

constexpr QualityParts PartsOf(GraphicsQuality quality) {
  switch (quality) {
    case GraphicsQuality::kLow:
      return {.shadowMapSize = 0, .shadowTaps = 1, .textureSize = 64, .propDensity = 0.4f};
    case GraphicsQuality::kMedium:
      return {.shadowMapSize = 1024, .shadowTaps = 4, .textureSize = 128, .propDensity = 0.7f};
    case GraphicsQuality::kHigh:
      break;
  }
  return {.shadowMapSize = 2048, .shadowTaps = 9, .textureSize = 256, .propDensity = 1.0f};
}

}  // namespace scopeline
