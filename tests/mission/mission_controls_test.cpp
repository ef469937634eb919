// The mission's controls acting through the engine's touches: turning, the scope and its steps,
// the trigger with its magazine and reload, grenades, rifles picked up, dropped and changed, and
// the saved state those leave behind.

#include "mission/mission_controls.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <sstream>

#include "support/mission_fixture.h"

namespace scopeline {
namespace {

using testing::MissionTest;

// A free spot of the 1920x1080 screen: no control and no button lies there.
constexpr Vec2 kFree{800.0f, 650.0f};

class MissionControlsTest : public MissionTest {
 public:
  MissionControls& controls() const { return *engine.FindObjectOfType<MissionControls>(); }
  Vec2 CentreOf(ControlId id) const {
    const GameObject* o = controls().controls[static_cast<size_t>(id)];
    return Vec2(o->transform.position());
  }
  // A finger put down and lifted on a control, one frame each.
  void Tap(ControlId id, int finger = 5) {
    engine.input().TouchDown(finger, CentreOf(id));
    engine.Frame();
    engine.input().TouchUp(finger, CentreOf(id));
    engine.Frame();
  }
  // The store as text, for comparing everything it holds.
  std::map<std::string, std::string> Store() const {
    std::map<std::string, std::string> all;
    for (const auto& e : engine.store().Entries()) {
      std::ostringstream v;
      std::visit([&](const auto& x) { v << x; }, e.value);
      all[e.key] = v.str();
    }
    return all;
  }
  static Vec3 HeadOf(const GameObject& e) {
    const GameObject* head = e.FindChild("Head");
    return head->transform.position() + head->GetComponent<Collider>()->center;
  }
  // Whether the eye sees the enemy's head first along the line to it.
  bool HeadInSight(const GameObject& e) {
    const Vec3 eye = FpsPlayer::instance->cameraObject->transform.position();
    const auto hit = engine.physics().Raycast(
        eye, HeadOf(e) - eye, 1000.0f, layers::kDefaultRaycastMask & ~(1u << layers::kPlayer));
    return hit && hit->gameObject().name == "Head" && hit->gameObject().parent() == &e;
  }
  static Vec2 YawPitch(Vec3 d) {
    d = glm::normalize(d);
    return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::asin(d.y))};
  }
  Vec2 ViewYawPitch() const {
    return YawPitch(FpsPlayer::instance->cameraObject->transform.forward());
  }
  bool PickupShown() const {
    return controls().controls[static_cast<size_t>(ControlId::kGunPickup)]->activeInHierarchy();
  }
  FpsWeapon* Held() const { return FpsPlayer::instance->CurrentWeapon(); }
  FpsWeapon* Rifle(std::string_view name) const {
    for (FpsWeapon* w : FpsPlayer::instance->weapons) {
      if (w->weaponName == name) return w;
    }
    return nullptr;
  }
};

TEST_F(MissionControlsTest, MissionOneIsPlayedByTouchesAlone) {
  Play(1, 1);
  ASSERT_EQ(EnemyLeft::instance->myenemiesleft, 4);
  // Wait for a ragdoll whose head is in the open.
  GameObject* target = nullptr;
  for (int i = 0; i < 1200 && !target; ++i) {
    engine.Frame();
    for (GameObject* e : Enemies()) {
      if (e->GetComponent<DamageReceiver>() && HeadInSight(*e)) target = e;
    }
  }
  ASSERT_NE(target, nullptr);
  Tap(ControlId::kZoom);
  ASSERT_TRUE(FpsPlayer::instance->isZoomed());
  // A finger on the free part of the screen drags the view onto the head.
  engine.input().TouchDown(1, kFree);
  engine.Frame();
  const Vec3 eye = FpsPlayer::instance->cameraObject->transform.position();
  const Vec2 want = YawPitch(HeadOf(*target) - eye);
  const Vec2 turn = want - ViewYawPitch();
  const MissionControls& c = controls();
  const float perPixel = c.lookDegreesPerPixel * c.camera->fieldOfView / c.baseFieldOfView;
  engine.input().TouchMove(1, kFree + turn / perPixel);
  engine.Frame();
  engine.input().TouchUp(1, kFree + turn / perPixel);
  EXPECT_NEAR(ViewYawPitch().x, want.x, 0.05f);
  EXPECT_NEAR(ViewYawPitch().y, want.y, 0.05f);
  // Fire acts on the touch itself, not on letting go.
  engine.input().TouchDown(2, CentreOf(ControlId::kFire));
  engine.Frame();
  EXPECT_TRUE(Dead(*target));
  EXPECT_EQ(EnemyLeft::instance->myenemiesleft, 3);
  EXPECT_EQ(Held()->rounds(), Held()->magazineSize - 1);
}

