/*
 * Keeps the ground as a square grid of heights, answers height, normal and ray queries on its
 * triangles, and separately makes a horizon's silhouettes from seeded noise. A field is built,
 * given a step for each block, then settled; settling rewrites the heights themselves, so later
 * queries need not look at steps. The diagonal cut of a cell is written out separately in Settle,
 * HeightAt, NormalAt and Raycast, so a change to one must be made in all. The collider passes its
 * tests on to the field it holds, and the horizon code uses nothing of the field.
 */
#include "platform/engine/terrain.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace scopeline {
namespace {

std::atomic<uint64_t> nextSerial{1};

// The ray meets triangle (a, b, c) at distance t, coming down onto its upper side.
std::optional<float> DownOnto(Vec3 origin, Vec3 d, Vec3 a, Vec3 b, Vec3 c, Vec3* normal) {
  const Vec3 e1 = b - a, e2 = c - a;
  Vec3 n = glm::cross(e1, e2);
  // The corner order may give either sign, so the normal is turned upward first; the test after it
  // then means coming from above, whatever the order.
  if (n.y < 0.0f) n = -n;
  if (glm::dot(n, d) >= 0.0f) return std::nullopt;  // leaving it, or along it
  const Vec3 p = glm::cross(d, e2);
  const float det = glm::dot(e1, p);
  if (std::abs(det) < 1e-12f) return std::nullopt;
  const float inv = 1.0f / det;
  const Vec3 s = origin - a;
  const float u = glm::dot(s, p) * inv;
  constexpr float kEdge = 1e-5f;  // a ray along a shared edge meets one of its two triangles
  if (u < -kEdge || u > 1.0f + kEdge) return std::nullopt;
  const Vec3 q = glm::cross(s, e1);
  const float v = glm::dot(d, q) * inv;
  if (v < -kEdge || u + v > 1.0f + kEdge) return std::nullopt;
  const float t = glm::dot(e2, q) * inv;
  if (t < 0.0f) return std::nullopt;
  if (normal) *normal = glm::normalize(n);
  return t;
}

// A one-to-one mix of 32 bits: different inputs give different outputs, and 0 stays 0. Unsigned
// overflow wraps, as the mix needs.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// A value from 0 to 1 for lattice point i of a ring of n, under seed.
float Lattice(uint32_t seed, int i, int n) {
  // Wraps i both ways, since % keeps the sign of a negative i: with n = 9, point 9 is point 0 and
  // point -1 is point 8, so the noise closes on itself.
  const int k = ((i % n) + n) % n;
  return static_cast<float>(Hash(seed * 0x9E3779B9u + static_cast<uint32_t>(k)) & 0xFFFFFF) /
         static_cast<float>(0xFFFFFF);
}

// Smooth noise round a ring: `period` lattice points all around, read at `a` (0 to 1).
float RingNoise(uint32_t seed, float a, int period) {
  const float x = a * static_cast<float>(period);
  const int i = static_cast<int>(std::floor(x));
  const float f = x - static_cast<float>(i);
  const float s = f * f * (3.0f - 2.0f * f);
  return Lattice(seed, i, period) * (1.0f - s) + Lattice(seed, i + 1, period) * s;
}

// Sums layers of noise, each with twice the points and half the weight of the one before. Doubling
// keeps the period whole, so each layer still closes round the ring; dividing by the total weight,
// 1.75 for three layers, keeps the result within 0 to 1. Needs at least one octave.
float Octaves(uint32_t seed, float a, int period, int octaves) {
  float sum = 0.0f, weight = 1.0f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += RingNoise(seed + static_cast<uint32_t>(o) * 131u, a, period << o) * weight;
    total += weight;
    weight *= 0.5f;
  }
  return sum / total;
}

}  // namespace

// ---- Heightfield ----

