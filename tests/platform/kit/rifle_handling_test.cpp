// The rifle in the player's hands: the view sways through the scope and holding the breath
// stills it for a while, then the player must rest; a shot kicks the view up and back down; a
// bolt-action rifle works its bolt, heard once, between shots of the trigger.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/weapons.h"

namespace scopeline {
namespace {

class Sounds : public EngineObserver {
 public:
  void OnSound(std::string_view clip) override { heard.emplace_back(clip); }
  std::vector<std::string> heard;
};

class RifleHandling : public ::testing::Test {
 protected:
  RifleHandling() {
    engine.AddObserver(&sounds);
    GameObject* body = engine.CreateObject("Player");
    player = body->AddComponent<FpsPlayer>();
    player->cameraObject = engine.CreateObject("Eye", body);
    rifle = engine.CreateObject("Rifle", player->cameraObject)->AddComponent<FpsWeapon>();
    rifle->haveWeapon = true;
    rifle->swayDegrees = 1.0f;
    rifle->kickDegrees = 2.0f;
    rifle->boltAction = true;
    rifle->boltSound = {"BoltCycle"};
    rifle->fireInterval = 1.0f;
    player->weapons.push_back(rifle);
    engine.Frame();
  }
  ~RifleHandling() override { engine.RemoveObserver(&sounds); }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * static_cast<float>(engine.fps()) + 0.5f); ++i)
      engine.Frame();
  }
  // The largest angle, in degrees, between the view and the aim over `seconds`.
  float WidestOver(float seconds) {
    float widest = 0.0f;
    for (int i = 0; i < static_cast<int>(seconds * static_cast<float>(engine.fps())); ++i) {
      engine.Frame();
      widest = std::max(widest, AngleDegrees(player->ViewForward(), Aim()));
    }
    return widest;
  }
  Vec3 Aim() const { return player->cameraObject->transform.forward(); }

  Sounds sounds;
  Engine engine;
  FpsPlayer* player = nullptr;
  FpsWeapon* rifle = nullptr;
};

TEST_F(RifleHandling, TheViewSwaysOnlyThroughTheScopeAndByTheRiflesDegrees) {
  EXPECT_EQ(WidestOver(3.0f), 0.0f) << "unscoped, the view is the aim";
  player->SetZoomInput(true);
  Run(1.0f);  // the sway settles in
  const float light = WidestOver(4.0f);
  EXPECT_GT(light, 0.5f);
  EXPECT_LT(light, 2.0f);
  // It wanders: the view is not merely set off the aim.
  const Vec3 a = player->ViewForward();
  Run(0.5f);
  EXPECT_GT(AngleDegrees(a, player->ViewForward()), 0.05f);
  rifle->swayDegrees = 0.4f;  // a heavier rifle
  EXPECT_LT(WidestOver(4.0f), light * 0.6f);
  player->SetZoomInput(false);
  Run(1.0f);
  EXPECT_EQ(player->viewOffset(), Vec2(0.0f)) << "the sway goes when the scope does";
}

TEST_F(RifleHandling, HeldBreathStillsTheViewForAWhileThenThePlayerMustRest) {
  player->SetZoomInput(true);
  Run(1.5f);
  player->SetHoldBreath(true);
  Run(0.3f);  // the view stills
  ASSERT_TRUE(player->isHoldingBreath());
  // Still: the view is the aim exactly, frame after frame, while the gauge runs down.
  const float full = player->breath();
  for (int i = 0; i < 120; ++i) {
    engine.Frame();
    ASSERT_EQ(player->ViewForward(), Aim()) << "frame " << i;
  }
  EXPECT_LT(player->breath(), full);
  for (int i = 0; i < 5 * engine.fps() && !player->isOutOfBreath(); ++i)
    engine.Frame();
  EXPECT_FALSE(player->isHoldingBreath()) << "the breath cannot be held for ever";
  EXPECT_TRUE(player->isOutOfBreath());
  EXPECT_EQ(player->breath(), 0.0f);
  EXPECT_GT(WidestOver(1.0f), 0.3f) << "out of breath, the view sways again";
  // Let go and held again before it is back in full: no steadying yet.
  player->SetHoldBreath(false);
  Run(player->breathRestSeconds * 0.5f);
  player->SetHoldBreath(true);
  engine.Frame();
  EXPECT_FALSE(player->isHoldingBreath());
  player->SetHoldBreath(false);
  Run(player->breathRestSeconds * 0.6f);
  EXPECT_FALSE(player->isOutOfBreath());
  EXPECT_EQ(player->breath(), 1.0f);
  player->SetHoldBreath(true);
  engine.Frame();
  EXPECT_TRUE(player->isHoldingBreath()) << "rested, the breath is held again";
  // Held unscoped, it steadies nothing and costs nothing.
  player->SetZoomInput(false);
  Run(2.0f);
  EXPECT_FALSE(player->isHoldingBreath());
  EXPECT_EQ(player->breath(), 1.0f);
}

