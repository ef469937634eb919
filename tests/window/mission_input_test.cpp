// A mission played in the window by real input events only: fingers dragged and tapped, the
// mouse captured and moved through the X server, a gamepad plugged in and pulled out; and the
// world drawn, checked on its pixels in a mission of every chapter.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "mission/mission_controls.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/minimap.h"
#include "platform/kit/weapons.h"
#include "state/level_manager.h"
#include "platform/render/overlay.h"
#include "platform/render/world_view.h"
#include "support/temp_folder.h"
#include "window_front.h"
#include "window_session.h"
#include "x_marker.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

using test::Shell;

struct Frame {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
  float Brightness(int x, int y) const {
    const uint8_t* p = At(x, y);
    return static_cast<float>(p[0] + p[1] + p[2]) / 3.0f;
  }
  // How many pixels of the square of `half` around (x, y) differ from `other`'s.
  int Differing(const Frame& other, int x, int y, int half) const {
    int n = 0;
    for (int j = y - half; j <= y + half; ++j) {
      for (int i = x - half; i <= x + half; ++i) {
        const uint8_t* p = At(i, j);
        const uint8_t* q = other.At(i, j);
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++n;
      }
    }
    return n;
  }
};

class MissionWindow : public test::WindowTest<::testing::Test, kWidth, kHeight> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    DrawEvery(4);  // these tests play through seconds of a mission; their pictures are taken
  }
  // After input sent through the X server: steps until the window has taken all of it (within a
  // generous limit; how soon it arrives depends on how busy the machine is), then `frames` more
  // for what it set going.
  void StepPast(test::XMarker& mark, int frames) {
    ASSERT_TRUE(mark.Send()) << "the mark could not be sent to the window";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!mark.Taken() && std::chrono::steady_clock::now() < end)
      Step();
    ASSERT_TRUE(mark.Taken()) << "the window did not get the input";
    Step(frames);
  }
  Frame Shot() {
    Frame f;
    f.rgba = window->DrawAndRead(engine(), f.w, f.h);
    return f;
  }
  void TapOn(const std::string& name, int held = 1) {
    GameObject* o = engine().Find(name);
    ASSERT_TRUE(o) << name;
    const Vec3 c = o->transform.position();
    Finger(SDL_FINGERDOWN, {c.x, c.y});
    Step(held);
    Finger(SDL_FINGERUP, {c.x, c.y});
    Step();
  }

  MissionControls* Controls() {
    MissionControls* found = nullptr;
    engine().ForEachObject([&](GameObject& o) {
      if (auto* c = o.GetComponent<MissionControls>(); c && o.activeInHierarchy()) found = c;
      return !found;
    });
    return found;
  }
  GameObject& Eye() { return *FpsPlayer::instance->cameraObject; }
  // The angles (yaw right, pitch up, in degrees) from the view's line to the point.
  Vec2 ErrorTo(Vec3 point) {
    const Transform& t = Eye().transform;
    const Vec3 d = point - t.position();
    const float ahead = glm::dot(d, t.forward());
    return {glm::degrees(std::atan2(glm::dot(d, t.right()), ahead)),
            glm::degrees(std::atan2(glm::dot(d, t.up()), ahead))};
  }
  static bool IsDead(const GameObject& enemy) {
    const auto* ragdoll = enemy.GetComponent<DamageReceiver>();
    const auto* simple = enemy.GetComponent<SimpleEnemy>();
    return (ragdoll && ragdoll->isDead()) || (simple && simple->isDead());
  }
  // The soldiers of the mission being played that are still alive.
  std::vector<GameObject*> LivingEnemies() {
    std::vector<GameObject*> alive;
    const LevelManager* levels = engine().FindObjectOfType<LevelManager>();
    if (!levels) return alive;
    for (GameObject* mission : levels->Levels) {
      if (!mission || !mission->activeInHierarchy()) continue;
      for (const auto& child : mission->children()) {
        const bool enemy = child->GetComponent<DamageReceiver>() || child->GetComponent<SimpleEnemy>();
        if (enemy && child->activeInHierarchy() && !IsDead(*child)) alive.push_back(child.get());
      }
    }
    return alive;
  }
  Vec3 HeadOf(const GameObject& enemy) {
    for (const auto& part : enemy.children()) {
      const auto* zone = part->GetComponent<HitZone>();
      const auto* shape = part->GetComponent<Collider>();
      if (zone && shape && zone->headShotSound)
        return part->transform.position() + part->transform.rotation() * shape->center;
    }
    return enemy.transform.position() + Vec3(0.0f, 1.6f, 0.0f);
  }
  Vec3 BodyOf(const GameObject& enemy) {
    if (const auto* shape = enemy.GetComponent<Collider>())
      return enemy.transform.position() + enemy.transform.rotation() * shape->center;
    return enemy.transform.position() + Vec3(0.0f, 1.0f, 0.0f);
  }
  std::string Text(const std::string& name) {
    GameObject* o = engine().Find(name);
    const auto* t = o ? o->GetComponent<scopeline::Text>() : nullptr;
    return t ? t->text : "";
  }
  // Drags on the free part of the view until the line of sight is within `within` degrees of
  // where `target` says the aim should be; the largest error left.
  float AimByDrags(const std::function<Vec3()>& target, float within, int tries = 25) {
    MissionControls* controls = Controls();
    Vec2 error = ErrorTo(target());
    for (int i = 0; i < tries && glm::length(error) > within; ++i) {
      const float degreesPerPixel =
          controls->lookDegreesPerPixel * CameraFov() / controls->baseFieldOfView;
      Vec2 pixels = error / degreesPerPixel;
      const float longest = 500.0f;
      if (glm::length(pixels) > longest) pixels *= longest / glm::length(pixels);
      Drag({760.0f, 540.0f}, pixels);
      error = ErrorTo(target());
    }
    return glm::length(error);
  }
  float CameraFov() {
    float fov = 0.0f;
    engine().ForEachObject([&](GameObject& o) {
      if (auto* c = o.GetComponent<Camera>(); c && o.activeInHierarchy()) fov = c->fieldOfView;
      return fov == 0.0f;
    });
    return fov;
  }

};

