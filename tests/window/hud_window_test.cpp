// The mission's HUD as a player sees it in the window: standing in the open the health bar falls
// and the screen's edge flashes red on the shooter's side; during the final shot nothing of the
// interface is drawn; the ammo pill reads on bright sand, sky and snow.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "mission/mission_controls.h"
#include "mission/mission_kit_components.h"
#include "platform/kit/enemies.h"
#include "platform/render/overlay.h"
#include "support/temp_folder.h"
#include "window_front.h"
#include "window_session.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Frame {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // (x, y) from the picture's bottom-left, as the canvas counts.
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
  // How much redder than grey the band of columns [x0, x1) is on average.
  float Redness(int x0, int x1) const {
    double sum = 0;
    int n = 0;
    for (int y = h / 4; y < h * 3 / 4; y += 2) {
      for (int x = x0; x < x1; x += 2) {
        const uint8_t* p = At(x, y);
        sum += p[0] - (p[1] + p[2]) / 2.0;
        ++n;
      }
    }
    return static_cast<float>(sum / n);
  }
  // The pixels inside `r` (window pixels) whose colour is the health bar's red.
  int HealthRed(const render::Rect& r) const {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
        const uint8_t* p = At(x, y);
        if (p[0] > 180 && p[1] < 110 && p[2] < 110) ++n;
      }
    }
    return n;
  }
  int Differing(const Frame& other, const render::Rect& r) const {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(h, static_cast<int>(r.y + r.h)); ++y) {
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(w, static_cast<int>(r.x + r.w)); ++x) {
        const uint8_t* p = At(x, y);
        const uint8_t* q = other.At(x, y);
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++n;
      }
    }
    return n;
  }
};

