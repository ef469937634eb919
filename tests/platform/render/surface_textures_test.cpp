// The surfaces' generated textures: each tiles without a seam, carries every mip level down to
// one texel, keeps the palette's colour as its mean, and differs from every other surface.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/render/surface_textures.h"

namespace scopeline::render {
namespace {

const uint8_t* At(const std::vector<uint8_t>& level, int side, int x, int y) {
  return &level[(static_cast<size_t>(y) * side + x) * 4];
}

int Distance(const uint8_t* a, const uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

std::string Named(Surface s) { return std::string(NameOf(s)); }

class EverySurface : public ::testing::TestWithParam<int> {};

TEST_P(EverySurface, TilesWithoutASeamAtEverySize) {
  for (int size : {64, 128, 256}) {
    const Surface s = static_cast<Surface>(GetParam());
    const SurfaceTexture t = MakeSurfaceTexture(s, size);
    ASSERT_EQ(t.size, size);
    const std::vector<uint8_t>& l = t.levels[0];
    // Across the wrap, from the last column to the first (and the last row to the first), the
    // texture steps no more than it steps anywhere inside it between one column (or row) and
    // the next: a seam is a step the pattern itself never makes.
    const auto step = [&](int a, int b, bool columns) {
      double sum = 0.0;
      for (int i = 0; i < size; ++i)
        sum += columns ? Distance(At(l, size, a, i), At(l, size, b, i)) : Distance(At(l, size, i, a), At(l, size, i, b));
      return sum / size;
    };
    for (const bool columns : {true, false}) {
      double inside = 0.0;
      for (int i = 0; i + 1 < size; ++i) inside = std::max(inside, step(i, i + 1, columns));
      EXPECT_LE(step(size - 1, 0, columns), inside * 1.1 + 0.5)
          << Named(s) << " at " << size << ": a seam where its " << (columns ? "columns" : "rows") << " wrap";
    }
  }
}

TEST_P(EverySurface, HasEveryMipLevelDownToOneTexel) {
  const Surface s = static_cast<Surface>(GetParam());
  const SurfaceTexture t = MakeSurfaceTexture(s, 128);
  ASSERT_EQ(t.levels.size(), 8u) << Named(s);
  size_t bytes = 0;
  for (size_t i = 0; i < t.levels.size(); ++i) {
    const size_t side = static_cast<size_t>(128 >> i);
    EXPECT_EQ(t.levels[i].size(), side * side * 4) << Named(s) << " level " << i;
    bytes += t.levels[i].size();
  }
  EXPECT_EQ(bytes * kSurfaceKinds, SurfaceTextureBytes(128));
  // The last level is the mean: the palette's colour itself.
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(t.levels.back()[static_cast<size_t>(k)], 128, 3) << Named(s) << " channel " << k;
  EXPECT_EQ(t.levels.back()[3], 255);
}

TEST_P(EverySurface, KeepsThePaletteAsItsMeanAndIsTheSameEachRun) {
  const Surface s = static_cast<Surface>(GetParam());
  const SurfaceTexture t = MakeSurfaceTexture(s, 64);
  double mean[3] = {0, 0, 0};
  const size_t texels = t.levels[0].size() / 4;
  for (size_t i = 0; i < texels; ++i)
    for (int k = 0; k < 3; ++k) mean[k] += t.levels[0][i * 4 + static_cast<size_t>(k)] / static_cast<double>(texels);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(mean[k], 128.0, 3.0) << Named(s) << " channel " << k;
  EXPECT_EQ(t.levels, MakeSurfaceTexture(s, 64).levels) << Named(s);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, EverySurface, ::testing::Range(0, static_cast<int>(kSurfaceKinds)),
                         [](const auto& param) { return Named(static_cast<Surface>(param.param)); });

TEST(SurfaceTextures, EverySurfaceIsItsOwnAndOnlyPlainIsFlat) {
  std::vector<SurfaceTexture> all;
  for (size_t i = 0; i < kSurfaceKinds; ++i) all.push_back(MakeSurfaceTexture(static_cast<Surface>(i), 128));
  for (size_t i = 0; i < kSurfaceKinds; ++i) {
    const std::vector<uint8_t>& l = all[i].levels[0];
    double spread = 0.0;
    for (size_t p = 0; p < l.size(); p += 4) spread += std::abs(l[p] - 128) / static_cast<double>(l.size() / 4);
    if (static_cast<Surface>(i) == Surface::kPlain) {
      EXPECT_EQ(spread, 0.0) << "plain is its colour alone";
      continue;
    }
    // Snow, the calmest, strays some two levels from its mean on the average texel.
    EXPECT_GT(spread, 1.5) << Named(static_cast<Surface>(i)) << " is nearly flat";
    for (size_t j = i + 1; j < kSurfaceKinds; ++j) {
      const std::vector<uint8_t>& m = all[j].levels[0];
      double apart = 0.0;
      for (size_t p = 0; p < l.size(); p += 4) apart += Distance(&l[p], &m[p]) / static_cast<double>(l.size() / 4);
      EXPECT_GT(apart, 6.0) << Named(static_cast<Surface>(i)) << " and " << Named(static_cast<Surface>(j));
    }
  }
}

TEST(SurfaceTextures, BrickHasWindowsOfDarkGlass) {
  const SurfaceTexture t = MakeSurfaceTexture(Surface::kBrick, 256);
  size_t dark = 0;
  for (size_t p = 0; p < t.levels[0].size(); p += 4) dark += t.levels[0][p] < 64 ? 1 : 0;
  const double share = static_cast<double>(dark) / static_cast<double>(t.levels[0].size() / 4);
  // One window a storey: the glass is a sixth or so of the tile.
  EXPECT_GT(share, 0.08);
  EXPECT_LT(share, 0.3);
}

TEST(SurfaceTextures, SizesAreRoundedToAPowerOfTwoAndStayInTheirBudget) {
  EXPECT_EQ(SurfaceTextureSide(256), 256);
  EXPECT_EQ(SurfaceTextureSide(200), 128);
  EXPECT_EQ(SurfaceTextureSide(1), 4);
  EXPECT_EQ(MakeSurfaceTexture(Surface::kSand, 100).size, 64);
  // Every surface at the largest size the quality asks for, all levels: within 8 MB of the
  // game's 128 MB for textures.
  EXPECT_LE(SurfaceTextureBytes(256), 8u << 20);
}

}  // namespace
}  // namespace scopeline::render