TEST_F(MissionWindow, MissionOneIsPlayedByDragsAndTapsAlone) {
  StartMission(1);
  Step(360);  // the soldiers walk out from behind their walls
  const std::vector<GameObject*> alive = LivingEnemies();
  ASSERT_FALSE(alive.empty());
  // The nearest soldier to the line of sight.
  GameObject* target = alive.front();
  for (GameObject* e : alive) {
    if (glm::length(ErrorTo(BodyOf(*e))) < glm::length(ErrorTo(BodyOf(*target)))) target = e;
  }
  const std::string before = Text("finalEnemyShowText");
  const float start = glm::length(ErrorTo(BodyOf(*target)));

  // Unzoomed, the view turns toward him.
  const float unzoomed = AimByDrags([&] { return BodyOf(*target); }, 1.0f);
  EXPECT_LT(unzoomed, 1.0f) << "from " << start << " degrees off";
  EXPECT_LT(unzoomed, start);

  // The scope zooms.
  TapOn("Zoom");
  EXPECT_LT(CameraFov(), 60.0f) << "the Zoom control did not narrow the view";
  EXPECT_TRUE(FpsPlayer::instance->isZoomed());

  // Through the scope, on his head, and fire until he falls. A wounded soldier runs behind a
  // wall for a while: the player waits, on him, until he steps out again.
  const auto inSight = [&] {
    const Transform& t = Eye().transform;
    const auto hit = engine().physics().Raycast(t.position(), t.forward(), 2000.0f, ~0u);
    for (const GameObject* o = hit ? &hit->collider->gameObject() : nullptr; o; o = o->parent())
      if (o == target) return true;
    return false;
  };
  bool dead = false;
  int shots = 0;
  // The view sways through the scope: a second finger holds the breath while he is aimed at
  // and shot, and lets it go for the breath to come back.
  GameObject* breath = engine().Find("HoldBreath");
  ASSERT_TRUE(breath);
  const Vec2 lungs(breath->transform.position());
  for (int wait = 0; wait < 120 && !dead && shots < 8; ++wait) {
    for (int rest = 0; rest < 600 && FpsPlayer::instance->breath() < 0.6f; ++rest)
      Step();
    Finger(SDL_FINGERDOWN, lungs, 8);
    Step(20);
    ASSERT_TRUE(FpsPlayer::instance->isHoldingBreath()) << "the breath control holds no breath";
    AimByDrags([&] { return HeadOf(*target); }, 0.04f);
    if (!inSight()) {
      Finger(SDL_FINGERUP, lungs, 8);
      Step(10);
      continue;
    }
    TapOn("Fire", 2);
    Finger(SDL_FINGERUP, lungs, 8);
    ++shots;
    Step(30);
    dead = IsDead(*target);
  }
  EXPECT_TRUE(dead) << "the soldier at the aim point was not killed";
  Step(30);
  EXPECT_NE(Text("finalEnemyShowText"), before) << "the enemy count did not fall";
  EXPECT_EQ(LivingEnemies().size(), alive.size() - 1);
}