TEST_F(MissionControlsTest, FireActsWhileHeldAtTheRiflesIntervalAndEmptiesTheMagazine) {
  Play(1, 1);
  FpsWeapon* rifle = Held();
  ASSERT_EQ(rifle->weaponName, "StartRifle");
  ASSERT_EQ(rifle->magazineSize, 5);
  engine.input().TouchDown(2, CentreOf(ControlId::kFire));
  engine.Frame();
  EXPECT_EQ(rifle->shotsFired(), 1) << "the touch itself fires";
  Run(0.9);
  EXPECT_EQ(rifle->shotsFired(), 1) << "not before the interval";
  Run(0.2);
  EXPECT_EQ(rifle->shotsFired(), 2) << "held, it fires again after the interval";
  Run(3.0);
  EXPECT_EQ(rifle->shotsFired(), 5);
  EXPECT_EQ(rifle->rounds(), 0);
  EXPECT_TRUE(rifle->isReloading()) << "an empty magazine reloads by itself";
  EXPECT_TRUE(Shown("reloadBar"));
  EXPECT_EQ(FindText("ammoLabel"), "0/5");
  Run(1.0);
  EXPECT_EQ(rifle->shotsFired(), 5) << "no shot while reloading";
  Run(1.1);
  EXPECT_FALSE(rifle->isReloading());
  EXPECT_EQ(rifle->shotsFired(), 6) << "still held: it fires once the magazine is full";
  engine.input().TouchUp(2, CentreOf(ControlId::kFire));
  Run(2.0);
  EXPECT_EQ(rifle->shotsFired(), 6);
  EXPECT_FALSE(Shown("reloadBar"));
  EXPECT_EQ(FindText("ammoLabel"), "4/5");
  // Reload refills a part-used magazine after its delay.
  Tap(ControlId::kReload);
  EXPECT_TRUE(rifle->isReloading());
  Run(1.0);
  EXPECT_GT(rifle->reloadProgress(), 0.3f);
  EXPECT_LT(rifle->reloadProgress(), 0.7f);
  Run(1.1);
  EXPECT_EQ(FindText("ammoLabel"), "5/5");
}

TEST_F(MissionControlsTest, EveryControlActsFromWhereThePlayerDraggedIt) {
  engine.store().SetString(keys::kCustomized[0], "true");  // Fire
  engine.store().SetFloat("FireX", 400.0f);
  engine.store().SetFloat("FireY", 800.0f);
  engine.store().SetString(keys::kCustomized[1], "true");  // Zoom
  engine.store().SetFloat("ZoomX", 1000.0f);
  engine.store().SetFloat("ZoomY", 200.0f);
  Play(1, 1);
  engine.Frame();
  FpsWeapon* rifle = Held();
  const Vec2 view = ViewYawPitch();
  // At the designer's old place the finger is on the free screen: it turns, it does not fire.
  engine.input().TouchDown(1, {1690.0f, 290.0f});
  engine.Frame();
  engine.input().TouchMove(1, {1790.0f, 290.0f});
  engine.Frame();
  engine.input().TouchUp(1, {1790.0f, 290.0f});
  engine.Frame();
  EXPECT_EQ(rifle->shotsFired(), 0);
  EXPECT_NEAR(ViewYawPitch().x - view.x, 100.0f * controls().lookDegreesPerPixel, 0.01f);
  engine.input().TouchDown(2, {400.0f, 800.0f});
  engine.Frame();
  EXPECT_EQ(rifle->shotsFired(), 1);
  engine.input().TouchUp(2, {400.0f, 800.0f});
  engine.input().TouchDown(3, {1000.0f, 200.0f});
  engine.Frame();
  engine.Frame();  // the kit's zoom follows the button in the next frame
  EXPECT_TRUE(FpsPlayer::instance->isZoomed());
}

