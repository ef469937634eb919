// The scope and the rifle's feel in the window: the lens is round, with the black mask reaching
// every edge, on windows of every shape a phone or a tablet has; through the scope the view
// sways, and a breath held by a finger on the breath control, by Shift on a keyboard or by a
// gamepad's run button stills it (the view's direction over frames, as the engine holds it).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "platform/kit/fps_player.h"
#include "platform/render/canvas.h"
#include "support/temp_folder.h"
#include "window_front.h"
#include "window_session.h"
#include "x_marker.h"
#include "xvfb.h"

namespace scopeline {
namespace {

using test::Shell;

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  float Brightness(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return static_cast<float>(p[0] + p[1] + p[2]) / 3.0f;
  }
};

// A mission in a window of `width` x `height`, driven by the console's script and by events
// given to the window as SDL or the X server hands them over. Every fourth frame is drawn
// (test::WindowSession::DrawEvery): these tests play through seconds of a mission, and what they
// look at is drawn when it is taken.
class MissionInWindow : private test::WindowSession {
 public:
  MissionInWindow(int width, int height) {
    open_ = OpenSession(width, height, error_);
    DrawEvery(4);
  }
  ~MissionInWindow() { CloseSession(); }
  bool open() const { return open_; }
  const std::string& error() const { return error_; }
  using WindowSession::engine;
  using WindowSession::Finger;
  using WindowSession::Step;
  GameWindow& window() { return *WindowSession::window; }
  // Runs console lines; the console's error output when they fail, or nothing.
  std::string Run(const std::string& lines) {
    std::istringstream script(lines);
    return console->Run(script) == 0 ? std::string() : err.str() + "\n--- script:\n" + lines;
  }
  std::string StartMission(int mission) {
    return Run("load LevelSelection\ncall LevelSelection.btnSelectLevel " +
               std::to_string(mission) + "\ntap playbutton\nrun 2.1\n");
  }
  Picture Shot() {
    Picture p;
    p.rgba = window().DrawAndRead(engine(), p.w, p.h);
    return p;
  }
  void KeepShot(const std::string& name) { Keep(name + ".png"); }
  Vec2 CentreOf(const std::string& name) {
    GameObject* o = engine().Find(name);
    return o ? Vec2(o->transform.position()) : Vec2(-1.0f);
  }
  // Where the player looks, as the engine's camera holds it.
  Vec3 View() {
    GameObject* camera = engine().Find("ViewCamera");
    return camera ? camera->transform.forward() : Vec3(0.0f);
  }
  // The widest turn of the view from one frame to the next over `frames` frames.
  float WidestStep(int frames) {
    float widest = 0.0f;
    Vec3 last = View();
    for (int i = 0; i < frames; ++i) {
      Step();
      widest = std::max(widest, AngleDegrees(last, View()));
      last = View();
    }
    return widest;
  }

