#include "platform/kit/terrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scopeline {
namespace {

uint32_t Hash(uint32_t x, uint32_t z, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ z * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

float Lattice(int x, int z, uint32_t seed) {
  return static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(z), seed) & 0xFFFFFFu) /
         static_cast<float>(0xFFFFFF);
}

float Smooth(float f) { return f * f * (3.0f - 2.0f * f); }

// Value noise from 0 to 1, one lattice point a unit.
float Noise(float x, float z, uint32_t seed) {
  const float fx = std::floor(x), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  const float u = Smooth(x - fx), v = Smooth(z - fz);
  const float a = Lattice(ix, iz, seed), b = Lattice(ix + 1, iz, seed);
  const float c = Lattice(ix, iz + 1, seed), d = Lattice(ix + 1, iz + 1, seed);
  return (a + (b - a) * u) * (1.0f - v) + (c + (d - c) * u) * v;
}

float Fbm(float x, float z, uint32_t seed, int octaves) {
  float sum = 0.0f, weight = 1.0f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += Noise(x, z, seed + static_cast<uint32_t>(o) * 1013u) * weight;
    total += weight;
    weight *= 0.5f;
    // Each octave turned a little, so the lattice's rows never line up.
    const float nx = (x * 0.8f - z * 0.6f) * 2.0f, nz = (x * 0.6f + z * 0.8f) * 2.0f;
    x = nx;
    z = nz;
  }
  return sum / total;
}

float SmoothStep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return Smooth(t);
}

// The shape of the place from 0 to about 1 at (x, z), by its kind.
float Shape(const TerrainRecipe& r, float x, float z) {
  const float s = 1.0f / std::max(r.feature, 1.0f);
  const float px = x * s, pz = z * s;
  switch (r.kind) {
    case GroundKind::kDunes: {
      // Crests across the wind, long on the windward side and steep on the lee, bent by noise.
      const float wind = static_cast<float>(r.seed % 360u) * std::numbers::pi_v<float> / 180.0f;
      const float along = px * std::cos(wind) + pz * std::sin(wind) +
                          1.4f * Fbm(px * 0.5f, pz * 0.5f, r.seed + 7u, 2);
      const float f = along - std::floor(along);
      const float crest = f < 0.72f ? SmoothStep(0.0f, 0.72f, f) : 1.0f - SmoothStep(0.72f, 1.0f, f);
      return 0.7f * crest * (0.35f + 0.65f * Fbm(px * 0.7f, pz * 0.7f, r.seed + 3u, 2)) +
             0.3f * Fbm(px * 2.0f, pz * 2.0f, r.seed, 2);
    }
    case GroundKind::kHills:
      return Fbm(px, pz, r.seed, 4);
    case GroundKind::kRubble: {
      const float mounds = Fbm(px * 6.0f, pz * 6.0f, r.seed + 5u, 2);
      return 0.55f * Fbm(px, pz, r.seed, 3) + 0.45f * mounds * mounds;
    }
    case GroundKind::kSnowfield: {
      const float ridge = 1.0f - std::abs(2.0f * Fbm(px * 1.3f, pz * 1.3f, r.seed + 9u, 3) - 1.0f);
      return 0.55f * Fbm(px, pz, r.seed, 4) + 0.45f * ridge * ridge;
    }
    case GroundKind::kStreets:
      // Paved and level: only the land beyond the town (the rim) rises.
      return 0.25f + 0.1f * Fbm(px, pz, r.seed, 2);
  }
  return 0.0f;
}

}  // namespace

float DistanceToPad(const FlatPad& pad, Vec2 at) {
  const float yaw = glm::radians(pad.yaw);
  // Objects turn by yaw about y: their own +x is (cos, -sin) and +z (sin, cos) in x, z.
  const Vec2 d = at - pad.centre;
  const float c = std::cos(yaw), s = std::sin(yaw);
  const Vec2 local(d.x * c - d.y * s, d.x * s + d.y * c);
  const Vec2 out = glm::max(glm::abs(local) - pad.half, Vec2(0.0f));
  return glm::length(out);
}

