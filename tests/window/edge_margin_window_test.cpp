// The settings' screen edge margin on a phone of 500 dots per inch, by the pixels the window
// draws: once a player sets it through the settings row, no control and no text is drawn inside
// the margin at either side (backdrops and bars still reach the window's edges), in the menus
// and in a mission; insets the run itself asked for stand over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/screen_asks.h"
#include "platform/render/overlay.h"
#include "window_session.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 2400, kHeight = 1080;
constexpr float kDpi = 500.0f;

struct Box {
  int left = 1 << 30, right = -1;
  bool empty() const { return right < left; }
};

Box Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Box box;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
      if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
    }
  }
  return box;
}

class EdgeMarginWindow : public ::testing::Test, protected test::WindowSession {
 protected:
  void SetUp() override {
    SCOPELINE_NEED_DISPLAY();
    std::string error;
    ASSERT_TRUE(OpenSession(kWidth, kHeight, error)) << error;
    // A dense phone's screen, whatever Xvfb says of its own.
    engine().State<ScreenAsks>().dpiOverride = kDpi;
  }
  void TearDown() override { CloseSession(); }
  using WindowSession::Run;

  std::vector<uint8_t> Shot() {
    int w = 0, h = 0;
    return window->DrawAndRead(engine(), w, h);
  }
  Box Drawn(const char* name) {
    GameObject* o = engine().Find(name);
    EXPECT_TRUE(o) << name;
    if (!o) return {};
    const std::vector<uint8_t> with = Shot();
    o->SetActive(false);
    const std::vector<uint8_t> without = Shot();
    o->SetActive(true);
    return Difference(with, without);
  }
  // Every control and text shown now, but a backdrop or a band right across the canvas, drawn
  // with and without: what they draw stays `side` pixels clear of both edges.
  void NothingReadOrTouchedWithin(int side) {
    const std::vector<GameObject*> shown = ShownControlsAndTexts();
    ASSERT_FALSE(shown.empty());
    const std::vector<uint8_t> with = Shot();
    for (GameObject* o : shown) o->SetActive(false);
    const std::vector<uint8_t> without = Shot();
    for (GameObject* o : shown) o->SetActive(true);
    const Box drawn = Difference(with, without);
    ASSERT_FALSE(drawn.empty());
    EXPECT_GE(drawn.left, side) << "a control or a text is drawn in the left margin";
    EXPECT_LE(drawn.right, kWidth - 1 - side) << "a control or a text is drawn in the right margin";
  }
  // The large margin, 7.5 mm, in this screen's pixels.
  static int LargeMargin() { return static_cast<int>(std::floor(7.5f / 25.4f * kDpi)); }
};

TEST_F(EdgeMarginWindow, TheSettingsRowKeepsControlsAndTextsClearOfBothEdges) {
  Run("load MainMenu\nhide DaiyBonusMultiplePanel\nrun 0.3\n");
  Step(2);
  // Without a margin the main menu's settings button stands nearer the edge than the large
  // margin: the checks below see it move.
  const Box before = Drawn("SettingOn");
  ASSERT_FALSE(before.empty());
  ASSERT_LT(before.left, LargeMargin());
  Run("tap SettingOn\nrun 0.3\ntap EdgeMarginMore\ntap EdgeMarginMore\ntap EdgeMarginMore\nstep 1\n");
  Step(2);
  EXPECT_EQ(engine().store().GetInt("screenEdgeMargin", -1), 3);
  NothingReadOrTouchedWithin(LargeMargin());

  Run("tap CanvasSettingOff\nrun 0.3\n");
  Step(2);
  const Box bar = Drawn("upperPanel");
  ASSERT_FALSE(bar.empty());
  EXPECT_EQ(bar.left, 0) << "the top bar goes on under the margin to the window's edge";
  EXPECT_EQ(bar.right, kWidth - 1);
  const Box after = Drawn("SettingOn");
  EXPECT_GE(after.left, LargeMargin());
  EXPECT_LE(after.left, LargeMargin() + (before.left + 1)) << "by the margin, as it was by the edge";
  NothingReadOrTouchedWithin(LargeMargin());

  StartMission(1);
  Step(3);
  NothingReadOrTouchedWithin(LargeMargin());
}

TEST_F(EdgeMarginWindow, InsetsTheRunAskedForStandOverTheMargin) {
  Run("inset 30,0,0,0\nload MainMenu\nhide DaiyBonusMultiplePanel\ntap SettingOn\nrun 0.3\n"
      "tap EdgeMarginMore\nstep 1\n");
  Step(2);
  EXPECT_EQ(engine().store().GetInt("screenEdgeMargin", -1), 1);
  // The canvas is the window's pixels at 2400x1080.
  EXPECT_FLOAT_EQ(engine().layout().safe.left, 30.0f);
  EXPECT_FLOAT_EQ(engine().layout().safe.right, 0.0f);
}

}  // namespace
}  // namespace scopeline
