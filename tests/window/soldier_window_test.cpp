// The soldiers as a player sees them through the scope, in every chapter: each soldier's outline
// stands apart from what lies just behind it. The soldier's pixels are found by drawing the view
// twice, with and without its look; along the outline, each pixel of the soldier is compared
// with its neighbour outside, the world behind it, as a difference of colour in CIELAB.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/engine/graphics_quality.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "window_front.h"
#include "window_session.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The outline's difference from the world behind it, as CIE76 delta E: half of every soldier's
// outline differs by at least this, where about 2 is the least a careful eye tells apart and 10
// plainly another colour.
constexpr double kMedianDeltaE = 15.0;
// And no more than a quarter of it melts into the background.
constexpr double kLowerQuartileDeltaE = 6.0;
// Fewer pixels than this, the soldier is hidden behind something and is not measured.
constexpr int kLeastPixels = 60;

struct Lab {
  double l, a, b;
};

Lab LabOf(const uint8_t* p) {
  const auto lin = [](uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double r = lin(p[0]), g = lin(p[1]), b = lin(p[2]);
  // sRGB to XYZ under D65, then to L*a*b*.
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  const auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double DeltaE(const uint8_t* p, const uint8_t* q) {
  const Lab a = LabOf(p), b = LabOf(q);
  return std::sqrt((a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

struct Outline {
  int pixels = 0;  // of the soldier
  std::vector<double> deltaE;  // one per pair of outline pixel and its neighbour outside
  double inside[3] = {0, 0, 0}, outside[3] = {0, 0, 0};  // the pairs' mean colours
  double Quantile(double q) const {
    if (deltaE.empty()) return 0.0;
    std::vector<double> sorted = deltaE;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
  }
};

// The soldier is where `plain` and `without` differ (both drawn without the sun's shadows, so
// the soldier's shadow is not taken for it); its colours are read from `with`, the frame as
// the game draws it.
Outline Measure(const std::vector<uint8_t>& with, const std::vector<uint8_t>& plain,
                const std::vector<uint8_t>& without, int w, int h) {
  const auto at = [w](int x, int y) { return (static_cast<size_t>(y) * w + x) * 4; };
  std::vector<char> mask(static_cast<size_t>(w) * h, 0);
  Outline o;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = at(x, y);
      const int d = std::abs(plain[i] - without[i]) + std::abs(plain[i + 1] - without[i + 1]) +
                    std::abs(plain[i + 2] - without[i + 2]);
      if (d > 12) {
        mask[static_cast<size_t>(y) * w + x] = 1;
        ++o.pixels;
      }
    }
  }
  const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      if (!mask[static_cast<size_t>(y) * w + x]) continue;
      for (const auto& s : steps) {
        const int nx = x + s[0], ny = y + s[1];
        if (mask[static_cast<size_t>(ny) * w + nx]) continue;
        o.deltaE.push_back(DeltaE(&with[at(x, y)], &with[at(nx, ny)]));
        for (int c = 0; c < 3; ++c) {
          o.inside[c] += with[at(x, y) + c];
          o.outside[c] += with[at(nx, ny) + c];
        }
      }
    }
  }
  for (int c = 0; c < 3 && !o.deltaE.empty(); ++c) {
    o.inside[c] /= static_cast<double>(o.deltaE.size());
    o.outside[c] /= static_cast<double>(o.deltaE.size());
  }
  return o;
}

class SoldierWindow : public test::WindowTest<::testing::Test, kWidth, kHeight> {};

TEST_F(SoldierWindow, EverySoldiersOutlineStandsApartFromWhatIsBehindIt) {
  for (int chapter = 1; chapter <= 5; ++chapter) {
    const int mission = chapter * 8 - 7;
    StartMission(mission);
    // Scoped, with nothing of the interface over the world (the scope's mask and reticle
    // would stand behind the outline instead of the world).
    // The soldiers walk out from behind their walls.
    Run("run 6\nzoom on\nstep 2\nhide pnGamePlay\nhide ControlCanvas\n");
    int measured = 0;
    for (GameObject* soldier : Soldiers(mission)) {
      GameObject* look = soldier->FindChild("Model");
      ASSERT_NE(look, nullptr) << soldier->Path();
      FpsPlayer::instance->hitPoints = FpsPlayer::instance->fullHealth;
      Face(soldier->transform.position() + Vec3(0.0f, 1.1f, 0.0f));
      Step();
      GameObject* scope = engine().Find("ZoomScope");
      if (scope) scope->SetActive(false);
      int w = 0, h = 0;
      const std::vector<uint8_t> with = window->DrawAndRead(engine(), w, h);
      const GraphicsQuality quality = engine().graphicsQuality();
      engine().SetGraphicsQuality(GraphicsQuality::kLow);
      const std::vector<uint8_t> plain = window->DrawAndRead(engine(), w, h);
      look->SetActive(false);
      const std::vector<uint8_t> without = window->DrawAndRead(engine(), w, h);
      look->SetActive(true);
      engine().SetGraphicsQuality(quality);
      if (scope) scope->SetActive(true);
      const Outline o = Measure(with, plain, without, w, h);
      std::ostringstream seen;
      seen << "chapter " << chapter << ", " << soldier->name << ": " << o.pixels
           << " pixels, outline delta E median " << o.Quantile(0.5) << ", lower quartile "
           << o.Quantile(0.25) << " (outline " << static_cast<int>(o.inside[0]) << ","
           << static_cast<int>(o.inside[1]) << "," << static_cast<int>(o.inside[2]) << " against "
           << static_cast<int>(o.outside[0]) << "," << static_cast<int>(o.outside[1]) << ","
           << static_cast<int>(o.outside[2]) << ")";
      std::cout << seen.str() << "\n";
      if (o.pixels < kLeastPixels) continue;  // behind cover from here
      ++measured;
      EXPECT_GE(o.Quantile(0.5), kMedianDeltaE) << seen.str();
      EXPECT_GE(o.Quantile(0.25), kLowerQuartileDeltaE) << seen.str();
      if (measured == 1) Keep("soldier_chapter" + std::to_string(chapter) + ".png");
    }
    EXPECT_GT(measured, 0) << "no soldier of chapter " << chapter << " was in plain view";
  }
}

}  // namespace
}  // namespace scopeline
