// Every button of every scene lies wholly inside the window, on the screens the game meets:
// each window's own canvas, the scene laid out on it, each button's rectangle mapped onto it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/render/overlay.h"
#include "sim_console.h"

namespace scopeline::render {
namespace {

TEST(ScreenFit, EveryButtonOfEverySceneLiesInsideTheWindow) {
  const char* scenes[] = {"StudioSplash",   "GameTitle",    "splashScene", "MainMenu",
                          "LevelSelection", "LoadingScene", "GamePlay",    "ControlLayout"};
  const int screens[][2] = {{1920, 1080}, {1280, 720}, {2400, 1080}, {1024, 768}};
  for (const auto& screen : screens) {
    int buttons = 0;
    for (const char* scene : scenes) {
      sim::Options options;
      options.screenWidth = screen[0];
      options.screenHeight = screen[1];
      std::ostringstream out, err;
      Host host(sim::HostOptionsOf(options));
      sim::Console console(host, out, err);
      const float w = static_cast<float>(screen[0]), h = static_cast<float>(screen[1]);
      ASSERT_TRUE(host.Open());
      host.engine().SetLayout(LayoutFor(w, h, {}));
      std::istringstream script(std::string("load ") + scene + "\nstep 2\n");
      ASSERT_EQ(console.Run(script), 0) << err.str();
      const CanvasFit fit = CanvasFit::For(w, h);
      host.engine().ForEachObject([&](GameObject& o) {
        // Hidden panels count too: each can be shown.
        if (!o.GetComponent<Button>()) return true;
        const auto rect = ElementRect(o);
        if (!rect) return true;
        ++buttons;
        const Rect r = fit.ToWindow(*rect);
        EXPECT_TRUE(r.x >= -0.01f && r.y >= -0.01f && r.x + r.w <= w + 0.01f &&
                    r.y + r.h <= h + 0.01f)
            << o.Path() << " in " << scene << " at " << screen[0] << "x" << screen[1]
            << ": window rect " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        return true;
      });
    }
    EXPECT_GT(buttons, 0) << "no button seen at all";
  }
}

// A canvas of another shape than its window (the reference canvas in a wide or a 4:3 window) is
// fitted and centred, and its bands still reach the window's edges.
TEST(ScreenFit, BandsRightAcrossTheCanvasReachTheWindowsEdges) {
  struct Case {
    std::string name;
    float w, h;
    Rect canvas;
    Rect window;
  } cases[] = {
      {"background on a tall phone", 2400, 1080, {0, 0, 1920, 1080}, {0, 0, 2400, 1080}},
      {"the top bar on a tall phone", 2400, 1080, {0, 960, 1920, 120}, {0, 0, 2400, 120}},
      {"the top bar on a tablet stays at the canvas's top", 1024, 768, {0, 960, 1920, 120},
       {0, 96, 1024, 64}},
      {"background on a tablet", 1024, 768, {0, 0, 1920, 1080}, {0, 0, 1024, 768}},
      {"a panel short of the edges keeps its place", 2400, 1080, {10, 0, 1900, 1080},
       {250, 0, 1900, 1080}},
      {"already wider than the window", 2400, 1080, {-1920, 0, 5760, 1080},
       {-1680, 0, 5760, 1080}},
  };
  for (const Case& c : cases) {
    const Rect r =
        CanvasFit::For({kCanvasWidth, kCanvasHeight}, c.w, c.h).ToWindowEdgeToEdge(c.canvas, c.w, c.h);
    EXPECT_NEAR(r.x, c.window.x, 0.01f) << c.name;
    EXPECT_NEAR(r.y, c.window.y, 0.01f) << c.name;
    EXPECT_NEAR(r.w, c.window.w, 0.01f) << c.name;
    EXPECT_NEAR(r.h, c.window.h, 0.01f) << c.name;
  }
}

}  // namespace
}  // namespace scopeline::render