Heightfield::Heightfield(Vec2 origin, float cell, int cells, int block, std::vector<float> heights)
    : origin_(origin), cell_(cell), cells_(cells), block_(block), heights_(std::move(heights)),
      serial_(nextSerial++) {
  // Tests heights_, as the parameter has been moved from by now. block <= 0 comes before the
  // remainder, which would otherwise divide by zero, and !(cell > 0) also turns away NaN.
  if (cells <= 0 || block <= 0 || cells % block != 0 || !(cell > 0.0f) ||
      heights_.size() != static_cast<size_t>((cells + 1) * (cells + 1))) {
    throw std::invalid_argument("a heightfield needs (cells + 1)^2 heights in whole blocks");
  }
  steps_.assign(static_cast<size_t>(blocks() * blocks()), 1);
  Bounds();
}

void Heightfield::Bounds() {
  const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
  min_ = *lo;
  max_ = *hi;
}

// A block outside the grid is ignored. With block_ = 8, a step of 3 falls back to 1, while 1, 2, 4
// and 8 are kept. The heights do not move until Settle.
void Heightfield::SetStep(int bx, int bz, int step) {
  if (bx < 0 || bz < 0 || bx >= blocks() || bz >= blocks()) return;
  // A step that does not divide the block would leave triangles across its edge.
  if (step < 1 || block_ % step != 0) step = 1;
  steps_[static_cast<size_t>(bz * blocks() + bx)] = step;
}

void Heightfield::Settle() {
  // Coarsest first: a block's edge shared with a coarser one is put on the coarse triangles'
  // edge before the finer block reads its own corners from it.
  std::vector<int> order(steps_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return steps_[static_cast<size_t>(a)] > steps_[static_cast<size_t>(b)]; });
  const int row = cells_ + 1;
  for (int index : order) {
    const int s = steps_[static_cast<size_t>(index)];
    if (s <= 1) continue;
    const int x0 = (index % blocks()) * block_, z0 = (index / blocks()) * block_;
    for (int z = z0; z <= z0 + block_; ++z) {
      for (int x = x0; x <= x0 + block_; ++x) {
        // Points on the far edge belong to the last coarse cell: with block_ = 4 and s = 2, x - x0
        // = 4 gives cx = x0 + 2 and fu = 1, not a cell beyond the block.
        const int cx = std::min((x - x0) / s, block_ / s - 1) * s + x0;
        const int cz = std::min((z - z0) / s, block_ / s - 1) * s + z0;
        const float fu = static_cast<float>(x - cx) / static_cast<float>(s);
        const float fv = static_cast<float>(z - cz) / static_cast<float>(s);
        if ((fu == 0.0f || fu == 1.0f) && (fv == 0.0f || fv == 1.0f)) continue;  // a corner
        const float h00 = At(cx, cz), h10 = At(cx + s, cz), h01 = At(cx, cz + s),
                    h11 = At(cx + s, cz + s);
        const float h = fu >= fv ? h00 + fu * (h10 - h00) + fv * (h11 - h10)
                                 : h00 + fv * (h01 - h00) + fu * (h11 - h01);
        // Written in place, which is sound because a block never changes the corners it reads. On
        // an edge shared with a coarser block the values are already in line, say 0, 2, 4, 6, 8
        // from a step of 4, so a step of 2 reads 0, 4, 8 and writes 2 and 6 again.
        heights_[static_cast<size_t>(z * row + x)] = h;
      }
    }
  }
  Bounds();
}

bool Heightfield::Covers(float x, float z) const {
  const float u = (x - origin_.x) / cell_, v = (z - origin_.y) / cell_;
  const float n = static_cast<float>(cells_);
  return u >= 0.0f && v >= 0.0f && u <= n && v <= n;
}

namespace {
struct CellAt {
  int i, j;
  float fu, fv;
};
// Clamps to the field, then finds the cell and the place within it, 0 to 1. On the far edge of 4
// cells, u = 4 gives i = 3 and fu = 1, so i + 1 and j + 1 stay inside the grid.
CellAt Locate(float x, float z, Vec2 origin, float cell, int cells) {
  const float n = static_cast<float>(cells);
  const float u = std::clamp((x - origin.x) / cell, 0.0f, n);
  const float v = std::clamp((z - origin.y) / cell, 0.0f, n);
  const int i = std::min(static_cast<int>(u), cells - 1), j = std::min(static_cast<int>(v), cells - 1);
  return {i, j, u - static_cast<float>(i), v - static_cast<float>(j)};
}
}  // namespace

