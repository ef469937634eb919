#include "platform/render/surface_textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace scopeline::render {
namespace {

using Rgb = std::array<float, 3>;

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
               seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

float Unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / 16777215.0f; }

int Wrap(int i, int period) { return ((i % period) + period) % period; }

// Smooth value noise over the tile, `periodU` x `periodV` lattice cells across it; the lattice
// wraps at the tile's edges, so the noise runs on across them.
float Value(float u, float v, int periodU, int periodV, uint32_t seed) {
  const float x = u * static_cast<float>(periodU), y = v * static_cast<float>(periodV);
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  fx = fx * fx * (3.0f - 2.0f * fx);
  fy = fy * fy * (3.0f - 2.0f * fy);
  const int x0 = Wrap(ix, periodU), x1 = Wrap(ix + 1, periodU);
  const int y0 = Wrap(iy, periodV), y1 = Wrap(iy + 1, periodV);
  const float a = Unit(Hash(x0, y0, seed)), b = Unit(Hash(x1, y0, seed));
  const float c = Unit(Hash(x0, y1, seed)), d = Unit(Hash(x1, y1, seed));
  return (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
}

float Value(float u, float v, int period, uint32_t seed) { return Value(u, v, period, period, seed); }

// Octaves of value noise, each twice as fine and half as strong: 0 to 1, mean near a half.
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * Value(u, v, period << o, seed + static_cast<uint32_t>(o) * 7919u);
    weight += amplitude;
    amplitude *= 0.5f;
  }
  return sum / weight;
}

// 1 on a line `halfWidth` (in tile units) either side of where `d` is 0, fading over a texel.
float Line(float d, float halfWidth, float texel) {
  return std::clamp((halfWidth + texel * 0.5f - std::abs(d)) / texel, 0.0f, 1.0f);
}

// How far `x` lies from the nearest multiple of 1 / `count`, in tile units.
float FromGrid(float x, int count) {
  const float n = x * static_cast<float>(count);
  return std::abs(n - std::round(n)) / static_cast<float>(count);
}

