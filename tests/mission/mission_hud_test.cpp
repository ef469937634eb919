// The mission's HUD of the player's body: the health bar, being hit (the flash by side, the
// sound, the buzz and its setting), low health, the health-pack badge, the crosshair, and the
// HUD out of the way of the final shot.

#include <gtest/gtest.h>

#include "mission/final_shot_camera.h"
#include "mission/mission_hud.h"
#include "platform/engine/haptics.h"
#include "platform/render/overlay.h"
#include "screens/vibration_setting.h"
#include "support/mission_fixture.h"

namespace scopeline {
namespace {

TEST(MissionHudSide, TheShotsSideIsWhereTheShooterStandsFromTheView) {
  Engine engine;
  GameObject* eye = engine.CreateObject("Eye");
  eye->transform.SetPosition({5.0f, 2.0f, 5.0f});
  struct Case {
    float yaw;  // the view's
    Vec3 shooterOffset;
    MissionHud::Side side;
  };
  using S = MissionHud::Side;
  for (const Case c : {Case{0, {0, 0, 10}, S::kAhead}, Case{0, {10, 0, 0}, S::kRight},
                       Case{0, {-10, 0, 0}, S::kLeft}, Case{0, {0, 0, -10}, S::kBehind},
                       Case{0, {10, 0, 10.5f}, S::kAhead}, Case{0, {10, 0, 9.5f}, S::kRight},
                       Case{0, {-3, 0, -10}, S::kBehind}, Case{0, {0, 30, 1}, S::kAhead},
                       // Turned right a quarter, what stood ahead is on the left.
                       Case{90, {0, 0, 10}, S::kLeft}, Case{90, {10, 0, 0}, S::kAhead},
                       // Looking down steeply changes nothing of the side.
                       Case{-90, {0, 0, 10}, S::kRight}}) {
    eye->transform.SetRotation(EulerDegrees({40.0f, c.yaw, 0.0f}));
    EXPECT_EQ(MissionHud::SideOf(eye->transform, Vec3(5, 2, 5) + c.shooterOffset), c.side)
        << "yaw " << c.yaw << " shooter at " << c.shooterOffset.x << "," << c.shooterOffset.z;
  }
  // A shooter exactly where the view stands has no side: counted as ahead, never a fault.
  EXPECT_EQ(MissionHud::SideOf(eye->transform, {5, 2, 5}), S::kAhead);
}

class MissionHudTest : public testing::MissionTest {
 protected:
  void OnSound(std::string_view clip) override { sounds.emplace_back(clip); }
  MissionPlayer& player() { return *static_cast<MissionPlayer*>(FpsPlayer::instance); }
  MissionHud& hud() { return *engine.FindObjectOfType<MissionHud>(); }
  CountingHaptics& haptics() { return dynamic_cast<CountingHaptics&>(engine.Service<Haptics>()); }
  // A shot of a soldier standing at `at` lands on the player.
  void ShotFrom(Vec3 at, int damage) {
    struct Soldier : MissionSoldier {
      void Hit(const RaycastHit& h) { OnShotHit(h); }
    };
    GameObject* holder = engine.CreateObject("Shooter");
    holder->transform.SetPosition(at);
    auto* soldier = holder->AddComponent<Soldier>();
    soldier->damage = damage;
    soldier->Hit(RaycastHit{player().gameObject().GetComponent<Collider>(), {}, {}, 1.0f});
    engine.Destroy(*holder);
  }
  // Where a soldier stands `side` of the player's view, 30 m away.
  Vec3 Beside(float degreesRight) {
    const Transform& eye = player().cameraObject->transform;
    Vec3 ahead = eye.forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    const float a = glm::radians(degreesRight);
    const Vec3 right(ahead.z, 0, -ahead.x);
    return eye.position() + (ahead * std::cos(a) + right * std::sin(a)) * 30.0f;
  }
  float FillWidth() { return Find("HealthFill")->GetComponent<RectTransform>()->size.x; }
  std::vector<std::string> Flashing() {
    std::vector<std::string> shown;
    for (const char* name : {"HitLeft", "HitRight", "HitAhead", "HitBehind"})
      if (Shown(name)) shown.emplace_back(name);
    return shown;
  }