float Heightfield::HeightAt(float x, float z) const {
  // NaN passes through clamp, and converting it to an int is undefined.
  if (!std::isfinite(x) || !std::isfinite(z)) return min_;
  const CellAt c = Locate(x, z, origin_, cell_, cells_);
  const float h00 = At(c.i, c.j), h10 = At(c.i + 1, c.j), h01 = At(c.i, c.j + 1),
              h11 = At(c.i + 1, c.j + 1);
  // The first case is the triangle on the x side of the diagonal: h00 = 0, h10 = 2, h11 = 3, fu =
  // 0.5 and fv = 0.25 give 1.25. On the diagonal both cases agree.
  return c.fu >= c.fv ? h00 + c.fu * (h10 - h00) + c.fv * (h11 - h10)
                      : h00 + c.fv * (h01 - h00) + c.fu * (h11 - h01);
}

Vec3 Heightfield::NormalAt(float x, float z) const {
  const CellAt c = Locate(x, z, origin_, cell_, cells_);
  const float h00 = At(c.i, c.j), h10 = At(c.i + 1, c.j), h01 = At(c.i, c.j + 1),
              h11 = At(c.i + 1, c.j + 1);
  // The slopes along x and z of the triangle under the point.
  const float sx = (c.fu >= c.fv ? h10 - h00 : h11 - h01) / cell_;
  const float sz = (c.fu >= c.fv ? h11 - h10 : h01 - h00) / cell_;
  return glm::normalize(Vec3(-sx, 1.0f, -sz));
}