Rgb Grey(float m) { return {m, m, m}; }
Rgb Tint(float m, Rgb tint) { return {m * tint[0], m * tint[1], m * tint[2]}; }
Rgb Mix(const Rgb& a, const Rgb& b, float t) {
  return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// ---- the patterns: the multiplier at (u, v) of the tile, v up; `texel` is a texel's side ----

Rgb Sand(float u, float v, float texel) {
  const float warp = Fbm(u, v, 3, 3, 11);
  // Wind ripples across the grain, bent by the warp; twenty of them a tile.
  const float ripple = std::sin(kTau * (20.0f * v + 2.0f * warp + 0.6f * std::sin(kTau * u)));
  const float grain = Value(u, v, std::min(128, static_cast<int>(0.5f / texel)), 12);
  const float drift = Fbm(u, v, 4, 3, 13);
  return Grey(1.0f + 0.05f * ripple + 0.08f * (grain - 0.5f) + 0.16f * (drift - 0.5f));
}

Rgb Rock(float u, float v, float texel) {
  const float body = Fbm(u, v, 4, 5, 21);
  // Cracks where a ridged noise comes to its middle.
  const float crack = Line(Fbm(u, v, 3, 3, 22) - 0.5f, 0.006f, texel);
  const float strata = std::sin(kTau * (6.0f * v + 1.5f * body));
  const float lichen = std::clamp((Fbm(u, v, 6, 2, 23) - 0.62f) * 6.0f, 0.0f, 1.0f);
  Rgb c = Grey(1.0f + 0.55f * (body - 0.5f) + 0.05f * strata);
  c = Mix(c, Grey(0.55f), crack * 0.8f);
  return Mix(c, Tint(c[0], {1.02f, 1.04f, 0.9f}), lichen * 0.5f);
}

Rgb Concrete(float u, float v, float texel) {
  const float stain = Fbm(u, v, 3, 3, 31);
  const float speckle = Value(u, v, std::min(128, static_cast<int>(0.5f / texel)), 32);
  // Poured panels, two a tile each way, and a bolt hole at their corners.
  const float seam = std::max(Line(FromGrid(u, 2), 0.002f, texel), Line(FromGrid(v, 2), 0.002f, texel));
  Rgb c = Grey(1.0f + 0.2f * (stain - 0.5f) + 0.1f * (speckle - 0.5f));
  return Mix(c, Grey(0.72f), seam * 0.7f);
}

Rgb Brick(float u, float v, float texel) {
  // One storey a tile, one window in it, brick all round.
  constexpr int kRows = 36, kAcross = 12;
  const float rowF = v * kRows;
  const int row = static_cast<int>(std::floor(rowF));
  const float shift = row % 2 == 0 ? 0.0f : 0.5f;
  const float colF = u * kAcross + shift;
  const int col = Wrap(static_cast<int>(std::floor(colF)), kAcross);
  const float fromRow = std::abs(rowF - std::round(rowF)) / kRows;
  const float fromCol = std::abs(colF - std::round(colF)) / kAcross;
  const float mortar = std::max(Line(fromRow, 0.0025f, texel), Line(fromCol, 0.0025f, texel));
  const float tone = Unit(Hash(col, Wrap(row, kRows), 41));
  const float dirt = Fbm(u, v, 4, 3, 42);
  Rgb c = Tint(1.0f + 0.22f * (tone - 0.5f) + 0.14f * (dirt - 0.5f), {1.02f, 0.99f, 0.97f});
  c = Mix(c, Grey(1.3f), mortar);
  const auto inside = [texel](float x, float lo, float hi) {
    return std::clamp((x - lo) / texel + 0.5f, 0.0f, 1.0f) * std::clamp((hi - x) / texel + 0.5f, 0.0f, 1.0f);
  };
  // The window: a pale frame and sill round dark glass that catches the sky toward its top.
  const float frame = inside(u, 0.31f, 0.69f) * inside(v, 0.27f, 0.80f);
  const float glass = inside(u, 0.34f, 0.66f) * inside(v, 0.31f, 0.77f);
  const float bar = Line(u - 0.5f, 0.006f, texel) * glass;
  c = Mix(c, Grey(1.45f), frame);
  const Rgb pane = Tint(0.28f + 0.14f * (v - 0.31f) / 0.46f, {0.85f, 0.95f, 1.2f});
  c = Mix(c, pane, glass * (1.0f - bar));
  return c;
}

Rgb Metal(float u, float v, float texel) {
  // Brushed along the panel, panels a half-tile wide, rivets down their seams.
  const float brush = Value(u, v, 4, std::min(256, static_cast<int>(0.5f / texel)), 51);
  const float grime = Fbm(u, v, 3, 4, 52);
  const float seamX = FromGrid(u, 2);
  const float seam = Line(seamX, 0.003f, texel);
  const float rivetV = FromGrid(v, 16);
  const float rivet = std::clamp(1.0f - std::hypot(std::abs(seamX) - 0.02f, rivetV) / std::max(0.008f, texel), 0.0f, 1.0f);
  // Corrugated: sixteen ribs a tile, lit and shaded in turn.
  const float ribs = std::sin(kTau * 16.0f * u);
  Rgb c = Grey(1.0f + 0.08f * (brush - 0.5f) + 0.22f * (grime - 0.5f) + 0.1f * ribs);
  c = Mix(c, Grey(0.6f), seam * 0.8f);
  return Mix(c, Grey(1.35f), rivet * 0.8f);
}

Rgb Wood(float u, float v, float texel) {
  // Boards laid along u, six a tile, each of its own tone, their grain running with them.
  constexpr int kBoards = 6;
  const float boardF = v * kBoards;
  const int board = Wrap(static_cast<int>(std::floor(boardF)), kBoards);
  const float gap = Line(FromGrid(v, kBoards), 0.003f, texel);
  const float tone = Unit(Hash(board, 0, 61));
  const float grain = std::sin(kTau * (boardF * 5.0f + 3.0f * Fbm(u, v, 2, 3, 62 + static_cast<uint32_t>(board))));
  const float knots = std::clamp((Value(u, v, 8, 12, 63) - 0.8f) * 6.0f, 0.0f, 1.0f);
  Rgb c = Tint(1.0f + 0.25f * (tone - 0.5f) + 0.08f * grain, {1.03f, 1.0f, 0.95f});
  c = Mix(c, Grey(0.7f), knots);
  return Mix(c, Grey(0.45f), gap);
}

Rgb Snow(float u, float v, float) {
  const float drift = Fbm(u, v, 3, 4, 71);
  // Hollows blue a little, crests catch the light.
  const float d = drift - 0.5f;
  return d < 0.0f ? Tint(1.0f + 0.12f * d, {0.98f, 0.99f, 1.03f}) : Grey(1.0f + 0.08f * d);
}

Rgb Grass(float u, float v, float texel) {
  const float patch = Fbm(u, v, 4, 3, 81);
  const int fine = std::min(128, static_cast<int>(0.5f / texel));
  const float blades = Value(u, v, fine, std::max(4, fine / 4), 82);
  const float dry = std::clamp((Fbm(u, v, 3, 2, 83) - 0.55f) * 4.0f, 0.0f, 1.0f);
  Rgb c = Grey(1.0f + 0.3f * (patch - 0.5f) + 0.22f * (blades - 0.5f));
  return Mix(c, Tint(c[0] * 1.08f, {1.15f, 1.02f, 0.75f}), dry * 0.6f);
}

Rgb Canvas(float u, float v, float texel) {
  // A weave of threads, fine enough to read as cloth, and the folds it hangs in.
  const auto threads = static_cast<float>(std::min(48, static_cast<int>(0.25f / texel)));
  const float weave = std::sin(kTau * u * threads) * std::sin(kTau * v * threads);
  const float folds = std::sin(kTau * (2.0f * u + 0.8f * Fbm(u, v, 2, 2, 91)));
  const float wear = Fbm(u, v, 4, 3, 92);
  return Grey(1.0f + 0.05f * weave + 0.08f * folds + 0.14f * (wear - 0.5f));
}

Rgb Camouflage(float u, float v, float texel) {
  // Four tones in blotches with crisp edges: the chapter's colour in the middle of them.
  const float a = Fbm(u, v, 3, 3, 101), b = Fbm(u, v, 3, 3, 102);
  const auto cut = [texel](float x, float at) { return std::clamp((x - at) / (texel * 4.0f) + 0.5f, 0.0f, 1.0f); };
  Rgb c = Grey(1.0f);
  c = Mix(c, Tint(0.78f, {1.1f, 0.95f, 0.82f}), cut(b, 0.56f));
  c = Mix(c, Tint(0.6f, {0.95f, 1.03f, 0.95f}), cut(a, 0.57f));
  c = Mix(c, Tint(1.22f, {1.02f, 1.0f, 0.95f}), cut(0.40f, a) * cut(0.42f, b));
  return c;
}

Rgb Foliage(float u, float v, float texel) {
  // Clumps of leaves with dark gaps between them and their tops lit.
  const float clump = Fbm(u, v, 5, 4, 111);
  const float leaf = Value(u, v, std::min(64, static_cast<int>(0.3f / texel)), 112);
  const float gap = std::clamp((0.42f - clump) * 8.0f, 0.0f, 1.0f);
  Rgb c = Tint(1.0f + 0.35f * (clump - 0.5f) + 0.2f * (leaf - 0.5f), {0.98f, 1.03f, 0.96f});
  return Mix(c, Tint(0.5f, {0.9f, 1.0f, 1.0f}), gap * 0.8f);
}

Rgb Asphalt(float u, float v, float texel) {
  const float grit = Value(u, v, std::min(128, static_cast<int>(0.5f / texel)), 121);
  const float patch = Fbm(u, v, 2, 3, 122);
  // Cracks only here and there, and faint: a repeat's loops of them would read from afar.
  const float cracked = std::clamp((Fbm(u, v, 2, 2, 125) - 0.6f) * 5.0f, 0.0f, 1.0f);
  const float crack = Line(Fbm(u, v, 2, 4, 123) - 0.5f, 0.002f, texel) * cracked;
  const float tar = std::clamp((Fbm(u, v, 4, 2, 124) - 0.66f) * 6.0f, 0.0f, 1.0f);
  Rgb c = Grey(1.0f + 0.18f * (grit - 0.5f) + 0.12f * (patch - 0.5f));
  c = Mix(c, Grey(0.85f), tar * 0.5f);
  return Mix(c, Grey(0.7f), crack * 0.6f);
}

Rgb Pattern(Surface s, float u, float v, float texel) {
  switch (s) {
    case Surface::kPlain: break;
    case Surface::kSand: return Sand(u, v, texel);
    case Surface::kRock: return Rock(u, v, texel);
    case Surface::kConcrete: return Concrete(u, v, texel);
    case Surface::kBrick: return Brick(u, v, texel);
    case Surface::kMetal: return Metal(u, v, texel);
    case Surface::kWood: return Wood(u, v, texel);
    case Surface::kSnow: return Snow(u, v, texel);
    case Surface::kGrass: return Grass(u, v, texel);
    case Surface::kCanvas: return Canvas(u, v, texel);
    case Surface::kCamouflage: return Camouflage(u, v, texel);
    case Surface::kFoliage: return Foliage(u, v, texel);
    case Surface::kAsphalt: return Asphalt(u, v, texel);
  }
  return Grey(1.0f);
}

uint8_t Byte(float multiplier) {
  return static_cast<uint8_t>(std::clamp(std::lround(multiplier * 128.0f), 0l, 255l));
}

// How much of its detail a level keeps, by the metres one of its texels spans: the fine levels
// all of it, the far ones less, so that a wall or a field hundreds of metres off reads calm.
float DetailKept(float texelMetres) { return std::clamp(0.08f / texelMetres, 0.35f, 1.0f); }

}  // namespace

