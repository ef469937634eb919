// The sky and the horizon of each chapter's place, as the window draws them: looking back over
// the tower's rear, where nothing of the mission stands, the line where the land meets the sky
// rises and falls across the view instead of running straight.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/engine/terrain.h"
#include "platform/kit/fps_player.h"
#include "window_front.h"
#include "window_session.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class HorizonWindow : public test::WindowTest<::testing::TestWithParam<int>, kWidth, kHeight> {};

TEST_P(HorizonWindow, TheLandMeetsTheSkyInNoStraightLine) {
  const int mission = GetParam();
  StartMission(mission);
  Run("run 1\n");
  // A clear sky, so that only the land's edge breaks its gradient.
  engine().ForEachObject([](GameObject& o) {
    if (auto* sky = o.GetComponent<SkyLook>()) sky->sky.clouds = 0.0f;
    return true;
  });
  GameObject& eye = *FpsPlayer::instance->cameraObject;
  const Vec3 f = eye.transform.forward();
  eye.transform.SetRotation(
      EulerDegrees({-3.0f, glm::degrees(std::atan2(f.x, f.z)) + 180.0f, 0.0f}));
  Step(2);
  int w = 0, h = 0;
  const std::vector<uint8_t> rgba = window->DrawAndRead(engine(), w, h);
  Keep("horizon_" + std::to_string(mission) + ".png");
  ASSERT_EQ(w, kWidth);
  // Rows from the top: the first row, going down, where the colour jumps from the sky's.
  const auto at = [&](int x, int top) { return &rgba[(static_cast<size_t>(h - 1 - top) * w + x) * 4]; };
  std::vector<double> xs, ys;
  for (int x = w * 3 / 10; x < w * 7 / 10; x += 2) {
    for (int y = h / 8; y < h * 7 / 8; ++y) {
      const uint8_t* a = at(x, y - 1);
      const uint8_t* b = at(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 9) {
        xs.push_back(x);
        ys.push_back(y);
        break;
      }
    }
  }
  ASSERT_GT(xs.size(), 150u) << "no land's edge found across most of the view";
  // Off the straight line that fits best, by how much.
  const double n = static_cast<double>(xs.size());
  double mx = 0, my = 0;
  for (size_t i = 0; i < xs.size(); ++i) mx += xs[i] / n, my += ys[i] / n;
  double sxy = 0, sxx = 0;
  for (size_t i = 0; i < xs.size(); ++i) sxy += (xs[i] - mx) * (ys[i] - my), sxx += (xs[i] - mx) * (xs[i] - mx);
  const double slope = sxy / sxx;
  double off = 0, lo = 1e9, hi = -1e9;
  for (size_t i = 0; i < xs.size(); ++i) {
    const double r = ys[i] - (my + slope * (xs[i] - mx));
    off += r * r / n;
    lo = std::min(lo, ys[i]);
    hi = std::max(hi, ys[i]);
  }
  EXPECT_GT(std::sqrt(off), 1.5) << "mission " << mission << ": the horizon is a straight line";
  EXPECT_GT(hi - lo, 5.0) << "mission " << mission;
}

INSTANTIATE_TEST_SUITE_P(OneMissionOfEachChapter, HorizonWindow, ::testing::Values(1, 9, 17, 25, 33));

}  // namespace
}  // namespace scopeline
