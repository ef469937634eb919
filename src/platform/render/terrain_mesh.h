#pragma once
// The ground's mesh as the world pass draws it, built on the CPU from the same heightfield its
// collider holds (headless, so tests can hold the drawn triangles against the collider): each
// block of the grid at its own step, lit per corner, coloured by height and slope in the place's
// palette, with a short skirt down from each edge a block shares with a coarser or finer one, so
// no crack between them ever shows the sky.

#include <cstdint>
#include <vector>

#include "platform/engine/terrain.h"

namespace scopeline::render {

struct TerrainMesh {
  // Position, normal, colour (r, g, b): nine floats a corner.
  std::vector<float> vertices;
  std::vector<uint32_t> indices;  // three a triangle
  size_t surfaceIndices = 0;      // the first ones are the surface; the skirts follow
};
inline constexpr size_t kTerrainStride = 9;

TerrainMesh BuildTerrainMesh(const Heightfield& field, const TerrainPalette& palette);

// The colour of the ground at a height with a surface normal, in `palette`.
Color GroundColor(const TerrainPalette& palette, float height, Vec3 normal);

}  // namespace scopeline::render