  std::vector<std::string> sounds;
};

TEST_F(MissionHudTest, AHitLowersTheBarFlashesItsSideSoundsAndBuzzes) {
  Play(1, 1);
  // Only the test's own shots land: the mission's soldiers' take nothing, and are not felt.
  engine.ForEachObject([](GameObject& o) {
    if (auto* soldier = o.GetComponent<SimpleEnemy>()) soldier->damage = 0;
    return true;
  });
  engine.Frame();
  const float full = FillWidth();
  EXPECT_GT(full, 200.0f);
  EXPECT_TRUE(Flashing().empty()) << "a flash before any hit";
  const Vec3 fullAt = Find("HealthFill")->transform.position();

  const struct {
    float degreesRight;
    const char* edge;
  } shots[] = {{-90, "HitLeft"}, {80, "HitRight"}, {10, "HitAhead"}, {170, "HitBehind"}};
  int hits = 0;
  for (const auto& shot : shots) {
    sounds.clear();
    ShotFrom(Beside(shot.degreesRight), 10);
    engine.Frame();
    ++hits;
    EXPECT_EQ(Flashing(), std::vector<std::string>{shot.edge}) << shot.degreesRight;
    EXPECT_EQ(Count(sounds, "PlayerHit"), 1);
    EXPECT_EQ(haptics().rumbles(), hits);
    // The flash fades and goes.
    Run(1.0);
    EXPECT_TRUE(Flashing().empty()) << shot.edge << " stayed";
  }
  EXPECT_FLOAT_EQ(player().hitPoints, 60.0f);
  EXPECT_NEAR(FillWidth(), full * 0.6f, 0.01f);
  // The bar shrinks toward its left end, which stays where it was.
  const float left = Find("HealthFill")->transform.position().x - FillWidth() / 2;
  EXPECT_NEAR(left, fullAt.x - full / 2, 0.01f);

  // Switched off, a hit still flashes and sounds, but nothing buzzes.
  engine.store().SetInt(keys::kVibration, 0);
  sounds.clear();
  ShotFrom(Beside(-90), 10);
  engine.Frame();
  EXPECT_EQ(Flashing(), std::vector<std::string>{"HitLeft"});
  EXPECT_EQ(Count(sounds, "PlayerHit"), 1);
  EXPECT_EQ(haptics().rumbles(), hits);

  // A shot that takes nothing is not felt.
  engine.store().SetInt(keys::kVibration, 1);
  Run(1.0);
  sounds.clear();
  ShotFrom(Beside(90), 0);
  engine.Frame();
  EXPECT_TRUE(Flashing().empty());
  EXPECT_EQ(Count(sounds, "PlayerHit"), 0);
}

TEST_F(MissionHudTest, UnderAThirdTheEdgesDarkenWithAHeartbeat) {
  Play(1, 1);
  struct Case {
    float hp;
    bool low;
  };
  for (const Case c : {Case{100, false}, Case{34, false}, Case{33, true}, Case{5, true}}) {
    sounds.clear();
    // Held there, whatever the soldiers' shots take meanwhile.
    for (int frame = 0; frame < 180; ++frame) {
      player().hitPoints = c.hp;
      engine.Frame();
    }
    EXPECT_EQ(Shown("LowHealth"), c.low) << c.hp;
    // About one beat in 0.9 s: three or four in three seconds.
    const int beats = Count(sounds, "Heartbeat");
    if (c.low) {
      EXPECT_GE(beats, 3) << c.hp;
      EXPECT_LE(beats, 4) << c.hp;
    } else {
      EXPECT_EQ(beats, 0) << c.hp;
    }
  }
  // A health pack takes the player back above it: the edges clear and the heart is still.
  engine.store().SetInt(keys::kGiveHealth, 1);
  Find("UseHealth")->GetComponent<Button>()->Press();
  sounds.clear();
  Run(2.0);
  EXPECT_FALSE(Shown("LowHealth"));
  EXPECT_FALSE(Shown("Heartbeat"));
  EXPECT_EQ(Count(sounds, "Heartbeat"), 0);
}

TEST_F(MissionHudTest, TheBadgeCountsTheStoredPacksAndATapUsesOne) {
  Play(1, 1);
  engine.store().SetInt(keys::kGiveHealth, 3);
  engine.Frame();
  EXPECT_EQ(FindText("healthLabel"), "3");
  Button* use = Find("UseHealth")->GetComponent<Button>();
  // At full health a tap keeps the pack.
  use->Press();
  engine.Frame();
  EXPECT_EQ(FindText("healthLabel"), "3");
  player().hitPoints = 20;
  use->Press();
  engine.Frame();
  EXPECT_EQ(player().hitPoints, 100.0f);
  EXPECT_EQ(FindText("healthLabel"), "2");
  EXPECT_EQ(engine.store().GetInt(keys::kGiveHealth), 2);
  EXPECT_NEAR(hud().healthShown(), 1.0f, 1e-6f);
  // The badge sits on the button's top right corner, inside the HUD's top band.
  const auto badge = render::ElementRect(*Find("healthLabel"));
  const auto button = render::ElementRect(*Find("UseHealth"));
  ASSERT_TRUE(badge && button);
  EXPECT_GT(badge->x + badge->w, button->x + button->w);
  EXPECT_GT(badge->y + badge->h, button->y + button->h);
  EXPECT_LE(badge->y + badge->h, 1080.0f);
}

TEST_F(MissionHudTest, TheCrosshairShowsOnlyWithoutTheScope) {
  Play(1, 1);
  engine.Frame();
  EXPECT_TRUE(Shown("Crosshair"));
  const auto at = render::ElementRect(*Find("Crosshair"));
  ASSERT_TRUE(at);
  EXPECT_FLOAT_EQ(at->x + at->w / 2, 960.0f);
  EXPECT_FLOAT_EQ(at->y + at->h / 2, 540.0f);
  player().SetZoomInput(true);
  engine.Frame();
  EXPECT_FALSE(Shown("Crosshair"));
  player().SetZoomInput(false);
  engine.Frame();
  EXPECT_TRUE(Shown("Crosshair"));
}

TEST_F(MissionHudTest, TheFinalShotHidesTheHudUntilTheWonPanel) {
  Play(1, 1);
  Run(6.0);
  const std::vector<GameObject*> enemies = Enemies();
  // Every enemy but one falls to the kit's own damage; the last one takes the final shot.
  for (size_t i = 0; i + 1 < enemies.size(); ++i) {
    if (auto* r = enemies[i]->GetComponent<DamageReceiver>())
      r->ApplyDamage(1000, {}, {}, nullptr, true, false, nullptr, 0.0f);
    if (auto* s = enemies[i]->GetComponent<SimpleEnemy>()) s->TakeHit(1000);
  }
  engine.Frame();
  ASSERT_TRUE(Shown("pnGamePlay"));
  ASSERT_TRUE(Shown("ControlCanvas"));
  ASSERT_TRUE(Shown("Minimap"));
  GameObject* last = enemies.back();
  for (int i = 0; i < 600 && !BulletInFlight(); ++i) {
    if (InLineOfFire(*last)) FireAt(*last);
    engine.Frame();
  }
  ASSERT_TRUE(BulletInFlight()) << "the final shot was not launched";
  engine.Frame();
  EXPECT_FALSE(Shown("pnGamePlay"));
  EXPECT_FALSE(Shown("ControlCanvas"));
  EXPECT_FALSE(Shown("Minimap"));
  EXPECT_TRUE(render::CollectOverlay(engine).empty())
      << "something of the interface is drawn over the final shot";

  for (int i = 0; i < 60 * 60 && !Shown("pnLevelComplete"); ++i)
    engine.Frame();
  ASSERT_TRUE(Shown("pnLevelComplete"));
  engine.Frame();
  EXPECT_TRUE(Shown("ControlCanvas")) << "the controls did not come back with the won panel";
  EXPECT_TRUE(Shown("Minimap"));
  EXPECT_FALSE(Shown("pnGamePlay")) << "the won panel keeps the mission's HUD hidden";
}

TEST_F(MissionHudTest, VibrationIsSwitchedInTheSettingsAndStored) {
  Play(1, 1);
  EXPECT_TRUE(keys::VibrationWanted(engine.store())) << "on until switched off";
  gm().btn_pause();
  Run(0.2);
  gm().SettingOn();
  engine.Frame();
  ASSERT_TRUE(Shown("VibrationOff"));
  const auto fillOf = [&](const char* name) { return Find(name)->GetComponent<Image>()->color; };
  const Color primary = fillOf("VibrationOn");
  EXPECT_NE(primary, fillOf("VibrationOff")) << "the chosen one is not lit";
  Find("VibrationOff")->GetComponent<Button>()->Press();
  EXPECT_EQ(engine.store().GetInt(keys::kVibration), 0);
  EXPECT_FALSE(keys::VibrationWanted(engine.store()));
  EXPECT_EQ(fillOf("VibrationOff"), primary);
  const int before = haptics().rumbles();
  Find("VibrationOn")->GetComponent<Button>()->Press();
  EXPECT_EQ(engine.store().GetInt(keys::kVibration), 1);
  EXPECT_EQ(haptics().rumbles(), before + 1) << "switching it on gives no buzz to feel";
  EXPECT_EQ(fillOf("VibrationOn"), primary);

  // The choice is kept: the next mission's settings show it.
  Find("VibrationOff")->GetComponent<Button>()->Press();
  Play(1, 1);
  gm().SettingOn();
  engine.Frame();
  EXPECT_EQ(fillOf("VibrationOff"), primary);
}

TEST(Haptics, TheDefaultCountsBuzzesWithinTheirBounds) {
  CountingHaptics h;
  h.Rumble(0.5f, 0.0f);
  h.Rumble(0.5f, -1.0f);
  h.Rumble(0.5f, std::nanf(""));
  EXPECT_EQ(h.rumbles(), 0) << "a buzz of no length was counted";
  h.Rumble(3.0f, 9.0f);
  EXPECT_EQ(h.rumbles(), 1);
  EXPECT_EQ(h.lastStrength(), 1.0f);
  EXPECT_EQ(h.lastSeconds(), 1.0f);
  h.Rumble(std::nanf(""), 0.2f);
  EXPECT_EQ(h.lastStrength(), 0.0f);
}

}  // namespace
}  // namespace scopeline