TEST_F(MissionControlsTest, TheViewTurnsSlowerThroughTheScopeAndPinchChangesItsSteps) {
  Play(5, 5);
  auto drag = [&](int finger, Vec2 by) {
    engine.input().TouchDown(finger, kFree);
    engine.Frame();
    engine.input().TouchMove(finger, kFree + by);
    engine.Frame();
    engine.input().TouchUp(finger, kFree + by);
    engine.Frame();
  };
  const float before = ViewYawPitch().x;
  drag(1, {50.0f, 0.0f});
  const float unzoomed = ViewYawPitch().x - before;
  EXPECT_NEAR(unzoomed, 6.0f, 0.01f);
  Tap(ControlId::kZoom);
  const MissionControls& c = controls();
  EXPECT_EQ(c.camera->fieldOfView, Held()->zoomSteps[0]);
  const float zoomedBefore = ViewYawPitch().x;
  drag(1, {50.0f, 0.0f});
  EXPECT_NEAR(ViewYawPitch().x - zoomedBefore, unzoomed * Held()->zoomSteps[0] / 60.0f, 0.01f);
  // Two fingers spreading step the scope in, up to its last step; closing steps it out.
  auto pinch = [&](float spread) {
    engine.input().TouchDown(1, {700.0f, 650.0f});
    engine.input().TouchDown(2, {900.0f, 650.0f});
    engine.Frame();
    engine.input().TouchMove(1, {700.0f - spread, 650.0f});
    engine.input().TouchMove(2, {900.0f + spread, 650.0f});
    engine.Frame();
    engine.input().TouchUp(1, {700.0f - spread, 650.0f});
    engine.input().TouchUp(2, {900.0f + spread, 650.0f});
    engine.Frame();
  };
  const float still = ViewYawPitch().x;
  pinch(80.0f);
  EXPECT_EQ(c.zoomStep(), 1);
  EXPECT_EQ(c.camera->fieldOfView, Held()->zoomSteps[1]);
  EXPECT_EQ(ViewYawPitch().x, still) << "a pinch does not turn the view";
  for (int i = 0; i < 4; ++i)
    pinch(80.0f);
  EXPECT_EQ(c.zoomStep(), static_cast<int>(Held()->zoomSteps.size()) - 1);
  pinch(-80.0f);
  EXPECT_EQ(c.zoomStep(), static_cast<int>(Held()->zoomSteps.size()) - 2);
  Tap(ControlId::kZoom);
  EXPECT_FALSE(FpsPlayer::instance->isZoomed());
  EXPECT_EQ(c.camera->fieldOfView, 60.0f);
}

// The look speed and the inverted look of the settings, stored and felt at once by a finger,
// a mouse or a gamepad alike (all turn the view through Look).
TEST_F(MissionControlsTest, TheStoredLookSpeedAndInvertedLookTurnTouchMouseAndGamepadAlike) {
  Play(1, 1);
  engine.Frame();
  MissionControls& c = controls();
  const auto turnBy = [&](bool touch, Vec2 pixels) {
    const Vec2 before = ViewYawPitch();
    if (touch) {
      engine.input().TouchDown(1, kFree);
      engine.Frame();
      engine.input().TouchMove(1, kFree + pixels);
      engine.Frame();
      engine.input().TouchUp(1, kFree + pixels);
      engine.Frame();
    } else {
      c.LookBy(pixels);
    }
    return ViewYawPitch() - before;
  };
  const struct {
    const char* name;
    float stored;  // LookSensitivity; 0 is a missing key
    int inverted;
    float speed;  // the turn as a share of the game's own
  } cases[] = {
      {"never set", 0.0f, 0, 1.0f},
      {"faster", 2.0f, 0, 2.0f},
      {"slower and inverted", 0.55f, 1, 0.55f},
      {"out of range reads as the game's own", 40.0f, 1, 1.0f},
  };
  const float base = c.lookDegreesPerPixel * 40.0f;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.stored == 0.0f) {
      engine.store().DeleteKey(keys::kLookSensitivity);
    } else {
      engine.store().SetFloat(keys::kLookSensitivity, k.stored);
    }
    engine.store().SetInt(keys::kInvertLook, k.inverted);
    for (const bool touch : {true, false}) {
      SCOPED_TRACE(touch ? "a finger" : "a mouse or a gamepad");
      const Vec2 turned = turnBy(touch, {40.0f, 0.0f});
      EXPECT_NEAR(turned.x, base * k.speed, 0.01f);
      const Vec2 up = turnBy(touch, {0.0f, 40.0f});
      EXPECT_NEAR(up.y, base * k.speed * (k.inverted ? -1.0f : 1.0f), 0.01f);
      turnBy(touch, {0.0f, -40.0f});  // level again
    }
  }
}

