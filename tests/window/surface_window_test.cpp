// The world's surfaces as the window draws them, one mission of each chapter, unzoomed and
// through the scope: a building's face is not one flat colour (its pixels vary, and the same face
// drawn plain does not), the five places' pictures differ in their colours, and the surfaces'
// textures stay within their share of the texture budget at every quality.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/engine/graphics_quality.h"
#include "platform/engine/world.h"
#include "platform/kit/fps_player.h"
#include "platform/render/surface_textures.h"
#include "window_front.h"
#include "window_session.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
// The whole game's textures on the GPU, pictures included.
constexpr size_t kTextureBudget = size_t{128} << 20;
// A face whose texture shows: the mean step in brightness from a pixel to the next along its
// row and its column, together, in levels of 255.
constexpr double kLeastSpread = 0.8;
// The same face drawn plain steps only where its light and fog round to the next level.
constexpr double kPlainSpread = 0.3;
// How far apart two chapters' pictures are at least: half the pixels moved to other colours.
constexpr double kLeastHistogramApart = 0.5;

double Luma(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

struct Spread {
  int pixels = 0;
  double spread = 0.0;  // the mean steps in brightness from a pixel to the next across and down
};

class SurfaceWindow : public test::WindowTest<::testing::Test, kWidth, kHeight> {
 protected:
  // The mission's textured buildings and cover walls, the player's own tower, vehicle and
  // crates left out.
  std::vector<MeshRenderer*> Walls(int mission) {
    std::vector<MeshRenderer*> found;
    GameObject* m = engine().Find("Mission" + std::to_string(mission));
    GameObject* world = m ? m->FindChild("World") : nullptr;
    if (!world) return found;
    for (GameObject* holder : {world, m}) {
      for (const auto& c : holder->children()) {
        auto* look = c->GetComponent<MeshRenderer>();
        if (look && look->material.surface != Surface::kPlain && c->name != "PlayerTower" &&
            c->name != "Vehicle" && c->name != "Crate")
          found.push_back(look);
      }
    }
    return found;
  }
  // How much the pixels of `look`'s face turned to the eye vary: over a square about the middle
  // of where it is drawn (the pixels where it and the picture without it differ), on pixels lit
  // as the middle one is (another face is lit otherwise).
  Spread FaceSpread(MeshRenderer& look, const std::vector<uint8_t>& with) {
    int w = 0, h = 0;
    look.gameObject().SetActive(false);
    const std::vector<uint8_t> without = window->DrawAndRead(engine(), w, h);
    look.gameObject().SetActive(true);
    const auto at = [w](int x, int y) { return (static_cast<size_t>(y) * w + x) * 4; };
    std::vector<char> mask(static_cast<size_t>(w) * h, 0);
    double cx = 0, cy = 0;
    int n = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t i = at(x, y);
        if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                std::abs(with[i + 2] - without[i + 2]) > 6) {
          mask[static_cast<size_t>(y) * w + x] = 1;
          cx += x, cy += y, ++n;
        }
      }
    }
    Spread s;
    if (n < 400) return s;
    cx /= n, cy /= n;
    // The face turned most to the eye holds the middle; a square of a third of the mask's
    // area about it, cut to the mask, and to pixels as bright as the middle's face within a
    // band (another face is lit otherwise).
    const int half = static_cast<int>(std::sqrt(n / 3.0) / 2.0);
    const double middle = Luma(&with[at(static_cast<int>(cx), static_cast<int>(cy))]);
    // The step from each pixel to the next along its row and its column: a face's light and
    // fog change smoothly across it, so only its texture makes neighbours differ.
    double steps = 0;
    for (int y = static_cast<int>(cy) - half; y < static_cast<int>(cy) + half; ++y) {
      for (int x = static_cast<int>(cx) - half; x < static_cast<int>(cx) + half; ++x) {
        if (x < 1 || y < 1 || x >= w - 2 || y >= h - 2) continue;
        const size_t i = static_cast<size_t>(y) * w + x;
        if (!mask[i] || !mask[i + 1] || !mask[i + static_cast<size_t>(w)]) continue;
        const double l = Luma(&with[at(x, y)]), r = Luma(&with[at(x + 1, y)]), d = Luma(&with[at(x, y + 1)]);
        if (std::abs(l - middle) > 60.0 || std::abs(r - middle) > 60.0 || std::abs(d - middle) > 60.0) continue;
        steps += std::abs(l - r) + std::abs(l - d), ++s.pixels;
      }
    }
    if (s.pixels > 0) s.spread = steps / s.pixels;
    return s;
  }
};

// A picture's colours, 8 levels to a channel.
std::array<double, 512> Histogram(const std::vector<uint8_t>& rgba) {
  std::array<double, 512> bins{};
  const double share = 4.0 / static_cast<double>(rgba.size());
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    bins[static_cast<size_t>((rgba[i] >> 5) * 64 + (rgba[i + 1] >> 5) * 8 + (rgba[i + 2] >> 5))] += share;
  return bins;
}

