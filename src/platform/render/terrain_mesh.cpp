/*
 * Builds one indexed triangle list in two passes: each block's grid of corners first, then the
 * skirts along borders where the step changes. Both passes append through the same corner lambda,
 * which samples the height, takes a normal and bakes the ground colour into the vertex. The first
 * pass only queues the skirt edges, so the surface's indices stay together at the front.
 */
#include "platform/render/terrain_mesh.h"

#include <algorithm>
#include <cmath>

namespace scopeline::render {
namespace {

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// The limits may come in falling order: both differences are then negative and the ramp runs down
// instead of up. Equal limits would divide by zero.
float SmoothStep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// A faint grain corner by corner, so wide slopes are not one flat tone.
float Grain(int x, int z) {
  // Unsigned, so negative coordinates and overflowing products wrap in a defined way and a corner
  // has the same grain on every build.
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

}  // namespace

Color GroundColor(const TerrainPalette& palette, float height, Vec3 normal) {
  // The lower bound on the rise keeps SmoothStep from dividing by zero when a palette has none.
  const float up = SmoothStep(0.0f, std::max(palette.rise, 1e-3f), height - palette.floor);
  // The limits fall, as a smaller normal.y is a steeper slope: with steepFrom 0.8, a normal.y of
  // 0.8 gives 0, 0.7 gives 0.5 and 0.6 gives 1.
  const float steep = SmoothStep(palette.steepFrom, palette.steepFrom - 0.2f, normal.y);
  return Mix(Mix(palette.low, palette.high, up), palette.steep, steep);
}

TerrainMesh BuildTerrainMesh(const Heightfield& field, const TerrainPalette& palette) {
  TerrainMesh mesh;
  const int blocks = field.blocks(), block = field.block();
  const float cell = field.cell();
  const Vec2 origin = field.origin();
  const auto corner = [&](int x, int z, int step, float drop) {
    const float wx = origin.x + cell * static_cast<float>(x), wz = origin.y + cell * static_cast<float>(z);
    const float h = field.At(x, z);
    // The normal from the heights a step either side, as the block is drawn.
    const int x0 = std::max(0, x - step), x1 = std::min(field.cells(), x + step);
    // At the field's border the span is cut to one side, so the slopes divide by the real
    // distance: for step 4, 8 cells inside but 4 at the edge.
    const int z0 = std::max(0, z - step), z1 = std::min(field.cells(), z + step);
    const Vec3 n = glm::normalize(Vec3((field.At(x0, z) - field.At(x1, z)) / (cell * static_cast<float>(x1 - x0)), 1.0f,
                                       (field.At(x, z0) - field.At(x, z1)) / (cell * static_cast<float>(z1 - z0))));
    Color c = GroundColor(palette, h, n);
    const float grain = 0.94f + 0.08f * Grain(x, z);
    const auto index = static_cast<uint32_t>(mesh.vertices.size() / kTerrainStride);
    mesh.vertices.insert(mesh.vertices.end(), {wx, h - drop, wz, n.x, n.y, n.z, c.r * grain,
                                               c.g * grain, c.b * grain});
    return index;
  };
  struct Edge {
    int x0, z0, dx, dz, count, step;
  };
  std::vector<Edge> skirts;
  for (int bz = 0; bz < blocks; ++bz) {
    for (int bx = 0; bx < blocks; ++bx) {
      const int s = field.StepOf(bx, bz);
      // The step must divide the block, or the last row would stop short of the border. A block of
      // 32 at step 4 gives 8 squares a side, so 81 corners and 128 triangles.
      const int n = block / s;
      const int x0 = bx * block, z0 = bz * block;
      const auto first = static_cast<uint32_t>(mesh.vertices.size() / kTerrainStride);
      for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) corner(x0 + i * s, z0 + j * s, s, 0.0f);
      const auto at = [&](int i, int j) { return first + static_cast<uint32_t>(j * (n + 1) + i); };
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          // Cut from (0,0) to (1,1), as the collider reads it.
          mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
          mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
      }
      // A skirt where the neighbour is drawn at another step.
      const auto differs = [&](int nx, int nz) {
        // The bounds come first, so StepOf is not asked about a block outside the grid. The test
        // holds from both sides, so each of the two blocks queues a skirt at its own step.
        return nx >= 0 && nz >= 0 && nx < blocks && nz < blocks && field.StepOf(nx, nz) != s;
      };
      if (differs(bx - 1, bz)) skirts.push_back({x0, z0, 0, 1, n, s});
      if (differs(bx + 1, bz)) skirts.push_back({x0 + block, z0, 0, 1, n, s});
      if (differs(bx, bz - 1)) skirts.push_back({x0, z0, 1, 0, n, s});
      if (differs(bx, bz + 1)) skirts.push_back({x0, z0 + block, 1, 0, n, s});
    }
  }
  mesh.surfaceIndices = mesh.indices.size();
  for (const Edge& e : skirts) {
    const float drop = cell * static_cast<float>(e.step) * 0.5f;
    for (int k = 0; k < e.count; ++k) {
      const int ax = e.x0 + e.dx * k * e.step, az = e.z0 + e.dz * k * e.step;
      const int bx = ax + e.dx * e.step, bz = az + e.dz * e.step;
      // The top corners repeat the block's own position, normal and colour, and the dropped ones
      // differ in height alone, so the skirt is shaded like the edge it hangs from.
      const uint32_t a = corner(ax, az, e.step, 0.0f), b = corner(bx, bz, e.step, 0.0f);
      const uint32_t c = corner(bx, bz, e.step, drop), d = corner(ax, az, e.step, drop);
      mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
    }
  }
  return mesh;
}

}  // namespace scopeline::render