// The mouse through the X server: a click on the free view captures it; moves then turn the
// view, a click fires, the right button scopes; Escape lets it go again.
TEST_F(MissionWindow, TheMouseIsCapturedTurnsTheViewAndFires) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  StartMission(1);
  Step(5);
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window->window().sdl(), &wx, &wy);
  test::XMarker mark(window->window().sdl());
  const auto xdo = [&](const std::string& args) {
    Shell("xdotool " + args);
    StepPast(mark, 5);
  };
  DesktopInput& desktop = window->input().desktop();
  // The free view, well away from every control.
  xdo("mousemove " + std::to_string(wx + 560) + " " + std::to_string(wy + 300));
  xdo("click 1");
  ASSERT_TRUE(desktop.captured()) << "a click on the view did not capture the mouse";
  FpsWeapon* rifle = FpsPlayer::instance->CurrentWeapon();
  ASSERT_TRUE(rifle);
  EXPECT_EQ(rifle->rounds(), rifle->magazineSize) << "the capturing click fired";

  const Vec3 ahead = Eye().transform.forward();
  xdo("mousemove_relative -- 150 0");
  const Vec3 turned = Eye().transform.forward();
  // Turning right (toward +x from +z ahead) is a positive turn about +y.
  const float yaw = glm::degrees(std::atan2(glm::cross(ahead, turned).y, glm::dot(ahead, turned)));
  EXPECT_GT(yaw, 3.0f) << "moving the mouse to the right did not turn the view right";
  xdo("mousemove_relative -- 0 -100");
  EXPECT_GT(Eye().transform.forward().y, turned.y + 0.02f) << "moving it up did not look up";

  xdo("click 1");
  EXPECT_EQ(rifle->rounds(), rifle->magazineSize - 1) << "a click did not fire";
  xdo("click 3");
  EXPECT_TRUE(FpsPlayer::instance->isZoomed()) << "the right button did not scope";
  const float scoped = CameraFov();
  xdo("click 4");
  EXPECT_LT(CameraFov(), scoped) << "the wheel did not step the zoom";
  xdo("key r");
  EXPECT_TRUE(rifle->isReloading()) << "R did not reload";

  xdo("key Escape");
  EXPECT_FALSE(desktop.captured()) << "Escape did not let the mouse go";
  EXPECT_EQ(engine().activeScene()->name(), "GamePlay") << "the captured Escape was a back key";
  const Vec3 still = Eye().transform.forward();
  xdo("mousemove_relative -- 150 0");
  EXPECT_LT(glm::length(Eye().transform.forward() - still), 1e-4f) << "a free mouse turned the view";
}

TEST_F(MissionWindow, KeysWalkRunAndCrouch) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  StartMission(1);
  Step(5);
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window->window().sdl(), &wx, &wy);
  test::XMarker mark(window->window().sdl());
  const auto xdo = [&](const std::string& args, int frames = 5) {
    Shell("xdotool " + args);
    StepPast(mark, frames);
  };
  xdo("mousemove " + std::to_string(wx + 560) + " " + std::to_string(wy + 300));
  xdo("click 1");
  MissionControls* controls = Controls();
  FpsPlayer& player = *FpsPlayer::instance;
  const Vec3 from = player.transform().position();
  xdo("keydown w", 30);
  xdo("keyup w");
  const Vec3 moved = player.transform().position() - from;
  EXPECT_GT(glm::dot(moved, Eye().transform.forward()), 0.1f) << "W did not walk ahead";
  xdo("keydown shift");
  EXPECT_TRUE(controls->isRunning()) << "Shift held did not run";
  xdo("keyup shift");
  EXPECT_FALSE(controls->isRunning()) << "letting Shift go did not stop the run";
  xdo("key c");
  EXPECT_TRUE(player.isProne()) << "C did not crouch";
  xdo("key c");
  EXPECT_FALSE(player.isProne());
}

// A gamepad plugged in while the game runs: its stick looks, its trigger fires; pulled out, it
// lets go of the trigger.
TEST_F(MissionWindow, AGamepadPluggedInPlaysAndPulledOutLetsGo) {
  StartMission(1);
  Step(5);
  SDL_VirtualJoystickDesc pad{};
  pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  pad.naxes = SDL_CONTROLLER_AXIS_MAX;
  pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  pad.name = "Test pad";
  const int device = SDL_JoystickAttachVirtualEx(&pad);
  ASSERT_GE(device, 0) << SDL_GetError();
  Step(3);
  DesktopInput& desktop = window->input().desktop();
  ASSERT_EQ(desktop.gamepads(), 1) << "the plugged-in pad was not opened";
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_TRUE(stick);

  const Vec3 ahead = Eye().transform.forward();
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    Step();
  }
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 0);
  Step(2);
  const Vec3 turned = Eye().transform.forward();
  EXPECT_GT(glm::cross(ahead, turned).y, 0.02f) << "the right stick did not turn the view right";

  FpsWeapon* rifle = FpsPlayer::instance->CurrentWeapon();
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Step(3);
  EXPECT_LT(rifle->rounds(), rifle->magazineSize) << "the right trigger did not fire";
  const int left = rifle->rounds();
  SDL_JoystickDetachVirtual(device);
  Step(3);
  EXPECT_EQ(desktop.gamepads(), 0) << "the pulled-out pad is still held";
  Step(120);
  EXPECT_EQ(rifle->rounds(), left) << "the pulled-out pad's trigger is still held";
}