 private:
  bool open_ = false;
  std::string error_;
};

// ---- the round scope on every window ----

struct WindowShape {
  int width, height;
};

class ScopeShape : public ::testing::TestWithParam<WindowShape> {};

// The outermost clear pixels along a line through the lens: its clear width there.
int ClearSpan(const Picture& p, bool across, int at, float clear) {
  const int n = across ? p.w : p.h;
  int first = -1, last = -1;
  for (int i = 0; i < n; ++i) {
    const float b = across ? p.Brightness(i, at) : p.Brightness(at, i);
    if (b > clear) {
      if (first < 0) first = i;
      last = i;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

TEST_P(ScopeShape, TheLensIsRoundAndTheMaskReachesEveryEdge) {
  SCOPELINE_NEED_DISPLAY();
  if (!std::filesystem::exists(AtlasFolder() / "ui.json")) {
    GTEST_SKIP() << "no picture atlas at " << AtlasFolder() << ": the scope is a placeholder";
  }
  const auto [w, h] = GetParam();
  MissionInWindow mission(w, h);
  ASSERT_TRUE(mission.open()) << mission.error();
  ASSERT_EQ(mission.StartMission(1), "");
  // Level, a little down, so that the lens shows the bright ground and sky of the desert.
  // The HUD and the controls hidden, so that only the scope lies over the world.
  ASSERT_EQ(mission.Run("zoom on\nstep 2\nhide pnGamePlay\nhide ControlCanvas\n"), "");
  FpsPlayer::instance->cameraObject->transform.SetRotation(EulerDegrees({2.0f, 0.0f, 0.0f}));
  mission.Step(2);
  const Picture p = mission.Shot();
  mission.KeepShot("scope_" + std::to_string(w) + "x" + std::to_string(h));
  ASSERT_EQ(p.w, w);
  ASSERT_EQ(p.h, h);

  // The lens is as tall as the reference canvas drawn in this window, centred.
  const float lens = render::CanvasFit::For(static_cast<float>(w), static_cast<float>(h)).scale *
                     render::kCanvasHeight;
  const int cx = w / 2, cy = h / 2;
  // A dark ring at the left and right edges, from top to bottom, and dark corners.
  for (int y = 0; y < h; y += std::max(1, h / 40)) {
    EXPECT_LT(p.Brightness(0, y), 12.0f) << "the left edge is not dark at y " << y;
    EXPECT_LT(p.Brightness(w - 1, y), 12.0f) << "the right edge is not dark at y " << y;
  }
  for (int x = 0; x < w; x += std::max(1, w / 40)) {
    EXPECT_LT(p.Brightness(x, 0), 40.0f) << "the top edge is not dark at x " << x;
    EXPECT_LT(p.Brightness(x, h - 1), 40.0f) << "the bottom edge is not dark at x " << x;
  }
  // A clear centre: the world shows around it, off the reticle's lines.
  float around = 0.0f;
  const float r = lens * 0.25f;
  for (const auto& [dx, dy] : {std::pair{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}}) {
    around += p.Brightness(cx + static_cast<int>(dx * r * 0.7f), cy + static_cast<int>(dy * r * 0.7f));
  }
  EXPECT_GT(around / 4.0f, 60.0f) << "the lens's centre is not clear";
  // Round: as wide across as down, a little off the reticle's posts, and as wide as the lens.
  const int off = static_cast<int>(lens * 0.05f);
  const int across = ClearSpan(p, true, cy + off, 30.0f);
  const int down = ClearSpan(p, false, cx + off, 30.0f);
  EXPECT_NEAR(across, down, 0.03f * lens + 2.0f) << "the lens is not round: " << across
                                                << " across and " << down << " down";
  EXPECT_GT(across, 0.8f * lens) << "the lens is narrower than the canvas is tall";
  EXPECT_LE(across, lens + 2.0f) << "the lens is wider than the canvas is tall";
}

INSTANTIATE_TEST_SUITE_P(PhonesAndTablets, ScopeShape,
                         ::testing::Values(WindowShape{2400, 1080}, WindowShape{1920, 1080},
                                           WindowShape{1280, 720}, WindowShape{1024, 768}),
                         [](const auto& test) {
                           return std::to_string(test.param.width) + "x" +
                                  std::to_string(test.param.height);
                         });

// ---- the breath held ----

TEST(HeldBreath, AFingerOnTheBreathControlStillsTheSwayingScopeUntilTheBreathIsSpent) {
  SCOPELINE_NEED_DISPLAY();
  MissionInWindow mission(1280, 720);
  ASSERT_TRUE(mission.open()) << mission.error();
  ASSERT_EQ(mission.StartMission(1), "");
  mission.Step(3);
  // The scope by a tap on Zoom; the breath control shows beside Fire.
  const Vec2 zoom = mission.CentreOf("Zoom");
  mission.Finger(SDL_FINGERDOWN, zoom, 3);
  mission.Step();
  mission.Finger(SDL_FINGERUP, zoom, 3);
  mission.Step(90);  // the sway settles in
  ASSERT_TRUE(FpsPlayer::instance->isZoomed());
  GameObject* breath = mission.engine().Find("HoldBreath");
  ASSERT_TRUE(breath && breath->activeInHierarchy()) << "no breath control while scoped";
  EXPECT_GT(mission.WidestStep(30), 0.002f) << "the view does not sway through the scope";

  const Vec2 at = mission.CentreOf("HoldBreath");
  mission.Finger(SDL_FINGERDOWN, at, 4);
  mission.Step(20);  // the view stills
  const Vec3 held = mission.View();
  EXPECT_EQ(mission.WidestStep(60), 0.0f) << "with the breath held the view still sways";
  EXPECT_LT(AngleDegrees(held, mission.View()), 1e-4f);
  GameObject* gauge = mission.engine().Find("breathGauge");
  ASSERT_TRUE(gauge && gauge->activeInHierarchy()) << "no breath gauge while scoped";
  EXPECT_LT(gauge->GetComponent<RectTransform>()->size.x, 100.0f) << "the gauge does not fall";
  mission.KeepShot("scope_breath_held");
  // Held on, the breath runs out and the view sways again.
  mission.Step(static_cast<int>(FpsPlayer::instance->breathSeconds * 60.0f));
  EXPECT_TRUE(FpsPlayer::instance->isOutOfBreath());
  EXPECT_GT(mission.WidestStep(30), 0.002f) << "out of breath, the view does not sway";
  mission.Finger(SDL_FINGERUP, at, 4);
  mission.Step();
}

TEST(HeldBreath, ShiftHeldWhileScopedStillsTheViewThroughTheXServer) {
  SCOPELINE_NEED_DISPLAY();
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  MissionInWindow mission(1280, 720);
  ASSERT_TRUE(mission.open()) << mission.error();
  ASSERT_EQ(mission.StartMission(1), "");
  mission.Step(5);
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(mission.window().window().sdl(), &wx, &wy);
  test::XMarker mark(mission.window().window().sdl());
  const auto xdo = [&](const std::string& args, int frames) {
    Shell("xdotool " + args);
    ASSERT_TRUE(mark.Send());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!mark.Taken() && std::chrono::steady_clock::now() < end)
      mission.Step();
    ASSERT_TRUE(mark.Taken()) << "the window did not get the input";
    mission.Step(frames);
  };
  xdo("mousemove " + std::to_string(wx + 560) + " " + std::to_string(wy + 300), 2);
  xdo("click 1", 2);  // captures the mouse
  xdo("click 3", 90);  // scopes; the sway settles in
  ASSERT_TRUE(FpsPlayer::instance->isZoomed());
  EXPECT_GT(mission.WidestStep(30), 0.002f) << "the view does not sway through the scope";
  xdo("keydown shift", 20);
  EXPECT_TRUE(FpsPlayer::instance->isHoldingBreath()) << "Shift while scoped holds no breath";
  EXPECT_EQ(mission.WidestStep(60), 0.0f) << "with Shift held the view still sways";
  xdo("keyup shift", 2);
  EXPECT_FALSE(FpsPlayer::instance->isHoldingBreath());
}

TEST(HeldBreath, AGamepadsRunButtonHeldWhileScopedStillsTheView) {
  SCOPELINE_NEED_DISPLAY();
  MissionInWindow mission(1280, 720);
  ASSERT_TRUE(mission.open()) << mission.error();
  ASSERT_EQ(mission.StartMission(1), "");
  SDL_VirtualJoystickDesc pad{};
  pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  pad.naxes = SDL_CONTROLLER_AXIS_MAX;
  pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  pad.name = "Test pad";
  const int device = SDL_JoystickAttachVirtualEx(&pad);
  ASSERT_GE(device, 0) << SDL_GetError();
  mission.Step(3);
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_TRUE(stick);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);  // scopes
  mission.Step(3);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  mission.Step(90);
  ASSERT_TRUE(FpsPlayer::instance->isZoomed()) << "the left trigger did not scope";
  EXPECT_GT(mission.WidestStep(30), 0.002f) << "the view does not sway through the scope";
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
  mission.Step(20);
  EXPECT_TRUE(FpsPlayer::instance->isHoldingBreath()) << "the held button holds no breath";
  EXPECT_EQ(mission.WidestStep(60), 0.0f) << "with the breath held the view still sways";
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0);
  mission.Step(3);
  EXPECT_FALSE(FpsPlayer::instance->isHoldingBreath());
  SDL_JoystickDetachVirtual(device);
  mission.Step(3);
}

}  // namespace
}  // namespace scopeline