TEST_F(SurfaceWindow, ABuildingsFaceIsNotOneFlatColourAndTheFivePlacesDiffer) {
  std::vector<std::array<double, 512>> pictures;
  for (int chapter = 1; chapter <= 5; ++chapter) {
    const int mission = chapter * 8 - 7;
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    StartMission(mission);
    Run("run 1\nhide pnGamePlay\nhide ControlCanvas\n");
    // The nearest wall or building whose face is well in view from the tower.
    MeshRenderer* building = nullptr;
    float nearest = 1e9f;
    const Vec3 eye = FpsPlayer::instance->cameraObject->transform.position();
    for (MeshRenderer* b : Walls(mission)) {
      const float away = glm::length(b->gameObject().transform.position() - eye);
      if (away >= nearest) continue;
      Face(b->gameObject().transform.position());
      Step();
      int w = 0, h = 0;
      if (FaceSpread(*b, window->DrawAndRead(engine(), w, h)).pixels >= 400) nearest = away, building = b;
    }
    ASSERT_NE(building, nullptr) << "no textured wall in view in mission " << mission;
    for (const bool scoped : {false, true}) {
      if (scoped) Run("zoom on\nstep 2\nhide pnGamePlay\nhide ControlCanvas\n");
      Face(building->gameObject().transform.position());
      Step();
      const std::string name = "surfaces_chapter" + std::to_string(chapter) + (scoped ? "_scoped" : "");
      Keep(name + ".png");
      GameObject* scope = engine().Find("ZoomScope");
      if (scope) scope->SetActive(false);
      int w = 0, h = 0;
      const std::vector<uint8_t> with = window->DrawAndRead(engine(), w, h);
      ASSERT_EQ(w, kWidth);
      if (!scoped) pictures.push_back(Histogram(with));
      const Spread textured = FaceSpread(*building, with);
      const Surface surface = building->material.surface;
      building->material.surface = Surface::kPlain;
      const std::vector<uint8_t> plainPicture = window->DrawAndRead(engine(), w, h);
      const Spread plain = FaceSpread(*building, plainPicture);
      building->material.surface = surface;
      if (scope) scope->SetActive(true);
      std::cout << name << ": " << building->gameObject().name << " (" << NameOf(surface) << "), "
                << textured.pixels << " face pixels, mean step " << textured.spread
                << "; drawn plain " << plain.spread << "\n";
      ASSERT_GT(textured.pixels, 200) << "the building's face is hardly in view";
      EXPECT_GE(textured.spread, kLeastSpread) << name << ": the face is one flat colour";
      EXPECT_LE(plain.spread, kPlainSpread) << name << ": the measure sees variation a plain face has";
    }
  }
  for (size_t a = 0; a < pictures.size(); ++a) {
    for (size_t b = a + 1; b < pictures.size(); ++b) {
      double apart = 0.0;
      for (size_t i = 0; i < pictures[a].size(); ++i) apart += std::abs(pictures[a][i] - pictures[b][i]);
      std::cout << "chapters " << a + 1 << " and " << b + 1 << ": histograms " << apart << " apart\n";
      EXPECT_GE(apart, kLeastHistogramApart) << "chapters " << a + 1 << " and " << b + 1 << " look alike";
    }
  }
}

// The textures held on the GPU in a mission at each quality: the surfaces at the quality's size
// with all their levels, and the whole within the budget.
TEST_F(SurfaceWindow, TexturesStayWithinTheBudgetAtEveryQuality) {
  StartMission(1);
  for (const GraphicsQuality q : {GraphicsQuality::kLow, GraphicsQuality::kMedium, GraphicsQuality::kHigh}) {
    engine().SetGraphicsQuality(q);
    Step(2);
    const size_t bytes = window->renderer().textureBytes();
    const size_t surfaces = render::SurfaceTextureBytes(PartsOf(q).textureSize);
    std::cout << "quality " << static_cast<int>(q) << ": textures " << bytes << " bytes, of them the surfaces "
              << surfaces << "\n";
    EXPECT_GE(bytes, surfaces) << "the surfaces are not counted";
    EXPECT_LE(bytes, kTextureBudget);
  }
  // Rebuilt with the rest after a lost context, and counted again.
  std::string error;
  ASSERT_TRUE(window->window().ReplaceContext(error)) << error;
  window->Apply(window->Pump(engine()), engine(), nullptr);
  ASSERT_FALSE(window->renderer().contextLost());
  Step(2);
  EXPECT_GE(window->renderer().textureBytes(), render::SurfaceTextureBytes(PartsOf(GraphicsQuality::kHigh).textureSize));
}

}  // namespace
}  // namespace scopeline
