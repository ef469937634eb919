// The mission's touch controls measured in millimetres on two screens: a desktop monitor of 96
// dots per inch at 1280x720, where the layout alone would make Fire 46 mm across, and a phone of
// 500 dots per inch at 2400x1080. Each control stays within its size and none overlaps another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/control_sizes.h"
#include "platform/engine/screen_asks.h"
#include "platform/render/overlay.h"
#include "window_session.h"
#include "xvfb.h"

namespace scopeline {
namespace {

struct Screen {
  const char* name;
  int width, height;
  float dpi;
  // The bounds of every control's side, millimetres.
  float leastMm, mostMm;
};

class ControlSize : public ::testing::TestWithParam<Screen>, protected test::WindowSession {
 protected:
  void SetUp() override {
    SCOPELINE_NEED_DISPLAY();
    std::string error;
    ASSERT_TRUE(OpenSession(GetParam().width, GetParam().height, error)) << error;
    engine().State<ScreenAsks>().dpiOverride = GetParam().dpi;
  }
  void TearDown() override { CloseSession(); }
};

TEST_P(ControlSize, EachControlKeepsItsSizeInMillimetresAndNoneOverlaps) {
  StartMission(1);
  Step(3);
  GameObject* canvas = engine().Find("ControlCanvas");
  ASSERT_TRUE(canvas);
  const auto* sizes = canvas->GetComponent<ControlSizes>();
  ASSERT_TRUE(sizes);
  ASSERT_EQ(sizes->controls.size(), 11u);
  const ScreenAsks& asks = engine().State<ScreenAsks>();
  ASSERT_EQ(asks.dpi, GetParam().dpi);
  const float mmPerCanvas = asks.pixelsPerCanvas / asks.dpi * 25.4f;
  std::vector<std::pair<std::string, render::Rect>> shown;
  for (GameObject* control : sizes->controls) {
    if (!control->activeInHierarchy()) continue;
    const auto rect = render::ElementRect(*control);
    ASSERT_TRUE(rect) << control->name;
    const float mm = rect->w * mmPerCanvas;
    EXPECT_GE(mm, GetParam().leastMm) << control->name;
    EXPECT_LE(mm, GetParam().mostMm) << control->name;
    EXPECT_NEAR(rect->w, rect->h, 0.01f) << control->name << " is no longer round";
    shown.emplace_back(control->name, *rect);
  }
  ASSERT_GE(shown.size(), 8u);
  const Vec2 canvasSize = engine().layout().canvas;
  for (size_t i = 0; i < shown.size(); ++i) {
    const render::Rect& a = shown[i].second;
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= canvasSize.x && a.y + a.h <= canvasSize.y)
        << shown[i].first << " reaches out of the screen";
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const render::Rect& b = shown[j].second;
      const bool overlap =
          a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << shown[i].first << " overlaps " << shown[j].first;
    }
  }
  // Fire, the thumb's main button, is never small: at least the width of a fingertip.
  const auto fire = render::ElementRect(*engine().Find("Fire"));
  ASSERT_TRUE(fire);
  EXPECT_GE(fire->w * mmPerCanvas, 10.0f);
  EXPECT_LE(fire->w * mmPerCanvas, ControlSizes::kMostMm + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ControlSize,
    // The desktop: the layout's 17 to 61 mm kept to 13 to 49 mm. The phone: the layout's own
    // sizes, 5 to 19 mm, under every bound.
    ::testing::Values(Screen{"desktop96dpi", 1280, 720, 96.0f, 12.0f, 49.0f},
                      Screen{"phone500dpi", 2400, 1080, 500.0f, 5.0f, 19.0f}),
    [](const auto& screen) { return std::string(screen.param.name); });

}  // namespace
}  // namespace scopeline