// ---- a window that goes away under a held control ----

// How the window goes away while the mouse holds Fire down: really unmapped through the X
// server, or told by SDL that it was minimised, lost the focus or went to the background.
struct AwayCase {
  const char* name;
  bool unmap;    // through xdotool
  Uint32 type;   // otherwise this event is pushed
  Uint8 window;  // its window event, for SDL_WINDOWEVENT
};

class WindowAway : public MissionWindow, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(WindowAway, AHeldFireIsLetGoAndTheRifleStops) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  StartMission(1);
  Step(5);
  // The game's window is the only one on this test program's X server.
  const std::string id =
      Shell("xdotool search --sync --onlyvisible --name '^Scopeline$' 2>/dev/null | head -1");
  ASSERT_FALSE(id.empty()) << "the window is not on the X server";
  FpsWeapon* rifle = FpsPlayer::instance->CurrentWeapon();
  ASSERT_TRUE(rifle);
  // Steps the game until `done` holds, at most about ten seconds of real time.
  const auto stepUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Step();
    }
    return done();
  };

  GameObject* fire = engine().Find("Fire");
  ASSERT_TRUE(fire);
  const Vec3 c = fire->transform.position();
  const render::Rect at = Fit().ToWindow({c.x, c.y, 0.0f, 0.0f});
  Shell("xdotool mousemove --sync --window " + id + " " + std::to_string(static_cast<int>(at.x)) +
        " " + std::to_string(static_cast<int>(at.y)));
  Shell("xdotool mousedown 1");
  ASSERT_TRUE(stepUntil([&] { return rifle->rounds() < rifle->magazineSize; }))
      << "holding Fire with the mouse did not fire";

  const AwayCase& away = GetParam();
  if (away.unmap) {
    Shell("xdotool windowunmap --sync " + id);
    ASSERT_TRUE(stepUntil([&] {
      return (SDL_GetWindowFlags(window->window().sdl()) & SDL_WINDOW_SHOWN) == 0;
    })) << "the window never heard it was unmapped";
    Shell("xdotool mouseup 1");  // the lift goes nowhere: the window is not there
  } else {
    SDL_Event e{};
    e.type = away.type;
    e.window.event = away.window;
    e.window.windowID = SDL_GetWindowID(window->window().sdl());
    SDL_PushEvent(&e);
  }
  Step(3);
  EXPECT_EQ(engine().input().touchCount(), 0) << "the window still holds a finger";
  const int rounds = rifle->rounds();
  Step(240);  // four seconds of the game: several of the rifle's fire intervals
  EXPECT_EQ(rifle->rounds(), rounds) << "the rifle fired on with no finger on Fire";

  if (away.unmap) {
    Shell("xdotool windowmap --sync " + id);
  } else {
    Shell("xdotool mouseup 1");  // its lift, long after the window let go
  }
  Step(5);
  EXPECT_EQ(rifle->rounds(), rounds) << "the late lift fired";
  EXPECT_EQ(engine().activeScene()->name(), "GamePlay");
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayAway, WindowAway,
    ::testing::Values(AwayCase{"Unmapped", true, 0, 0},
                      AwayCase{"Minimised", false, SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED},
                      AwayCase{"Hidden", false, SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN},
                      AwayCase{"OutOfFocus", false, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
                      AwayCase{"InTheBackground", false, SDL_APP_WILLENTERBACKGROUND, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- the world drawn ----

struct ChapterCase {
  int chapter;
  int mission;
};

class ChapterWorld : public MissionWindow, public ::testing::WithParamInterface<ChapterCase> {};

TEST_P(ChapterWorld, TheWorldTheScopeAndAnEnemyAtTheAimPoint) {
  StartMission(GetParam().mission);
  // The world alone is checked here: the soldiers' shots draw no red flash over it.
  engine().ForEachObject([](GameObject& o) {
    if (auto* soldier = o.GetComponent<SimpleEnemy>()) soldier->damage = 0;
    return true;
  });
  Run("run 6\n");  // the soldiers walk out from behind their walls
  const auto frame = render::CollectWorld(engine(), static_cast<float>(kWidth) / kHeight);
  ASSERT_TRUE(frame) << "the mission has no camera";

  // The sky at the top is the chapter's: between its horizon and zenith colours, or toward its
  // clouds' colour where a cloud passes.
  Eye().transform.SetRotation(EulerDegrees({0.0f, 0.0f, 0.0f}));
  Step();
  const Frame level = Shot();
  const uint8_t* sky = level.At(kWidth / 2, 4);
  const Color top = frame->air.skyTop, bottom = frame->air.skyBottom;
  const Color cloud = frame->sky ? frame->sky->cloudColor : top;
  const float tops[3] = {top.r, top.g, top.b}, bottoms[3] = {bottom.r, bottom.g, bottom.b};
  const float clouds[3] = {cloud.r, cloud.g, cloud.b};
  for (int c = 0; c < 3; ++c) {
    const float lo = std::min({tops[c], bottoms[c], clouds[c]}) * 255 - 3;
    const float hi = std::max({tops[c], bottoms[c], clouds[c]}) * 255 + 3;
    EXPECT_TRUE(sky[c] >= lo && sky[c] <= hi)
        << "channel " << c << " of the sky is " << int(sky[c]) << ", not between the chapter's";
  }

  // An enemy turned to at the aim point covers the centre: it differs from the same view with
  // him hidden.
  const std::vector<GameObject*> alive = LivingEnemies();
  ASSERT_FALSE(alive.empty());
  GameObject* enemy = alive.front();
  const auto aimAt = [&](Vec3 point) {
    const Vec3 d = glm::normalize(point - Eye().transform.position());
    Eye().transform.SetRotation(EulerDegrees(
        {-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)), 0.0f}));
  };
  // One frame for the view to follow the eye; none between the two pictures.
  aimAt(BodyOf(*enemy));
  Step();
  aimAt(BodyOf(*enemy));
  Step();
  const Frame seen = Shot();
  enemy->SetActive(false);
  const Frame hidden = Shot();
  enemy->SetActive(true);
  EXPECT_GE(seen.Differing(hidden, kWidth / 2, kHeight / 2, 1), 9)
      << "the enemy at the aim point does not cover the centre";

  // Zoomed: the mask darkens the corners and leaves the centre clear, where the enemy is bigger.
  TapOn("Zoom");
  aimAt(BodyOf(*enemy));
  Step();
  const Frame zoomed = Shot();
  for (auto [x, y] : {std::pair{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}})
    EXPECT_LT(zoomed.Brightness(x, y), 30.0f) << "the scope's corner " << x << "," << y << " is not dark";
  enemy->SetActive(false);
  const Frame zoomedHidden = Shot();
  enemy->SetActive(true);
  if (!std::filesystem::exists(AtlasFolder() / "ui.json")) {
    GTEST_SKIP() << "no picture atlas at " << AtlasFolder() << ": the scope is a placeholder";
  }
  EXPECT_GE(zoomed.Differing(zoomedHidden, kWidth / 2, kHeight / 2, 6), 100)
      << "through the scope the centre does not show the enemy";

  Keep("chapter" + std::to_string(GetParam().chapter) + "_zoomed.png");
}

INSTANTIATE_TEST_SUITE_P(EveryChapter, ChapterWorld,
                         ::testing::Values(ChapterCase{1, 1}, ChapterCase{2, 9}, ChapterCase{3, 17},
                                           ChapterCase{4, 25}, ChapterCase{5, 33}),
                         [](const auto& test) { return "Chapter" + std::to_string(test.param.chapter); });

}  // namespace
}  // namespace scopeline