// Settles a start under the ground first, then cuts the ray to the stretch over the field and
// walks it cell by cell, testing two triangles wherever it comes low enough. Distances stay
// measured from origin, not from where the ray enters.
std::optional<float> Heightfield::Raycast(Vec3 origin, Vec3 d, float maxDistance,
                                          Vec3* normal) const {
  if (!(maxDistance >= 0.0f)) return std::nullopt;
  if (Covers(origin.x, origin.z) && origin.y < HeightAt(origin.x, origin.z) - 1e-4f) {
    if (normal) *normal = -d;
    return 0.0f;
  }
  if (origin.y > max_ && d.y >= 0.0f) return std::nullopt;
  // The part of the ray over the field, in its plan.
  float enter = 0.0f, exit = maxDistance;
  const float lo[2] = {origin_.x, origin_.y}, hi[2] = {origin_.x + size(), origin_.y + size()};
  const float o[2] = {origin.x, origin.z}, dd[2] = {d.x, d.z};
  for (int a = 0; a < 2; ++a) {
    // A ray that does not move along this axis is either beside the field throughout or not
    // limited by it, and dividing would give infinities or NaN.
    if (std::abs(dd[a]) < 1e-12f) {
      if (o[a] < lo[a] || o[a] > hi[a]) return std::nullopt;
      continue;
    }
    float t0 = (lo[a] - o[a]) / dd[a], t1 = (hi[a] - o[a]) / dd[a];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
  }
  // Under the lowest point the ray cannot go while above the field: cut where it passes it.
  if (d.y < 0.0f) exit = std::min(exit, (min_ - 1e-3f - origin.y) / d.y);
  if (d.y > 0.0f) exit = std::min(exit, std::max(0.0f, (max_ + 1e-3f - origin.y) / d.y));
  if (enter > exit) return std::nullopt;

  // Walk the cells under the ray, nearest first.
  const Vec3 start = origin + d * enter;
  const float n = static_cast<float>(cells_);
  const float u = std::clamp((start.x - origin_.x) / cell_, 0.0f, n);
  const float v = std::clamp((start.z - origin_.y) / cell_, 0.0f, n);
  int i = std::min(static_cast<int>(u), cells_ - 1), j = std::min(static_cast<int>(v), cells_ - 1);
  const int stepI = d.x > 0.0f ? 1 : -1, stepJ = d.z > 0.0f ? 1 : -1;
  const float du = std::abs(d.x) > 1e-12f ? cell_ / std::abs(d.x) : INFINITY;
  const float dv = std::abs(d.z) > 1e-12f ? cell_ / std::abs(d.z) : INFINITY;
  const auto nextEdge = [&](float at, int k, int step, float dir, float originAxis) {
    if (std::abs(dir) <= 1e-12f) return INFINITY;
    const float edge = originAxis + cell_ * static_cast<float>(step > 0 ? k + 1 : k);
    // When the ray enters right at an edge, rounding may put that edge slightly behind; holding it
    // at enter keeps the walk from going backwards.
    return std::max(enter, ((edge - at) / dir));
  };
  float tU = nextEdge(origin.x, i, stepI, d.x, origin_.x);
  float tV = nextEdge(origin.z, j, stepJ, d.z, origin_.y);
  float t = enter;
  for (;;) {
    const float leave = std::min({tU, tV, exit});
    const float h00 = At(i, j), h10 = At(i + 1, j), h01 = At(i, j + 1), h11 = At(i + 1, j + 1);
    const float top = std::max({h00, h10, h01, h11});
    const float yIn = origin.y + d.y * t, yOut = origin.y + d.y * leave;
    // Height changes evenly along the ray, so its lowest point in the cell is at one end; if that
    // clears the highest corner, both triangles are missed.
    if (std::min(yIn, yOut) <= top + 1e-4f) {
      const float x0 = origin_.x + cell_ * static_cast<float>(i), z0 = origin_.y + cell_ * static_cast<float>(j);
      const Vec3 a(x0, h00, z0), b(x0 + cell_, h10, z0), c(x0 + cell_, h11, z0 + cell_),
          e(x0, h01, z0 + cell_);
      Vec3 n1, n2;
      const auto t1 = DownOnto(origin, d, a, b, c, &n1);
      const auto t2 = DownOnto(origin, d, a, c, e, &n2);
      std::optional<float> best;
      Vec3 bestNormal(0.0f, 1.0f, 0.0f);
      // DownOnto knows no length limit, so it is applied here. On the shared diagonal both may
      // answer, and the nearer is kept.
      if (t1 && *t1 <= maxDistance) best = t1, bestNormal = n1;
      if (t2 && *t2 <= maxDistance && (!best || *t2 < *best)) best = t2, bestNormal = n2;
      if (best) {
        if (normal) *normal = bestNormal;
        return best;
      }
    }
    if (leave >= exit) return std::nullopt;
    t = leave;
    if (tU <= tV) {
      i += stepI;
      tU += du;
    } else {
      j += stepJ;
      tV += dv;
    }
    if (i < 0 || j < 0 || i >= cells_ || j >= cells_) return std::nullopt;
  }
}

// ---- TerrainCollider ----

Bounds TerrainCollider::WorldBounds() const {
  if (!field) return {};
  const Vec2 o = field->origin();
  return {{o.x, field->minHeight(), o.y},
          {o.x + field->size(), field->maxHeight(), o.y + field->size()}};
}

std::optional<float> TerrainCollider::RaycastShape(Vec3 origin, Vec3 direction, float maxDistance,
                                                   Vec3* normal) const {
  if (!field) return std::nullopt;
  return field->Raycast(origin, direction, maxDistance, normal);
}

bool TerrainCollider::OverlapsSphere(Vec3 centre, float radius) const {
  if (!field || !field->Covers(centre.x, centre.z)) return false;
  // Compares the sphere's lowest point with the ground straight under its centre: touching counts,
  // and so does a sphere wholly below. A centre at 1.5 with radius 1 meets ground at 0.5.
  return centre.y - radius <= field->HeightAt(centre.x, centre.z);
}

// ---- the horizon ----