int SurfaceTextureSide(int size) {
  int side = 4;
  while (side * 2 <= size) side *= 2;
  return side;
}

float SurfaceTileMetres(Surface surface) {
  switch (surface) {
    case Surface::kPlain: return 4.0f;
    case Surface::kSand: return 4.0f;
    case Surface::kRock: return 6.0f;
    case Surface::kConcrete: return 4.0f;
    case Surface::kBrick: return 3.2f;
    case Surface::kMetal: return 2.0f;
    case Surface::kWood: return 1.2f;
    case Surface::kSnow: return 8.0f;
    case Surface::kGrass: return 3.0f;
    case Surface::kCanvas: return 1.5f;
    case Surface::kCamouflage: return 0.9f;
    case Surface::kFoliage: return 3.0f;
    case Surface::kAsphalt: return 8.0f;
  }
  return 4.0f;
}

size_t SurfaceTextureBytes(int size) {
  size_t bytes = 0;
  for (int side = SurfaceTextureSide(size); side >= 1; side /= 2)
    bytes += static_cast<size_t>(side) * side * 4;
  return bytes * kSurfaceKinds;
}

SurfaceTexture MakeSurfaceTexture(Surface surface, int size) {
  SurfaceTexture t;
  t.size = SurfaceTextureSide(size);
  const int n = t.size;
  const float texel = 1.0f / static_cast<float>(n);
  std::vector<Rgb> field(static_cast<size_t>(n) * n);
  Rgb sum{0.0f, 0.0f, 0.0f};
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const Rgb c = Pattern(surface, (static_cast<float>(x) + 0.5f) * texel,
                            (static_cast<float>(y) + 0.5f) * texel, texel);
      field[static_cast<size_t>(y) * n + x] = c;
      for (int k = 0; k < 3; ++k) sum[k] += c[k];
    }
  }
  // The palette is the mean: each channel is scaled so that the picture averages to 1.
  for (Rgb& c : field) {
    for (int k = 0; k < 3; ++k) c[k] *= static_cast<float>(n * n) / std::max(sum[k], 1e-6f);
  }
  const float tile = SurfaceTileMetres(surface);
  for (int side = n;; side /= 2) {
    const float kept = DetailKept(tile / static_cast<float>(side));
    std::vector<uint8_t>& level = t.levels.emplace_back(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < field.size(); ++i) {
      for (int k = 0; k < 3; ++k) level[i * 4 + k] = Byte(1.0f + (field[i][k] - 1.0f) * kept);
      level[i * 4 + 3] = 255;
    }
    if (side == 1) break;
    // The next level: each texel the mean of the four under it. The sides are powers of two,
    // so the level still tiles.
    const int half = side / 2;
    std::vector<Rgb> next(static_cast<size_t>(half) * half);
    for (int y = 0; y < half; ++y) {
      for (int x = 0; x < half; ++x) {
        Rgb c{0.0f, 0.0f, 0.0f};
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            for (int k = 0; k < 3; ++k) c[k] += 0.25f * field[static_cast<size_t>(2 * y + dy) * side + 2 * x + dx][k];
        next[static_cast<size_t>(y) * half + x] = c;
      }
    }
    field = std::move(next);
  }
  return t;
}

}  // namespace scopeline::render