namespace scopeline {
namespace {

// The last kill: the view rides the bullet at the slow time scale with its trail drawn behind
// it, then the won panel shows over the world.
TEST_F(MissionWindow, TheLastKillRidesTheBulletToTheWonPanel) {
  StartMission(1);
  Run("run 6\nshoot Enemy1 head\nstep 1\nshoot Enemy2 body\nstep 1\nshoot Enemy2 body\nstep 1\n"
      "shoot Enemy3 body\nstep 1\nshoot Enemy3 body\nstep 1\nshoot Enemy4 body\nstep 1\n");
  ASSERT_LT(engine().timeScale(), 1.0f) << "the last kill did not slow time";
  GameObject* bullet = engine().Find("FinalBullet");
  ASSERT_TRUE(bullet && bullet->activeInHierarchy());
  Step(20);
  const auto frame = render::CollectWorld(engine(), static_cast<float>(kWidth) / kHeight);
  ASSERT_TRUE(frame);
  EXPECT_LT(glm::distance(frame->camera.eye, bullet->transform.position()), 3.0f)
      << "the view does not follow the bullet";
  ASSERT_EQ(frame->trails.size(), 1u) << "no trail behind the bullet";
  EXPECT_GT(glm::distance(frame->trails[0].points.front(), frame->trails[0].points.back()), 0.3f);
  // The trail is drawn: the picture differs from the same frame with the trail switched off.
  const Frame riding = Shot();
  bullet->GetComponent<Trail>()->SetEnabled(false);
  const Frame bare = Shot();
  bullet->GetComponent<Trail>()->SetEnabled(true);
  int differing = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2)
      differing += riding.Differing(bare, x, y, 0);
  EXPECT_GT(differing, 20) << "the trail is not drawn";