HorizonProfile MakeHorizon(const SkyScene& sky, int samples) {
  HorizonProfile p;
  p.far.resize(static_cast<size_t>(samples));
  p.near.resize(static_cast<size_t>(samples));
  const uint32_t seed = sky.seed * 7919u + static_cast<uint32_t>(sky.horizon) * 104729u;
  const float top = sky.horizonHeight;
  // A skyline: blocks of buildings of their own widths and heights, a few gaps between.
  const auto blocks = [&](uint32_t s, float low, float high, int minWidth, int maxWidth) {
    std::vector<float> out(static_cast<size_t>(samples), 0.0f);
    int at = 0, k = 0;
    while (at < samples) {
      const uint32_t h = Hash(s + static_cast<uint32_t>(k++) * 977u);
      const int width = minWidth + static_cast<int>(h % static_cast<uint32_t>(maxWidth - minWidth + 1));
      const float r = static_cast<float>((h >> 8) & 0xFFFF) / 65535.0f;
      const bool gap = ((h >> 24) & 7u) == 0u;
      // Squaring r favours low buildings: with low = 0.25, high = 1 and r = 0.5 the height is
      // 0.4375, and a gap is 0.1.
      const float height = gap ? low * 0.4f : low + (high - low) * r * r;
      for (int x = at; x < std::min(samples, at + width); ++x) out[static_cast<size_t>(x)] = height;
      at += width;
    }
    return out;
  };
  for (int x = 0; x < samples; ++x) {
    const float a = static_cast<float>(x) / static_cast<float>(samples);
    float f = 0.0f, n = 0.0f;
    switch (sky.horizon) {
      case HorizonKind::kDunes: {
        // Long low swells far off, rounded crests nearer.
        f = 0.35f + 0.45f * Octaves(seed, a, 9, 2);
        const float crest = Octaves(seed + 11u, a, 23, 2);
        n = 0.15f + 0.45f * crest * crest;
        break;
      }
      case HorizonKind::kHills:
        f = 0.3f + 0.55f * Octaves(seed, a, 7, 3);
        n = 0.12f + 0.35f * Octaves(seed + 5u, a, 17, 3);
        break;
      case HorizonKind::kMountains: {
        // Ridged: peaks where the noise folds over.
        const float ridge = 1.0f - std::abs(2.0f * Octaves(seed, a, 11, 4) - 1.0f);
        f = 0.2f + 0.8f * ridge * ridge;
        const float lower = 1.0f - std::abs(2.0f * Octaves(seed + 3u, a, 19, 3) - 1.0f);
        n = 0.1f + 0.35f * lower * lower;
        break;
      }
      case HorizonKind::kForest: {
        f = 0.3f + 0.4f * Octaves(seed, a, 8, 3);
        // Tree tops: a row of crowns of their own heights over the near slope.
        const float crowns = static_cast<float>(samples) / 3.0f;
        const float c = a * crowns;
        const float within = c - std::floor(c);
        const float tall = Lattice(seed + 17u, static_cast<int>(std::floor(c)), static_cast<int>(crowns));
        n = 0.15f + 0.2f * Octaves(seed + 9u, a, 13, 2) + 0.18f * tall * (1.0f - std::abs(2.0f * within - 1.0f));
        break;
      }
      case HorizonKind::kSkyline:
        break;  // below
    }
    p.far[static_cast<size_t>(x)] = f * top;
    p.near[static_cast<size_t>(x)] = n * top;
  }
  // Made after the loop because a building spans several samples; the zeros written there are
  // replaced.
  if (sky.horizon == HorizonKind::kSkyline) {
    const std::vector<float> far = blocks(seed, 0.25f * top, top, 2, 6);
    const std::vector<float> near = blocks(seed + 99u, 0.1f * top, 0.45f * top, 3, 9);
    for (int x = 0; x < samples; ++x) {
      // A faint roll of land under the towers, so a gap is not a flat line either.
      const float a = static_cast<float>(x) / static_cast<float>(samples);
      const float land = 0.08f * top * Octaves(seed + 1u, a, 6, 2);
      p.far[static_cast<size_t>(x)] = far[static_cast<size_t>(x)] + land;
      p.near[static_cast<size_t>(x)] = near[static_cast<size_t>(x)] + land * 0.5f;
    }
  }
  return p;
}

}  // namespace scopeline