std::shared_ptr<Heightfield> GenerateTerrain(const TerrainRecipe& recipe, const TerrainPlan& plan) {
  const float cell = std::max(plan.cell, 0.5f);
  const int block = std::max(plan.block, 4) / 4 * 4;  // the coarse steps (2, 4) divide it
  const int blocks = std::max(1, static_cast<int>(std::ceil(plan.size / (cell * static_cast<float>(block)))));
  const int cells = blocks * block;
  const float half = cell * static_cast<float>(cells) * 0.5f;
  const Vec2 origin = plan.centre - Vec2(half);
  const int row = cells + 1;
  std::vector<float> h(static_cast<size_t>(row * row));

  // How far each corner lies from the fight, read from a grid four cells apart.
  const int stride = 4;
  const int coarseRow = cells / stride + 1;
  std::vector<float> nearFight(static_cast<size_t>(coarseRow * coarseRow), 1e9f);
  for (int z = 0; z < coarseRow; ++z) {
    for (int x = 0; x < coarseRow; ++x) {
      const Vec2 at = origin + Vec2(static_cast<float>(x * stride), static_cast<float>(z * stride)) * cell;
      float best = glm::length(at - plan.centre);
      for (const Vec2& p : plan.field) best = std::min(best, glm::length(at - p));
      nearFight[static_cast<size_t>(z * coarseRow + x)] = best;
    }
  }
  const auto fightDistance = [&](int x, int z) {
    const int cx = std::min(x / stride, coarseRow - 2), cz = std::min(z / stride, coarseRow - 2);
    const float fu = static_cast<float>(x - cx * stride) / stride, fv = static_cast<float>(z - cz * stride) / stride;
    const auto at = [&](int i, int j) { return nearFight[static_cast<size_t>(j * coarseRow + i)]; };
    return (at(cx, cz) * (1 - fu) + at(cx + 1, cz) * fu) * (1 - fv) +
           (at(cx, cz + 1) * (1 - fu) + at(cx + 1, cz + 1) * fu) * fv;
  };

  // How many cells each triangle spans where a block is drawn: coarser far from the tower.
  const float blockSide = cell * static_cast<float>(block);
  const auto stepOfBlock = [&](int bx, int bz) {
    const Vec2 lo = origin + Vec2(static_cast<float>(bx), static_cast<float>(bz)) * blockSide;
    const Vec2 nearest = glm::clamp(plan.centre, lo, lo + Vec2(blockSide));
    const float d = glm::length(nearest - plan.centre);
    return d > plan.coarserFrom ? 4 : d > plan.coarseFrom ? 2 : 1;
  };
  // The coarsest step over a square of the world: a corner of a triangle drawn there lies
  // within that many cells' diagonal of any point of it.
  const auto stepOver = [&](Vec2 lo, Vec2 hi) {
    int step = 1;
    const int bx0 = std::clamp(static_cast<int>(std::floor((lo.x - origin.x) / blockSide)), 0, blocks - 1);
    const int bx1 = std::clamp(static_cast<int>(std::floor((hi.x - origin.x) / blockSide)), 0, blocks - 1);
    const int bz0 = std::clamp(static_cast<int>(std::floor((lo.y - origin.y) / blockSide)), 0, blocks - 1);
    const int bz1 = std::clamp(static_cast<int>(std::floor((hi.y - origin.y) / blockSide)), 0, blocks - 1);
    for (int bz = bz0; bz <= bz1; ++bz)
      for (int bx = bx0; bx <= bx1; ++bx) step = std::max(step, stepOfBlock(bx, bz));
    return step;
  };

  constexpr float kCalm = 18.0f, kWild = 90.0f;  // from the fight, where the relief grows
  for (int z = 0; z < row; ++z) {
    for (int x = 0; x < row; ++x) {
      // In a coarse block only the corners of its triangles count: Settle puts the rest on them.
      const int step = stepOfBlock(std::min(x / block, blocks - 1), std::min(z / block, blocks - 1));
      const bool edgeX = x % block == 0 && x > 0, edgeZ = z % block == 0 && z > 0;
      if (step > 1 && (x % step != 0 || z % step != 0) && !edgeX && !edgeZ) continue;
      const float wx = origin.x + cell * static_cast<float>(x), wz = origin.y + cell * static_cast<float>(z);
      const float grow = SmoothStep(kCalm, kWild, fightDistance(x, z));
      const float amplitude = recipe.fieldRelief + (recipe.relief - recipe.fieldRelief) * grow;
      float height = plan.floor + amplitude * (Shape(recipe, wx, wz) - 0.3f);
      // The rim: the land rises toward the edges all round, closing the view before the edge.
      const float edge = std::max(std::abs(wx - plan.centre.x), std::abs(wz - plan.centre.y)) / half;
      height += recipe.rim * SmoothStep(0.45f, 0.97f, edge) *
                (0.55f + 0.45f * Fbm(wx / 90.0f, wz / 90.0f, recipe.seed + 21u, 2));
      h[static_cast<size_t>(z * row + x)] = height;
    }
  }

  // Flat under what stands on the ground, easing back into the relief around it.
  for (const FlatPad& pad : plan.pads) {
    const float exact = cell * 1.5f *
                        static_cast<float>(stepOver(pad.centre - Vec2(glm::length(pad.half)),
                                                    pad.centre + Vec2(glm::length(pad.half))));
    const float reach = glm::length(pad.half) + exact + pad.margin;
    const int x0 = std::max(0, static_cast<int>((pad.centre.x - reach - origin.x) / cell));
    const int x1 = std::min(cells, static_cast<int>((pad.centre.x + reach - origin.x) / cell) + 1);
    const int z0 = std::max(0, static_cast<int>((pad.centre.y - reach - origin.y) / cell));
    const int z1 = std::min(cells, static_cast<int>((pad.centre.y + reach - origin.y) / cell) + 1);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const Vec2 at = origin + Vec2(static_cast<float>(x), static_cast<float>(z)) * cell;
        // Flat a drawn triangle's width beyond the footprint, so every triangle under it is level.
        const float d = std::max(0.0f, DistanceToPad(pad, at) - exact);
        const float keep = SmoothStep(0.0f, std::max(pad.margin, 1e-3f), d);
        float& v = h[static_cast<size_t>(z * row + x)];
        v = pad.height + (v - pad.height) * keep;
      }
    }
  }

  // Open lines of sight: every corner within a cell's diagonal of a line's plan keeps under the
  // line by the clearance, so every triangle there does too.
  for (const SightLine& line : plan.sights) {
    const Vec2 a(line.from.x, line.from.z), b(line.to.x, line.to.z);
    const Vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float wide = cell * 1.5f * static_cast<float>(stepOver(glm::min(a, b), glm::max(a, b)));
    const Vec2 lo = glm::min(a, b) - Vec2(wide), hi = glm::max(a, b) + Vec2(wide);
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - origin.x) / cell)));
    const int x1 = std::min(cells, static_cast<int>(std::ceil((hi.x - origin.x) / cell)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.y - origin.y) / cell)));
    const int z1 = std::min(cells, static_cast<int>(std::ceil((hi.y - origin.y) / cell)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const Vec2 at = origin + Vec2(static_cast<float>(x), static_cast<float>(z)) * cell;
        const float t = length2 > 1e-6f ? std::clamp(glm::dot(at - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
        if (glm::length(at - (a + ab * t)) > wide) continue;
        const float limit = line.from.y + (line.to.y - line.from.y) * t - plan.clearance;
        float& v = h[static_cast<size_t>(z * row + x)];
        v = std::min(v, limit);
      }
    }
  }

  auto field = std::make_shared<Heightfield>(origin, cell, cells, block, std::move(h));
  for (int bz = 0; bz < blocks; ++bz)
    for (int bx = 0; bx < blocks; ++bx) field->SetStep(bx, bz, stepOfBlock(bx, bz));
  field->Settle();
  return field;
}

}  // namespace scopeline