  Run("run 30\nrun 1.6\nexpect object pnLevelComplete active\n");
  EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
  const Frame won = Shot();
  Run("hide pnLevelComplete\n");
  const Frame world = Shot();
  Run("show pnLevelComplete\n");
  EXPECT_GT(won.Differing(world, kWidth / 2, kHeight / 2, 40), 2000)
      << "the won panel is not drawn over the world";
  Keep("won.png");
}

}  // namespace
}  // namespace scopeline

namespace scopeline {
namespace {

// The pixels of the enemies' red on the minimap within `r` (window pixels).
int MapRed(const Frame& f, const render::Rect& r) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
      if (x < 0 || y < 0 || x >= f.w || y >= f.h) continue;
      const uint8_t* p = f.At(x, y);
      if (p[0] > 190 && p[1] < 100 && p[2] < 110) ++n;
    }
  }
  return n;
}

// The minimap top right: the player's arrow at its centre and the soldiers' red dots, all
// inside its frame; a dead soldier's dot goes.
TEST_F(MissionWindow, TheMinimapShowsThePlayerAndTheEnemiesInItsFrame) {
  StartMission(1);
  Run("run 6\n");
  Step();
  GameObject* map = engine().Find("Minimap");
  ASSERT_TRUE(map);
  const render::Rect frame = Fit().ToWindow(*render::ElementRect(*map));
  const Frame seen = Shot();
  const int red = MapRed(seen, frame);
  EXPECT_GE(red, 4 * 12) << "the minimap shows no enemies' dots";
  // Around the frame (a band as wide as a dot), no red: the dots stay inside.
  const float band = 10.0f;
  const render::Rect around{frame.x - band, frame.y - band, frame.w + 2 * band, frame.h + 2 * band};
  EXPECT_EQ(MapRed(seen, around), red) << "a dot lies outside the minimap's frame";

  if (!std::filesystem::exists(AtlasFolder() / "ui.json")) {
    GTEST_SKIP() << "no picture atlas at " << AtlasFolder() << ": the player's arrow is a placeholder";
  }
  // The player's bright arrow at the centre, over the dark frame.
  const int cx = static_cast<int>(frame.x + frame.w / 2), cy = static_cast<int>(frame.y + frame.h / 2);
  int bright = 0;
  for (int y = cy - 8; y <= cy + 8; ++y)
    for (int x = cx - 8; x <= cx + 8; ++x)
      bright += seen.Brightness(x, y) > 200.0f;
  EXPECT_GE(bright, 20) << "no player's marker at the minimap's centre";
  EXPECT_LT(seen.Brightness(static_cast<int>(frame.x + 12), static_cast<int>(frame.y + frame.h - 12)), 80.0f)
      << "the minimap's frame is not dark";

  Run("shoot Enemy1 head\nstep 1\n");
  Step();
  const int left = MapRed(Shot(), frame);
  EXPECT_GT(left, 0);
  EXPECT_LT(left, red - 12) << "the dead soldier's dot is still on the minimap";
  Keep("minimap.png");
}

}  // namespace
}  // namespace scopeline

