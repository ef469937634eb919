// The sun's shadows as a player sees them through the scope, in one mission of each chapter: a
// soldier standing in the sun has a darker patch on the ground beside its feet, on the side
// away from the sun, than the ground a little further off. The same view is drawn three ways:
// at high quality, and at low (no shadow map) with and without the soldier, which tells the
// soldier's own pixels from the ground's and the ground in the sun from the ground in another
// thing's shadow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/engine/graphics_quality.h"
#include "platform/engine/physics.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/render/world_view.h"
#include "window_front.h"
#include "window_session.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
// The patch beside the feet is at most this share as bright as the ground further off. Not much
// less: a far soldier's ground is lightened by the haze, and a dusk sun's thin shadow is half
// hidden in the textured ground (mission 25's soldier at 77 m darkens its patch by 9%).
constexpr double kShadowedAtMost = 0.92;
// Ground counts as in the sun, and as the same ground, within this share of brightness.
constexpr double kSameGround = 0.08;
// A soldier in the sun shades no more than this share of its own brightness.
constexpr double kSelfShade = 0.06;
// Fewer pixels than this, a patch (or the soldier) is hidden and not measured.
constexpr int kLeastPatch = 12, kLeastSoldier = 60;

double Luminance(const uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

struct Frame {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

class ShadowWindow : public test::WindowTest<::testing::TestWithParam<int>, kWidth, kHeight> {
 protected:
  Frame Draw(GraphicsQuality quality) {
    engine().SetGraphicsQuality(quality);
    Frame f;
    f.rgba = window->DrawAndRead(engine(), f.w, f.h);
    return f;
  }
};

// The brightness in `frame` of the ground pixels `pixels` where the soldier is not (as `body`
// marks it): the mean of all, and of the darkest quarter (the patch a shadow darkens), with
// the same pixels' mean in `control`.
struct Patch {
  double mean = 0.0, darkest = 0.0, darkestInControl = 0.0;
  int pixels = 0;
};
Patch Measure(const Frame& frame, const Frame& control, const std::vector<std::pair<int, int>>& pixels,
              const std::vector<char>& body) {
  Patch p;
  std::vector<std::pair<double, double>> seen;  // brightness here and in the control
  for (const auto& [x, y] : pixels) {
    if (body[static_cast<size_t>(y) * frame.w + x]) continue;
    seen.emplace_back(Luminance(frame.At(x, y)), Luminance(control.At(x, y)));
  }
  p.pixels = static_cast<int>(seen.size());
  if (seen.empty()) return p;
  std::sort(seen.begin(), seen.end());
  const size_t quarter = std::max<size_t>(1, seen.size() / 4);
  for (size_t i = 0; i < seen.size(); ++i) {
    p.mean += seen[i].first / static_cast<double>(seen.size());
    if (i < quarter) {
      p.darkest += seen[i].first / static_cast<double>(quarter);
      p.darkestInControl += seen[i].second / static_cast<double>(quarter);
    }
  }
  return p;
}

TEST_P(ShadowWindow, ASoldierInTheSunHasItsShadowBesideItsFeet) {
  const int mission = GetParam();
  StartMission(mission);
  Run("run 6\nzoom on\nstep 2\nhide pnGamePlay\nhide ControlCanvas\n");
  int measured = 0;
  for (GameObject* soldier : Soldiers(mission)) {
    GameObject* look = soldier->FindChild("Model");
    ASSERT_NE(look, nullptr) << soldier->Path();
    FpsPlayer::instance->hitPoints = FpsPlayer::instance->fullHealth;
    const Vec3 feet = soldier->transform.position();
    Face(feet + Vec3(0.0f, 0.6f, 0.0f));
    Step();
    GameObject* scope = engine().Find("ZoomScope");
    if (scope) scope->SetActive(false);
    const Frame high = Draw(GraphicsQuality::kHigh);
    const int highShadowCalls = window->renderer().shadowDrawCalls();
    const int highCalls = window->renderer().drawCalls();
    const Frame low = Draw(GraphicsQuality::kLow);
    // No shadow map at low quality: not one draw call for it.
    EXPECT_EQ(window->renderer().shadowDrawCalls(), 0);
    EXPECT_GT(highShadowCalls, 0);
    EXPECT_EQ(window->renderer().drawCalls(), highCalls - highShadowCalls);
    look->SetActive(false);
    const Frame bare = Draw(GraphicsQuality::kLow);
    look->SetActive(true);
    engine().SetGraphicsQuality(GraphicsQuality::kHigh);
    if (scope) scope->SetActive(true);

    // The soldier's pixels, and one around them.
    std::vector<char> body(static_cast<size_t>(kWidth) * kHeight, 0);
    int bodyPixels = 0;
    for (int y = 1; y < kHeight - 1; ++y) {
      for (int x = 1; x < kWidth - 1; ++x) {
        const uint8_t *a = low.At(x, y), *b = bare.At(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 12) continue;
        ++bodyPixels;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) body[static_cast<size_t>(y + dy) * kWidth + x + dx] = 1;
        }
      }
    }
    if (bodyPixels < kLeastSoldier) continue;  // behind cover from here
    // In the sun: the soldier itself is lit as it is with no shadows at all (but for what its own
    // arms and pack shade of it).
    double bodyHigh = 0.0, bodyLow = 0.0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t *a = low.At(x, y), *b = bare.At(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 12) continue;
        bodyHigh += Luminance(high.At(x, y));
        bodyLow += Luminance(low.At(x, y));
      }
    }
    const bool soldierInSun = bodyHigh >= (1.0 - kSelfShade) * bodyLow;

    // Where points on the ground land on the screen, as the frame's own view places them.
    const std::optional<render::WorldFrame> world =
        render::CollectWorld(engine(), static_cast<float>(kWidth) / kHeight);
    ASSERT_TRUE(world.has_value());
    const glm::mat4 toClip = world->camera.projection * world->camera.view;
    const auto ground = [&](float x, float z) {
      for (const render::TerrainDraw& t : world->terrains) {
        if (t.field && t.field->Covers(x, z)) {
          const float h = t.field->HeightAt(x, z);
          if (std::abs(h - feet.y) < 0.5f) return h;
        }
      }
      return feet.y;
    };
    const Vec3 sun = glm::normalize(world->air.sunDirection);
    const Vec3 away = glm::normalize(Vec3(sun.x, 0.0f, sun.z));
    const Vec3 side(-away.z, 0.0f, away.x);
    const auto pixelsOf = [&](Vec3 centre, Vec3 along, float from, float to, float wide) {
      std::vector<std::pair<int, int>> found;
      for (float s = from; s <= to + 1e-3f; s += 0.04f) {
        for (float across = -wide; across <= wide + 1e-3f; across += 0.04f) {
          Vec3 p = centre + along * s + Vec3(-along.z, 0.0f, along.x) * across;
          p.y = ground(p.x, p.z) + 0.02f;
          const glm::vec4 c = toClip * glm::vec4(p, 1.0f);
          if (c.w <= 0.0f) continue;
          // Only ground the eye sees: not the top of a crate in front of it.
          const Vec3 eye = world->camera.eye;
          if (engine().physics().Raycast(eye, p - eye, glm::distance(p, eye) - 0.15f)) continue;
          const int x = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * kWidth);
          const int y = static_cast<int>((0.5f - c.y / c.w * 0.5f) * kHeight);  // rows from the top
          if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
          if (std::find(found.begin(), found.end(), std::pair{x, y}) == found.end()) found.emplace_back(x, y);
        }
      }
      return found;
    };
    // Beside the feet, away from the sun; and the ground a few metres to either side.
    const auto beside = pixelsOf(feet, away, 0.1f, 1.2f, 0.3f);
    std::vector<std::pair<int, int>> further = pixelsOf(feet + side * 3.0f, away, 0.0f, 1.2f, 0.3f);
    const auto other = pixelsOf(feet - side * 3.0f, away, 0.0f, 1.2f, 0.3f);
    further.insert(further.end(), other.begin(), other.end());
    const Patch near = Measure(high, low, beside, body), off = Measure(high, low, further, body);
    const Patch offBare = Measure(low, low, further, body);
    std::ostringstream seen;
    seen << "mission " << mission << ", " << soldier->name << " at "
         << static_cast<int>(glm::distance(feet, world->camera.eye)) << " m: beside the feet " << near.darkest
         << " (" << near.pixels << " pixels; " << near.darkestInControl
         << " without shadows), further off " << off.mean << " (" << off.pixels << " pixels; "
         << offBare.mean << " without shadows); the soldier " << bodyHigh / bodyPixels << " ("
         << bodyLow / bodyPixels << " without shadows)";
    std::cout << seen.str() << "\n";
    if (near.pixels < kLeastPatch || off.pixels < kLeastPatch) continue;
    // In the sun: the ground further off is lit as it is with no shadows at all, and beside the
    // feet it is the same ground.
    if (!soldierInSun || std::abs(off.mean - offBare.mean) > kSameGround * offBare.mean) continue;
    if (std::abs(near.darkestInControl - offBare.mean) > kSameGround * offBare.mean) continue;
    ++measured;
    EXPECT_LE(near.darkest, kShadowedAtMost * off.mean) << seen.str();
    if (measured == 1 && ShotsFolder()) {
      if (scope) scope->SetActive(false);
      Keep("shadow_" + std::to_string(mission) + ".png");
      if (scope) scope->SetActive(true);
    }
  }
  EXPECT_GT(measured, 0) << "no soldier of mission " << mission << " stood in the sun in plain view";
  // For looking at: the same place unzoomed.
  if (ShotsFolder() && !Soldiers(mission).empty()) {
    const Vec3 feet = Soldiers(mission).front()->transform.position();
    Run("zoom off\nstep 2\n");
    Face(feet + Vec3(0.0f, 0.6f, 0.0f));
    Keep("shadow_" + std::to_string(mission) + "_near.png");
  }
}

INSTANTIATE_TEST_SUITE_P(Chapters, ShadowWindow, ::testing::Values(1, 9, 17, 25, 33));

}  // namespace
}  // namespace scopeline
