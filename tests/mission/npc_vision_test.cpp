// Enemy sight: field of view, walls, range and the rate of its ray casts.

#include "mission/npc_vision.h"

#include <gtest/gtest.h>

#include "mission/game_layers.h"
#include "platform/engine/engine.h"

namespace scopeline {
namespace {

// Puts one enemy at the origin and one player before it, runs whole frames, then reads what the
// enemy's sight concluded. Sight is decided at intervals, not every frame, so a test first
// arranges the scene, then runs enough frames for a check to fall due, and only then looks at the
// flag. The ray tests count casts through the physics engine instead, as differences between two
// readings.
class NPCVisionTest : public ::testing::Test {
 public:
  NPCVisionTest() {
    // The builder fills the fixture's pointers as the scene loads, so they stay null until the
    // load below has been applied.
    engine.RegisterScene("Field", [this](Scene& s) {
      GameObject* p = s.CreateObject("Player");
      p->tag = "Player";
      p->layer = layers::kPlayer;
      auto* shape = p->AddComponent<CapsuleCollider>();
      shape->center = {0, 0.8f, 0};
      shape->height = 2.0f;
      shape->radius = 0.4f;
      player = p;
      GameObject* e = s.CreateObject("Enemy");
      e->tag = "Enemy";
      e->layer = layers::kEnemy1;
      auto* body = e->AddComponent<CapsuleCollider>();
      body->center = {0, 0.8f, 0};
      body->height = 2.0f;
      body->radius = 0.4f;
      sight = e->AddComponent<NPCVision>();
      wall = s.CreateObject("Wall");
      wall->AddComponent<BoxCollider>()->size = {4, 4, 0.5f};
      wall->transform.SetPosition({0, 1, 10});
      // Standing across the line of sight at z = 10, the wall stays off so that only the test that
      // needs it is blocked.
      wall->SetActive(false);
    });
    engine.LoadScene("Field");
    engine.ApplyPendingLoad();
  }
  // Puts the player at `angle` degrees off the enemy's forward (+z), `distance` away.
  void PlacePlayer(float angle, float distance) {
    const float a = glm::radians(angle);
    // An angle of 0 is straight ahead and 180 straight behind: -30 at 15 gives about (-7.5, 0,
    // 13).
    player->transform.SetPosition({std::sin(a) * distance, 0, std::cos(a) * distance});
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i)
      engine.Frame();
  }

  Engine engine;
  GameObject* player = nullptr;
  GameObject* wall = nullptr;
  NPCVision* sight = nullptr;
};

TEST_F(NPCVisionTest, SeesInsideTheFieldOfViewOnly) {
  struct Case {
    float angle;
    bool seen;
  };
  for (const Case c :
       {Case{0, true}, Case{49.9f, true}, Case{50.1f, false}, Case{180, false}, Case{-30, true}}) {
    PlacePlayer(c.angle, 15);
    // A check comes every 6 frames, so 7 frames hold at least one made after the move.
    Run(7);
    EXPECT_EQ(sight->isPlayerVisible, c.seen) << c.angle;
  }
}

TEST_F(NPCVisionTest, ExactlyHalfTheFieldOfViewIsNotSeen) {
  PlacePlayer(37.0f, 15);
  const GameObject& enemy = sight->gameObject();
  // Measured from the placed objects rather than taken as 37, since rounding could tip the edge
  // case either way.
  const float angle = AngleDegrees(player->transform.position() - enemy.transform.position(),
                                   enemy.transform.forward());
  sight->FOV = angle * 2.0f;  // the player sits right on the edge
  Run(7);
  EXPECT_FALSE(sight->isPlayerVisible);
  // Widening the whole field by 0.01 moves each edge out by 0.005 degrees, enough to let the
  // player in.
  sight->FOV = angle * 2.0f + 0.01f;
  Run(7);
  EXPECT_TRUE(sight->isPlayerVisible);
}

TEST_F(NPCVisionTest, AWallInBetweenClearsTheFlag) {
  PlacePlayer(0, 20);
  Run(7);
  ASSERT_TRUE(sight->isPlayerVisible);
  const Vec3 seenAt = sight->lastPlayerPosition;
  wall->SetActive(true);
  Run(7);
  EXPECT_FALSE(sight->isPlayerVisible);
  EXPECT_EQ(sight->lastPlayerPosition, seenAt);
}

TEST_F(NPCVisionTest, OutOfRangeKeepsTheLastDecision) {
  PlacePlayer(0, 20);
  Run(7);
  ASSERT_TRUE(sight->isPlayerVisible);
  PlacePlayer(0, 45);  // farther than the 30 of its range, nothing in between
  Run(30);
  EXPECT_TRUE(sight->isPlayerVisible) << "the ray hits nothing, so the flag stands";
  // Still 20, not 45: a ray that hits nothing leaves the remembered position alone too.
  EXPECT_NEAR(sight->lastPlayerPosition.z, 20.0f, 1e-4);
  PlacePlayer(180, 5);  // behind it, whatever the distance
  Run(7);
  EXPECT_FALSE(sight->isPlayerVisible);
}

TEST_F(NPCVisionTest, OneRayPerEnemyPerInterval) {
  PlacePlayer(0, 15);
  Run(6);  // settle onto the interval
  const uint64_t before = engine.physics().raycastCount();
  Run(60);
  EXPECT_EQ(engine.physics().raycastCount() - before, 10u) << "10 checks a second";
  engine.SetTimeScale(0.2f);
  const uint64_t slow = engine.physics().raycastCount();
  // At 0.2, 60 frames advance game time by 0.2 seconds, which is two intervals of 0.1.
  Run(60);
  EXPECT_EQ(engine.physics().raycastCount() - slow, 2u) << "five times fewer at 0.2";
  engine.SetTimeScale(0.0f);
  const uint64_t paused = engine.physics().raycastCount();
  Run(60);
  EXPECT_EQ(engine.physics().raycastCount(), paused);
}

TEST_F(NPCVisionTest, ChangingTheIntervalLaterDoesNotReachTheRunningTask) {
  PlacePlayer(0, 15);
  Run(6);
  sight->visibilityCheckInterval = 1.0f;
  const uint64_t before = engine.physics().raycastCount();
  Run(60);
  // A one-second interval would give a single ray here; ten show that the running task keeps its
  // starting period.
  EXPECT_EQ(engine.physics().raycastCount() - before, 10u);
}

}  // namespace
}  // namespace scopeline