TEST_F(MissionControlsTest, AFingerThatStartsOnAControlNeverTurnsTheView) {
  Play(1, 1);
  const Vec3 start = FpsPlayer::instance->transform().position();
  const Vec2 view = ViewYawPitch();
  const Vec2 stick = CentreOf(ControlId::kMovement);
  // Down on the stick, then pushed far out over the free screen: the body moves, the view holds.
  engine.input().TouchDown(1, stick);
  engine.Frame();
  engine.input().TouchMove(1, stick + Vec2(0.0f, 400.0f));
  Run(0.2);
  EXPECT_EQ(ViewYawPitch(), view);
  const Vec3 moved = FpsPlayer::instance->transform().position();
  EXPECT_GT(glm::length(moved - start), 0.3f) << "the stick moved the player";
  EXPECT_TRUE(FpsPlayer::instance->isMoving());
  engine.input().TouchUp(1, stick + Vec2(0.0f, 400.0f));
  Run(0.1);
  EXPECT_FALSE(FpsPlayer::instance->isMoving());
  EXPECT_NEAR(moved.y, start.y, 1e-4f) << "the player walks on the tower's deck";
}

TEST_F(MissionControlsTest, NoFingerActsWhileTheMissionsInterfaceIsHidden) {
  Play(1, 1);
  FpsWeapon* rifle = Held();
  gm().PausewithDelay();
  engine.Frame();
  ASSERT_FALSE(Shown("pnGamePlay"));
  const Vec2 view = ViewYawPitch();
  const Vec2 beside{200.0f, 800.0f};  // beside the pause panel's card
  engine.input().TouchDown(2, CentreOf(ControlId::kFire));
  engine.input().TouchDown(1, beside);
  engine.Frame();
  engine.input().TouchMove(1, beside + Vec2(200.0f, 0.0f));
  engine.Frame();
  engine.input().TouchUp(1, beside + Vec2(200.0f, 0.0f));
  engine.input().TouchUp(2, CentreOf(ControlId::kFire));
  engine.Frame();
  EXPECT_EQ(rifle->shotsFired(), 0);
  EXPECT_EQ(ViewYawPitch(), view);
  gm().btn_resume();
  Tap(ControlId::kFire);
  EXPECT_EQ(rifle->shotsFired(), 1);
}

TEST_F(MissionControlsTest, GrenadesSpendTheStoredCountAndNeverGoBelowNone) {
  engine.store().SetInt(keys::kGrenade, 2);
  Play(1, 1);
  const auto before = Store();
  int thrown = 0;
  auto grenadesInFlight = [&] {
    int n = 0;
    engine.ForEachObject([&](GameObject& o) {
      if (o.GetComponent<Grenade>()) ++n;
      return true;
    });
    return n;
  };
  Tap(ControlId::kGernade);
  thrown += grenadesInFlight();
  EXPECT_EQ(engine.store().GetInt(keys::kGrenade), 1);
  Tap(ControlId::kGernade);
  EXPECT_EQ(engine.store().GetInt(keys::kGrenade), 0);
  Run(5.0);
  EXPECT_EQ(grenadesInFlight(), 0) << "both burst";
  Tap(ControlId::kGernade);
  EXPECT_EQ(engine.store().GetInt(keys::kGrenade), 0);
  EXPECT_EQ(grenadesInFlight(), 0) << "none left to throw";
  EXPECT_EQ(thrown, 1);
  // Nothing else of the saved state changed but the grenades and the frame's own keys.
  auto after = Store();
  after.erase(std::string(keys::kGrenade));
  auto wanted = before;
  wanted.erase(std::string(keys::kGrenade));
  EXPECT_EQ(after, wanted);
}

TEST_F(MissionControlsTest, AGrenadesBlastKillsWithinItsRadiusAndCountsAsARifleKillDoes) {
  Play(3, 3);
  engine.store().SetInt(keys::kScore, 1000);
  engine.Frame();
  std::vector<GameObject*> enemies = Enemies();
  GameObject* ragdoll = nullptr;
  for (GameObject* e : enemies) {
    if (e->GetComponent<DamageReceiver>()) ragdoll = e;
  }
  ASSERT_NE(ragdoll, nullptr);
  const int32_t kills = engine.store().GetInt(keys::kNumberOfTheKilledEnemy);
  const int left = EnemyLeft::instance->myenemiesleft;
  // Dropped at its feet.
  Grenade::Throw(engine, ragdoll->transform.position() + Vec3(0.5f, 0.3f, 0.0f),
                 {0.0f, -1.0f, 0.0f}, &FpsPlayer::instance->gameObject());
  Run(0.5);
  EXPECT_TRUE(Dead(*ragdoll));
  EXPECT_EQ(EnemyLeft::instance->myenemiesleft, left - 1);
  EXPECT_EQ(engine.store().GetInt(keys::kNumberOfTheKilledEnemy), kills + 1);
  EXPECT_GE(engine.store().GetInt(keys::kScore), 1100) << "a ragdoll's kill pays";
  EXPECT_EQ(Count(log, "Number of Killed Enemy : " + std::to_string(kills + 1)), 1);
  for (GameObject* e : enemies) {
    if (e == ragdoll) continue;
    const float d = glm::length(e->transform.position() - ragdoll->transform.position());
    if (d > 8.0f) {
      EXPECT_FALSE(Dead(*e)) << e->name << " stood " << d << " m away";
    }
  }
}