TEST_F(RifleHandling, AShotGoesAlongTheViewThenKicksItUpAndBack) {
  GameObject* wall = engine.CreateObject("Wall");
  wall->transform.SetPosition({0, 0, 20});
  wall->AddComponent<BoxCollider>()->size = {40, 40, 1};
  Vec3 hitAt(0.0f);
  rifle->onAim = [&](FpsWeapon&, const RaycastHit& h) { hitAt = h.point; };
  player->SetZoomInput(true);
  Run(1.0f);
  for (int i = 0; i < 5 * engine.fps() && AngleDegrees(player->ViewForward(), Aim()) < 0.4f; ++i)
    engine.Frame();
  const Vec3 view = player->ViewForward();
  ASSERT_GE(AngleDegrees(view, Aim()), 0.4f) << "the view should sway off the aim here";
  const Vec3 eye = player->cameraObject->transform.position();
  rifle->Fire();
  EXPECT_LT(AngleDegrees(hitAt - eye, view), 0.05f) << "the shot did not go where the view looked";
  // Unscoped, so that the kick alone moves the view: up by about the rifle's kick within a tenth
  // of a second, and back on the aim in half a one.
  player->SetZoomInput(false);
  Run(1.0f);
  ASSERT_EQ(player->viewOffset(), Vec2(0.0f));
  rifle->Fire();
  float highest = 0.0f;
  for (int i = 0; i < 6; ++i) {
    engine.Frame();
    highest = std::max(highest, player->viewOffset().y);
  }
  EXPECT_GT(highest, 1.5f);
  EXPECT_LE(highest, 2.0f);
  Run(0.5f);
  EXPECT_EQ(player->viewOffset(), Vec2(0.0f));
  EXPECT_EQ(player->ViewForward(), Aim());
}

TEST_F(RifleHandling, ABoltActionRifleWorksItsBoltBetweenShotsOfTheTrigger) {
  const struct {
    const char* name;
    bool boltAction;
    int roundsLeft;  // in the magazine before the trigger is pulled
    bool works;      // the bolt is worked after that shot
  } cases[] = {
      {"bolt action", true, 5, true},
      {"bolt action, last round: the reload works it", true, 1, false},
      {"semi-automatic", false, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rifle->boltAction = c.boltAction;
    rifle->magazineSize = c.roundsLeft;
    rifle->Awake();  // a full magazine of that size
    Run(1.5f);
    sounds.heard.clear();
    ASSERT_TRUE(rifle->PullTrigger());
    EXPECT_EQ(rifle->isCyclingBolt(), c.works);
    engine.Frame();
    EXPECT_TRUE(std::count(sounds.heard.begin(), sounds.heard.end(), "BoltCycle") == 0)
        << "the bolt is heard a moment after the shot, not with it";
    Run(0.5f);
    EXPECT_EQ(std::count(sounds.heard.begin(), sounds.heard.end(), "BoltCycle"), c.works ? 1 : 0);
    if (c.works) {
      EXPECT_GT(rifle->boltProgress(), 0.2f);
      EXPECT_LT(rifle->boltProgress(), 0.9f);
    }
    Run(0.55f);
    EXPECT_FALSE(rifle->isCyclingBolt()) << "the bolt is home by the next shot's time";
    EXPECT_EQ(std::count(sounds.heard.begin(), sounds.heard.end(), "BoltCycle"), c.works ? 1 : 0);
    Run(2.5f);  // any reload done
  }
}

}  // namespace
}  // namespace scopeline