namespace scopeline {
namespace {

// ---- every shot answers ----

// Pixels of the square of `half` around the window's centre that pass `is`.
int AroundCentre(const Frame& f, int half, const std::function<bool(const uint8_t*)>& is) {
  int n = 0;
  for (int y = f.h / 2 - half; y <= f.h / 2 + half; ++y)
    for (int x = f.w / 2 - half; x <= f.w / 2 + half; ++x)
      n += is(f.At(x, y));
  return n;
}
bool White(const uint8_t* p) {
  return p[0] > 235 && p[1] > 235 && p[2] > 235;
}
// The kill marker's red.
bool MarkerRed(const uint8_t* p) {
  return p[0] > 200 && p[1] < 120 && p[2] < 130;
}

class ShotAnswers : public MissionWindow {
 protected:
  // The overlay's pictures drawn this frame.
  bool Drawn(const std::string& sprite) {
    for (const render::OverlayItem& item : render::CollectOverlay(engine()))
      if (item.kind == render::OverlayItem::Kind::kPicture && item.sprite == sprite) return true;
    return false;
  }
  // The view sways through the scope: a second finger holds the breath (once it has come back)
  // so that where the eye points is where the shot goes.
  void HoldBreath() {
    for (int rest = 0; rest < 600 && FpsPlayer::instance->breath() < 0.6f; ++rest) Step();
    Finger(SDL_FINGERDOWN, Vec2(engine().Find("HoldBreath")->transform.position()), 8);
    Step(20);
  }
  void LetBreathGo() {
    Finger(SDL_FINGERUP, Vec2(engine().Find("HoldBreath")->transform.position()), 8);
    Step();
  }
  // Aims through the scope at `target`'s body by drags and taps Fire once it is on him; the
  // frame drawn just before the tap. False when he never came into the line of fire.
  bool FireOnBody(GameObject& target, Frame& before) {
    for (int wait = 0; wait < 120; ++wait) {
      HoldBreath();
      AimByDrags([&] { return BodyOf(target); }, 0.05f);
      const Transform& t = Eye().transform;
      const auto hit = engine().physics().Raycast(t.position(), t.forward(), 2000.0f, ~0u);
      bool on = false;
      for (const GameObject* o = hit ? &hit->collider->gameObject() : nullptr; o; o = o->parent())
        on = on || o == &target;
      if (!on || hit->collider->gameObject().name == "Head") {
        LetBreathGo();
        Step(10);
        continue;
      }
      before = Shot();
      Finger(SDL_FINGERDOWN, Vec2(engine().Find("Fire")->transform.position()));
      Step();
      Finger(SDL_FINGERUP, Vec2(engine().Find("Fire")->transform.position()));
      Step();
      LetBreathGo();
      return true;
    }
    return false;
  }
};

// A body hit the soldier lives through shows the white marker at the aim point, and no kill
// marker; the shot that kills him shows the red one instead.
TEST_F(ShotAnswers, ABodyHitShowsTheMarkerAndAKillShowsItsOwn) {
  if (!std::filesystem::exists(AtlasFolder() / "ui.json")) {
    GTEST_SKIP() << "no picture atlas at " << AtlasFolder() << ": the markers are placeholders";
  }
  StartMission(1);
  Step(360);  // the soldiers walk out from behind their walls
  GameObject* target = nullptr;
  for (GameObject* e : LivingEnemies()) {
    if (!e->GetComponent<DamageReceiver>()) continue;  // a ragdoll: the rifle wounds, then kills
    if (!target || glm::length(ErrorTo(BodyOf(*e))) < glm::length(ErrorTo(BodyOf(*target))))
      target = e;
  }
  ASSERT_TRUE(target);
  TapOn("Zoom");
  Frame before;
  ASSERT_TRUE(FireOnBody(*target, before)) << "the soldier never came into the line of fire";
  ASSERT_FALSE(IsDead(*target)) << "one body shot of the starter rifle kills";
  ASSERT_LT(target->GetComponent<DamageReceiver>()->hitPoints, 100.0f) << "the shot missed";
  const Frame hit = Shot();
  Keep("hit_marker.png");
  EXPECT_GE(AroundCentre(hit, 20, White) - AroundCentre(before, 20, White), 40)
      << "no hit marker at the aim point";
  // The reticle's red dot blends at its rim with whatever stands behind it, which moves with the
  // wounded soldier: a few pixels either way, against the kill marker's forty and more.
  EXPECT_LE(AroundCentre(hit, 36, MarkerRed) - AroundCentre(before, 36, MarkerRed), 10)
      << "a wound shows the kill's marker";
  EXPECT_TRUE(Drawn("hit_marker"));
  EXPECT_FALSE(Drawn("kill_marker"));
  Step(30);
  EXPECT_FALSE(Drawn("hit_marker")) << "the marker stays on the view";

  Step(40);  // the rifle's bolt is ready again
  ASSERT_TRUE(FireOnBody(*target, before)) << "the soldier never came into the line of fire";
  ASSERT_TRUE(IsDead(*target));
  const Frame kill = Shot();
  Keep("kill_marker.png");
  EXPECT_GE(AroundCentre(kill, 36, MarkerRed) - AroundCentre(before, 36, MarkerRed), 40)
      << "no kill marker at the aim point";
  EXPECT_TRUE(Drawn("kill_marker"));
  EXPECT_FALSE(Drawn("hit_marker")) << "a kill shows the wound's marker";
}

// A shot into the open ground raises a puff of dust where it lands, at the aim point, and shows
// no marker.
TEST_F(ShotAnswers, AMissRaisesDustWhereItLands) {
  StartMission(1);
  Step(5);
  // The sand a little way out from the tower, away from every soldier's route.
  const Vec3 eye = Eye().transform.position();
  const Vec3 ahead = glm::normalize(Vec3(Eye().transform.forward().x, 0.0f, Eye().transform.forward().z));
  const Vec3 right(ahead.z, 0.0f, -ahead.x);
  Vec3 ground = eye + ahead * 14.0f + right * 6.0f;
  const auto down = engine().physics().Raycast(ground + Vec3(0, 20, 0), {0, -1, 0}, 100.0f);
  ASSERT_TRUE(down) << "no ground below the aim point";
  ground = down->point;
  TapOn("Zoom");
  HoldBreath();
  AimByDrags([&] { return ground; }, 0.1f);
  Step(2);
  const Frame before = Shot();
  TapOn("Fire", 1);
  Step(4);
  const Frame dust = Shot();
  LetBreathGo();
  Keep("miss_dust.png");
  EXPECT_GE(dust.Differing(before, kWidth / 2, kHeight / 2, 10), 60)
      << "no dust where the shot landed";
  EXPECT_FALSE(Drawn("hit_marker"));
  EXPECT_FALSE(Drawn("kill_marker"));
  Step(60);
  EXPECT_LT(Shot().Differing(before, kWidth / 2, kHeight / 2, 10), 20) << "the dust never settles";
}

// A shot on the parked vehicle behind the tower strikes a hot spark off its metal, and no dust.
TEST_F(ShotAnswers, AMissOnMetalStrikesASpark) {
  StartMission(1);
  Step(5);
  GameObject* car = engine().Find("Vehicle");
  ASSERT_TRUE(car && car->activeInHierarchy());
  const Vec3 top = car->transform.position() + Vec3(0.0f, 0.7f, 0.0f);
  AimByDrags([&] { return top; }, 1.0f, 40);  // turned round to it, then finely through the scope
  TapOn("Zoom");
  AimByDrags([&] { return top; }, 0.1f);
  Step(2);
  const Frame before = Shot();
  TapOn("Fire", 1);
  const Frame spark = Shot();
  Keep("miss_spark.png");
  // Hot yellow to orange: bright red and green, far less blue.
  const auto hot = [](const uint8_t* p) { return p[0] > 230 && p[1] > 150 && p[2] + 80 < p[0]; };
  EXPECT_GE(AroundCentre(spark, 12, hot) - AroundCentre(before, 12, hot), 9)
      << "no spark where the shot struck the metal";
  EXPECT_FALSE(Drawn("hit_marker"));
  Step(30);
  EXPECT_LT(Shot().Differing(before, kWidth / 2, kHeight / 2, 10), 20) << "the spark lingers";
}

// The farthest soldier of any mission, standing where his route takes him farthest from the
// player's eye: his muzzle flash, unzoomed, is a few bright pixels of the window.
TEST_F(ShotAnswers, AMuzzleFlashShowsAtTheMissionsLongestRange) {
  Run("load LevelSelection\n");
  Run("load GamePlay\nstep 1\n");
  const LevelManager* levels = engine().FindObjectOfType<LevelManager>();
  ASSERT_TRUE(levels);
  int farMission = 0;
  std::string farName;
  Vec3 farPoint(0.0f);
  float farthest = 0.0f;
  for (size_t m = 0; m < levels->Levels.size(); ++m) {
    const Vec3 spawn = levels->playerSpawns[m]->transform.position() + Vec3(0.0f, 1.6f, 0.0f);
    for (const auto& child : levels->Levels[m]->children()) {
      const auto* soldier = child->GetComponent<SimpleEnemy>();
      if (!soldier) continue;
      for (const Vec3& p : soldier->patrol) {
        if (glm::length(p - spawn) <= farthest) continue;
        farthest = glm::length(p - spawn);
        farMission = static_cast<int>(m) + 1;
        farName = child->name;
        farPoint = p;
      }
    }
  }
  ASSERT_GT(farMission, 0) << "no soldier in any mission";
  StartMission(farMission);
  GameObject* soldier = nullptr;
  for (GameObject* e : LivingEnemies())
    if (e->name == farName) soldier = e;
  ASSERT_TRUE(soldier);
  // He stands at that point facing the player, with nothing between them.
  soldier->GetComponent<SimpleEnemy>()->SetEnabled(false);
  soldier->GetComponent<NavAgent>()->SetEnabled(false);
  soldier->transform.SetPosition(farPoint);
  const Vec3 eye = Eye().transform.position();
  soldier->transform.SetRotation(
      EulerDegrees({0.0f, glm::degrees(std::atan2(eye.x - farPoint.x, eye.z - farPoint.z)), 0.0f}));
  engine().ForEachObject([](GameObject& o) {
    if (o.name == "Cover") o.SetActive(false);
    return true;
  });
  GameObject* flash = soldier->GetComponent<SimpleEnemy>()->muzzleFlash;
  ASSERT_TRUE(flash);
  Step();
  const Vec3 at = flash->transform.position();
  const Vec3 d = glm::normalize(at - eye);
  Eye().transform.SetRotation(
      EulerDegrees({-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)), 0.0f}));
  Step();
  const Frame dark = Shot();
  flash->SetActive(true);
  Step();
  const Frame lit = Shot();
  Keep("far_flash.png");
  flash->SetActive(false);
  int bright = 0;
  for (int y = kHeight / 2 - 12; y <= kHeight / 2 + 12; ++y) {
    for (int x = kWidth / 2 - 12; x <= kWidth / 2 + 12; ++x) {
      const uint8_t* p = lit.At(x, y);
      const uint8_t* q = dark.At(x, y);
      // Brighter than what it stands against, and the flash's hot yellow.
      bright += p[0] + p[1] + p[2] > q[0] + q[1] + q[2] + 90 && p[0] > 220 && p[1] > 170;
    }
  }
  EXPECT_GE(bright, 9) << "a flash at " << farthest << " m in mission " << farMission
                       << " is not a few bright pixels";
}

}  // namespace
}  // namespace scopeline