TEST_F(MissionControlsTest, RiflesPickedUpDroppedAndChangedLeaveTheStoredRiflesAsBought) {
  engine.store().SetInt(keys::kM24, 1);
  Play(2, 2);  // its deck holds a vss142, which the player has not bought
  const auto before = Store();
  ASSERT_EQ(Held()->weaponName, "m24");

  // GunChange goes through the rifles the player has, and only those.
  Tap(ControlId::kGunChange);
  EXPECT_EQ(Held()->weaponName, "StartRifle");
  Tap(ControlId::kGunChange);
  EXPECT_EQ(Held()->weaponName, "m24");

  // Standing at the rifle on the ground shows GunPickup; touching it takes the rifle in hand.
  GameObject* lying = engine.Find("RifleOnGround");  // the one of the mission being played
  ASSERT_NE(lying, nullptr);
  EXPECT_FALSE(PickupShown()) << "the spawn is a step away from it";
  FpsPlayer::instance->transform().SetPosition(lying->transform.position() +
                                               Vec3(0.0f, 0.25f, 0.0f));
  engine.Frame();
  ASSERT_TRUE(PickupShown());
  Tap(ControlId::kGunPickup);
  EXPECT_EQ(Held()->weaponName, "vss142");
  EXPECT_FALSE(PickupShown()) << "it is no longer on the ground";
  EXPECT_FALSE(engine.store().HasKey(keys::kVss142)) << "a rifle found is not a rifle bought";

  // GunDrop lays the held rifle down, where it can be taken up again.
  Tap(ControlId::kGunDrop);
  EXPECT_FALSE(Rifle("vss142")->haveWeapon);
  EXPECT_NE(Held()->weaponName, "vss142");
  engine.Frame();
  EXPECT_TRUE(PickupShown());
  FpsPlayer::instance->Hold(Rifle("m24"));
  Tap(ControlId::kGunDrop);
  EXPECT_EQ(Held()->weaponName, "StartRifle");
  Tap(ControlId::kGunDrop);
  EXPECT_EQ(Held()->weaponName, "StartRifle") << "the last rifle stays in hand";
  EXPECT_EQ(Store(), before) << "no change of rifles writes the store";

  // The next mission hands out the bought rifles again, and only those.
  Play(2, 2);
  EXPECT_TRUE(Rifle("m24")->haveWeapon);
  EXPECT_FALSE(Rifle("vss142")->haveWeapon);
  EXPECT_EQ(Held()->weaponName, "m24");
}

TEST_F(MissionControlsTest, RunCrouchAndJump) {
  Play(1, 1);
  MissionPlayer* player = static_cast<MissionPlayer*>(FpsPlayer::instance);
  const Vec3 start = player->transform().position();
  auto walk = [&](double seconds) {
    const Vec3 from = player->transform().position();
    controls().SetStick({1.0f, 0.0f});
    Run(seconds);
    controls().SetStick({0.0f, 0.0f});
    engine.Frame();
    const Vec3 to = player->transform().position();
    player->transform().SetPosition(from);
    return glm::length(Vec2(to.x - from.x, to.z - from.z));
  };
  const float walked = walk(0.25);
  Tap(ControlId::kRun);
  const float ran = walk(0.25);
  Tap(ControlId::kRun);
  Tap(ControlId::kCrouch);
  EXPECT_TRUE(player->isProne());
  EXPECT_NEAR(player->cameraObject->transform.localPosition.y, player->proneEyeHeight, 1e-5f);
  const float crawled = walk(0.25);
  EXPECT_GT(ran, walked * 1.5f);
  EXPECT_LT(crawled, walked * 0.5f);
  Tap(ControlId::kCrouch);
  EXPECT_FALSE(player->isProne());
  // A jump leaves the deck and lands on it again.
  player->transform().SetPosition(start);
  Tap(ControlId::kJump);
  EXPECT_GT(player->transform().position().y, start.y);
  Run(1.5);
  EXPECT_TRUE(player->isGrounded());
  EXPECT_NEAR(player->transform().position().y, start.y, 1e-3f);
}

}  // namespace
}  // namespace scopeline