// The relative luminance of an sRGB pixel, as contrast ratios are reckoned.
double Luminance(const uint8_t* p) {
  const auto lin = [](uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

class HudWindow : public test::WindowTest<::testing::Test, kWidth, kHeight> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    DrawEvery(4);  // these tests play through seconds of a mission; their pictures are taken
  }
  Frame Shot() {
    Frame f;
    f.rgba = window->DrawAndRead(engine(), f.w, f.h);
    return f;
  }
  GameObject& Eye() { return *FpsPlayer::instance->cameraObject; }
  MissionPlayer& Player() { return *static_cast<MissionPlayer*>(FpsPlayer::instance); }
  // The view's yaw in degrees (0 along +z, positive to the right).
  float Yaw() {
    const Vec3 f = Eye().transform.forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  // Turns the view by drags on the free screen until its yaw is within a degree of `yaw`.
  void TurnTo(float yaw) {
    MissionControls* controls = engine().FindObjectOfType<MissionControls>();
    for (int i = 0; i < 20; ++i) {
      float error = std::remainder(yaw - Yaw(), 360.0f);
      if (std::abs(error) < 1.0f) return;
      float pixels = error / controls->lookDegreesPerPixel;
      pixels = std::clamp(pixels, -500.0f, 500.0f);
      Drag({760.0f, 540.0f}, {pixels, 0.0f});
    }
  }
  // The bearing of `at` from the player, as a yaw.
  float YawTo(Vec3 at) {
    const Vec3 d = at - Eye().transform.position();
    return glm::degrees(std::atan2(d.x, d.z));
  }
  // Steps until an enemy shot lands on the player; false when none does within `seconds`.
  bool StepUntilHit(float seconds) {
    const int before = Player().shotsTaken();
    for (int i = 0; i < static_cast<int>(seconds * 60) && Player().shotsTaken() == before; ++i)
      Step();
    return Player().shotsTaken() != before;
  }

};

// Mission 1's soldier who shoots sees the player on the tower: the player, turned by drags so
// that he stands to one side, takes his shots and sees each side's flash.
TEST_F(HudWindow, StandingInTheOpenTheBarFallsAndTheShootersSideFlashes) {
  StartMission(1);
  const render::Rect bar = OnWindow("HealthTrack");
  Step();
  const int fullRed = Shot().HealthRed(bar);
  EXPECT_GT(fullRed, static_cast<int>(bar.w * bar.h * 0.6f)) << "the full bar is not red";

  ASSERT_TRUE(StepUntilHit(40.0f)) << "no enemy shot landed on the player standing in the open";
  Step(60);  // the first flash goes
  const Vec3 shooter = Player().lastShooter();
  const int band = kWidth / 12;
  for (const float side : {-90.0f, 90.0f}) {
    // The shooter on this side of the view.
    TurnTo(YawTo(shooter) - side);
    Step(40);
    const Frame before = Shot();
    ASSERT_TRUE(StepUntilHit(40.0f)) << "no shot landed with the shooter at " << side;
    ASSERT_FLOAT_EQ(glm::distance(Player().lastShooter(), shooter), 0.0f)
        << "another soldier shot";
    const Frame hit = Shot();
    const float left = hit.Redness(0, band) - before.Redness(0, band);
    const float right = hit.Redness(kWidth - band, kWidth) - before.Redness(kWidth - band, kWidth);
    const float near = side < 0 ? left : right, far = side < 0 ? right : left;
    EXPECT_GT(near, 25.0f) << "no red flash on the shooter's side (" << side << ")";
    EXPECT_LT(far, 5.0f) << "the other side flashed too (" << side << ")";
    Keep(side < 0 ? "hit_left.png" : "hit_right.png");
    Step(60);
  }
  const int leftRed = Shot().HealthRed(bar);
  EXPECT_LT(leftRed, fullRed * 95 / 100) << "the health bar did not fall";
  EXPECT_LT(Player().hitPoints, Player().fullHealth);
}

// The last kill: while the view rides the bullet nothing of the interface is drawn, and the
// controls come back with the won panel.
TEST_F(HudWindow, TheFinalShotIsDrawnWithoutTheHud) {
  StartMission(1);
  const render::Rect fire = OnWindow("Fire");
  const render::Rect enemies = OnWindow("EnemiesLeft");
  const render::Rect health = OnWindow("HealthBar");
  Run("run 6\nshoot Enemy1 head\nstep 1\nshoot Enemy2 body\nstep 1\nshoot Enemy2 body\nstep 1\n"
      "shoot Enemy3 body\nstep 1\nshoot Enemy3 body\nstep 1\nshoot Enemy4 body\nstep 1\n");
  ASSERT_TRUE(engine().Find("FinalBullet")) << "the last kill launched no bullet";
  Step(10);
  EXPECT_TRUE(render::CollectOverlay(engine()).empty())
      << "the interface is drawn over the final shot";
  const Frame riding = Shot();
  Keep("final_shot.png");
  // The same frame with the interface shown: it would be seen where it stands.
  Run("show pnGamePlay\nshow ControlCanvas\nshow Minimap\n");
  const Frame withHud = Shot();
  Run("hide pnGamePlay\nhide ControlCanvas\nhide Minimap\n");
  EXPECT_GT(riding.Differing(withHud, fire), static_cast<int>(fire.w * fire.h * 0.2f))
      << "the fire control's place shows it during the final shot";
  EXPECT_GT(riding.Differing(withHud, enemies), static_cast<int>(enemies.w * enemies.h * 0.5f));
  EXPECT_GT(riding.Differing(withHud, health), static_cast<int>(health.w * health.h * 0.5f));

  Run("run 30\nrun 1.6\nexpect object pnLevelComplete active\nexpect object ControlCanvas active\n"
      "expect object Minimap active\n");
}

// A gamepad plugged in buzzes when a shot lands on the player, unless vibration is switched off.
TEST_F(HudWindow, AHitRumblesThePlayersGamepad) {
  StartMission(1);
  struct Motor {
    int calls = 0;
    Uint16 low = 0;
  } motor;
  SDL_VirtualJoystickDesc pad{};
  pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  pad.naxes = SDL_CONTROLLER_AXIS_MAX;
  pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  pad.name = "Test pad";
  pad.userdata = &motor;
  pad.Rumble = [](void* data, Uint16 low, Uint16) {
    auto* m = static_cast<Motor*>(data);
    // SDL stops a rumble by asking for none: only buzzes are counted.
    if (low > 0) {
      ++m->calls;
      m->low = low;
    }
    return 0;
  };
  const int device = SDL_JoystickAttachVirtualEx(&pad);
  ASSERT_GE(device, 0) << SDL_GetError();
  Step(3);
  ASSERT_EQ(window->input().desktop().gamepads(), 1) << "the plugged-in pad was not opened";

  ASSERT_TRUE(StepUntilHit(40.0f)) << "no enemy shot landed on the player";
  EXPECT_EQ(motor.calls, 1) << "the hit did not buzz the pad";
  EXPECT_GT(motor.low, 0x8000) << "the buzz is too weak to feel";

  Run("set int vibration 0\n");
  ASSERT_TRUE(StepUntilHit(40.0f));
  EXPECT_EQ(motor.calls, 1) << "the pad buzzed with vibration off";
  SDL_JoystickDetachVirtual(device);
  Step(3);
}

// ---- the HUD on the brightest grounds ----

struct GroundCase {
  const char* name;
  int mission;
  float pitch;  // the view's, degrees down: the pill over the ground, or up over the sky
};

class HudOnGround : public HudWindow, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(HudOnGround, TheAmmoPillReadsOverIt) {
  const GroundCase& c = GetParam();
  StartMission(c.mission);
  Run("run 1\n");
  const Vec3 f = Eye().transform.forward();
  Eye().transform.SetRotation(EulerDegrees({c.pitch, glm::degrees(std::atan2(f.x, f.z)), 0.0f}));
  Step(2);
  const Frame seen = Shot();
  Keep(std::string("hud_") + c.name + ".png");
  const render::Rect pill = OnWindow("AmmoPill");
  const render::Rect label = OnWindow("ammoLabel");
  // What lies around the pill is the bright world it must read on.
  double around = 0;
  int n = 0;
  for (int x = static_cast<int>(pill.x); x < static_cast<int>(pill.x + pill.w); x += 3) {
    for (const int y : {static_cast<int>(pill.y) - 12, static_cast<int>(pill.y + pill.h) + 12}) {
      around += Luminance(seen.At(x, y));
      ++n;
    }
  }
  around /= n;
  // The pill's ground (its darkest tenth) and its digits (the brightest pixels of the label).
  std::vector<double> inside;
  for (int y = static_cast<int>(label.y); y < static_cast<int>(label.y + label.h); ++y)
    for (int x = static_cast<int>(label.x); x < static_cast<int>(label.x + label.w); ++x)
      inside.push_back(Luminance(seen.At(x, y)));
  std::sort(inside.begin(), inside.end());
  const double ground = inside[inside.size() / 10];
  const double digits = inside[inside.size() - inside.size() / 50 - 1];
  const double contrast = (digits + 0.05) / (ground + 0.05);
  EXPECT_GT(around, 0.25) << "the world around the pill is not bright here";
  EXPECT_GE(contrast, 7.0) << "the ammo count reads " << contrast << ":1 on its pill";
  EXPECT_GE((around + 0.05) / (ground + 0.05), 3.0) << "the pill does not stand out of the world";
}

INSTANTIATE_TEST_SUITE_P(
    BrightGrounds, HudOnGround,
    ::testing::Values(GroundCase{"sand", 1, 25.0f}, GroundCase{"desert_sky", 1, -35.0f},
                      GroundCase{"snow", 17, 25.0f}, GroundCase{"snow_sky", 17, -35.0f}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace scopeline
