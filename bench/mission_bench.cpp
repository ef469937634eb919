// The frame cost of a mission: sight checks, walking, enemy fire, physics and the game's own
// per-frame work, for missions of 50, 200 and 800 enemies of both kinds; and the same with what
// a player sees and touches added: each soldier's pose (limb swing) and the acting controls.

#include <benchmark/benchmark.h>

#include <memory>

#include "content/content.h"
#include "mission/enemy_left.h"
#include "mission/game_layers.h"
#include "mission/game_manager.h"
#include "mission/mission_controls.h"
#include "mission/mission_kit_components.h"
#include "mission/npc_vision.h"
#include "mission/score_script.h"
#include "platform/engine/engine.h"

namespace scopeline {
namespace {

// A mission of `enemies` soldiers spread over a 400 m square in front of the player, half of
// them walking ragdolls and half watching, firing soldiers, each with a wall beside its route.
std::unique_ptr<Engine> MakeMission(int enemies, bool looks) {
  auto engine = std::make_unique<Engine>();
  content::ConfigureLayers(*engine);
  engine->RegisterScene("Bench", [enemies, looks](Scene& s) {
    GameObject* player = s.CreateObject("Player");
    player->tag = "Player";
    player->layer = layers::kPlayer;
    auto* body = player->AddComponent<CapsuleCollider>();
    body->center = {0, 0.8f, 0};
    body->height = 2.0f;
    auto* p = player->AddComponent<MissionPlayer>();
    p->cameraObject = s.CreateObject("MainCamera", player);
    player->transform.SetPosition({0, 4, -20});
    player->AddComponent<GameManager>();
    if (looks) {
      auto* controls = s.CreateObject("MissionControls")->AddComponent<MissionControls>();
      controls->player = p;
      controls->camera = p->cameraObject->AddComponent<Camera>();
    }
    auto* score = s.CreateObject("ScoreScript")->AddComponent<ScoreScript>();
    score->scoreobjects.push_back(s.CreateObject("Reward"));
    GameObject* mission = s.CreateObject("Mission");
    mission->AddComponent<EnemyLeft>()->enterTotalEnimes = enemies;
    for (int i = 0; i < enemies; ++i) {
      const float x = static_cast<float>(i % 20) * 20.0f - 200.0f;
      const float z = static_cast<float>(i / 20) * (400.0f / static_cast<float>(enemies / 20 + 1));
      GameObject* e = s.CreateObject("Enemy" + std::to_string(i + 1), mission);
      e->transform.SetPosition({x, 0, z});
      const std::vector<Vec3> route = {{x - 4, 0, z}, {x + 4, 0, z}};
      if (i % 2 == 0) {
        e->AddComponent<MissionRagdoll>();
        e->AddComponent<EnemyAI>()->patrol = route;
        GameObject* part = s.CreateObject("Body", e);
        part->tag = "Flesh";
        part->layer = layers::kFlesh;
        part->AddComponent<CapsuleCollider>()->center = {0, 0.85f, 0};
        part->AddComponent<MissionHitZone>();
        GameObject* head = s.CreateObject("Head", e);
        head->layer = layers::kFlesh;
        head->AddComponent<SphereCollider>()->center = {0, 1.75f, 0};
        head->AddComponent<MissionHitZone>();
      } else {
        e->tag = "Enemy";
        e->layer = layers::kEnemy1;
        auto* shape = e->AddComponent<CapsuleCollider>();
        shape->center = {0, 0.8f, 0};
        shape->height = 2.0f;
        auto* soldier = e->AddComponent<MissionSoldier>();
        soldier->patrol = route;
        e->AddComponent<NavAgent>();
        auto* sight = e->AddComponent<NPCVision>();
        sight->FOV = 200.0f;
        sight->detectionRange = 150.0f;
      }
      if (looks) {
        // The body's limbs, as the soldier model builds them.
        auto* pose = e->AddComponent<SoldierPose>();
        GameObject* model = s.CreateObject("Model", e);
        pose->leftArm = s.CreateObject("leftArm", model);
        pose->rightArm = s.CreateObject("rightArm", model);
        pose->leftLeg = s.CreateObject("leftLeg", model);
        pose->rightLeg = s.CreateObject("rightLeg", model);
      }
      GameObject* wall = s.CreateObject("Cover", mission);
      wall->transform.SetPosition({x - 3, 1.5f, z - 2});
      wall->AddComponent<BoxCollider>()->size = {3, 3, 0.5f};
    }
  });
  engine->LoadScene("Bench");
  engine->ApplyPendingLoad();
  // Past the first checks, so every enemy is in its steady rhythm.
  for (int i = 0; i < 30; ++i)
    engine->Frame();
  return engine;
}

void BM_MissionFrame(benchmark::State& state) {
  auto engine = MakeMission(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    // Keep the player alive so the mission keeps playing.
    FpsPlayer::instance->hitPoints = 100.0f;
    engine->Frame();
  }
}
// The second argument: 1 with the soldiers' poses and the acting controls.
BENCHMARK(BM_MissionFrame)
    ->ArgsProduct({{50, 200, 800}, {0, 1}})
    ->ArgNames({"enemies", "looks"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace scopeline

BENCHMARK_MAIN();
