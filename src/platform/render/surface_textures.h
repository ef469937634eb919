#pragma once
// The surfaces' textures, made by the game's own noise and patterns at start-up (nothing is
// shipped or downloaded): one square picture for each Surface, tiling without a seam, with its mip
// levels made here, so that a far wall settles to its mean colour instead of shimmering. A texel is
// a multiplier of the face's own colour, 128 standing for 1 (the shader doubles it), and each
// picture's mean is 1 in every channel: the palette's colour stays the face's colour seen from
// afar, and the texture is the detail around it. Headless, so that tests read what the GPU gets.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/world.h"

namespace scopeline::render {

struct SurfaceTexture {
  int size = 0;  // texels along a side of level 0
  // Level 0 first, then each half the side of the last down to 1 x 1; RGBA rows, the first row
  // at the texture's bottom (t = 0), since the shaders lay t up a wall.
  std::vector<std::vector<uint8_t>> levels;
};

// `surface`'s texture of `size` texels a side (a power of two from 4 up; another is rounded down
// to one). The same every run.
SurfaceTexture MakeSurfaceTexture(Surface surface, int size);

// The metres of a face one repeat of the surface's texture covers: a storey and its window for
// brick, a plank's run for wood, a patch of ground for sand.
float SurfaceTileMetres(Surface surface);

// The GPU bytes of every surface's texture at `size`, all levels.
size_t SurfaceTextureBytes(int size);

// A power of two no larger than `size` and no smaller than 4.
int SurfaceTextureSide(int size);

}  // namespace scopeline::render
