// The drag threshold follows the screen's density: the same millimetres of a finger are a drag
// on a 500-dpi phone and on a desktop monitor, and a tremble is a tap on both; a density no
// screen has (Xvfb's, an unanswered call) is not believed.

#include "platform/window/screen_metrics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {
namespace {

TEST(ScreenDensity, ADensityNoScreenHasIsNotBelieved) {
  const struct {
    bool told;
    float dpi, used;
  } cases[] = {{true, 96, 96},   {true, 500, 500}, {false, 500, kFallbackDpi},
               {true, 0, kFallbackDpi}, {true, 5000, kFallbackDpi},
               {true, std::nanf(""), kFallbackDpi}, {true, -96, kFallbackDpi}};
  for (const auto& c : cases) EXPECT_EQ(SaneDpi(c.told, c.dpi), c.used) << c.dpi;
}

TEST(ScreenDensity, TheThresholdIsTheSameMillimetresOnEveryScreen) {
  EXPECT_NEAR(DragPixels(500), 29.5f, 0.1f);
  EXPECT_NEAR(DragPixels(96), 5.67f, 0.01f);
  EXPECT_EQ(DragPixels(10), 2.0f);  // never under two pixels
}

// Notes whether it was dragged.
class Dragged : public Component, public DragHandler {
 public:
  void OnDrag(const PointerEventData&) override { dragged = true; }
  bool dragged = false;
};

// A finger lands on a control and slides `millimetres` on a screen of `dpi`, `width` x `height`
// pixels, with the engine's threshold set as a window sets it.
bool IsDrag(float dpi, float width, float height, float millimetres) {
  Engine engine;
  Dragged* handler = nullptr;
  engine.RegisterScene("S", [&](Scene& s) {
    GameObject* o = s.CreateObject("Control");
    o->transform.localPosition = Vec3(960, 540, 0);
    o->AddComponent<RectTransform>()->size = {400, 400};
    handler = o->AddComponent<Dragged>();
  });
  engine.LoadScene("S");
  engine.ApplyPendingLoad();
  const float scale = CanvasScale(width, height);
  engine.SetLayout(LayoutFor(width, height, {}));
  engine.SetDragThreshold(DragPixels(dpi) / scale);
  engine.Frame(1.0f / 60.0f);
  // The control in the middle of the canvas; the finger's slide in canvas pixels.
  const Vec2 at = Vec2(engine.layout().canvas) / 2.0f;
  const float slide = millimetres / 25.4f * dpi / scale;
  engine.input().TouchDown(1, at);
  engine.Frame(1.0f / 60.0f);
  engine.input().TouchMove(1, at + Vec2(slide, 0.0f));
  engine.Frame(1.0f / 60.0f);
  engine.input().TouchMove(1, at + Vec2(slide, 1.0f / scale));
  engine.Frame(1.0f / 60.0f);
  return handler->dragged;
}

TEST(ScreenDensity, APhoneAndADesktopBothTakeADragAsADrag) {
  const struct {
    const char* screen;
    float dpi, w, h;
  } screens[] = {{"500-dpi phone", 500, 2400, 1080},
                 {"desktop monitor", 96, 1920, 1080},
                 {"small window", 96, 1280, 720},
                 {"tablet", 264, 2048, 1536}};
  for (const auto& s : screens) {
    EXPECT_TRUE(IsDrag(s.dpi, s.w, s.h, 3.0f)) << s.screen << ": a 3 mm slide";
    EXPECT_FALSE(IsDrag(s.dpi, s.w, s.h, 0.8f)) << s.screen << ": a 0.8 mm tremble";
  }
}

}  // namespace
}  // namespace scopeline
