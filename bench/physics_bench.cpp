// Costs of the physics world at a mission's size: N colliders (enemies of four parts: head, body
// and two legs) spread over 400 m by 400 m. Ray casts 30 m long, as sight lines and shots are;
// taking the frame's grid; and the trigger step with 50 bullets flying among the enemies at a
// rifle's 400 m/s, which takes the frame's grid as well.
//
// Run: physics_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/engine/engine.h"

namespace {

// A layer of the parts' own, as a game gives its soldiers' hit zones.
constexpr int kBodyPartLayer = 8;

using scopeline::Engine;
using scopeline::GameObject;
using scopeline::Scene;
using scopeline::Vec3;

constexpr float kHalfSide = 200.0f;  // the mission is 400 m by 400 m
constexpr float kRayLength = 30.0f;
constexpr int kRays = 4096;
constexpr int kBullets = 50;
constexpr float kBulletSpeed = 400.0f;

// An engine whose scene holds `colliders` / 4 enemies at random places.
struct Mission {
  explicit Mission(int colliders) : random(5) {
    engine.RegisterScene("Mission", [](Scene&) {});
    engine.LoadScene("Mission");
    engine.ApplyPendingLoad();
    for (int i = 0; i < colliders / 4; ++i) {
      GameObject* enemy = engine.CreateObject("Enemy");
      enemy->transform.SetPosition(
          {Uniform(-kHalfSide, kHalfSide), 0.0f, Uniform(-kHalfSide, kHalfSide)});
      enemy->transform.Rotate({0.0f, Uniform(0.0f, 360.0f), 0.0f});
      Part<scopeline::SphereCollider>(enemy, "Head", {0, 1.7f, 0})->radius = 0.16f;
      auto* body = Part<scopeline::CapsuleCollider>(enemy, "Body", {0, 1.1f, 0});
      body->radius = 0.35f;
      body->height = 1.2f;
      for (const float side : {-0.15f, 0.15f}) {
        auto* leg = Part<scopeline::CapsuleCollider>(enemy, "Leg", {side, 0.45f, 0});
        leg->radius = 0.12f;
        leg->height = 0.9f;
      }
    }
    engine.Frame();
  }
  float Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  }
  template <class T>
  T* Part(GameObject* enemy, const char* name, Vec3 local) {
    GameObject* part = engine.CreateObject(name, enemy);
    part->transform.localPosition = local;
    part->layer = kBodyPartLayer;
    return part->AddComponent<T>();
  }

  Engine engine;
  std::mt19937 random;
};

void BM_Raycast(benchmark::State& state) {
  Mission mission(static_cast<int>(state.range(0)));
  struct Ray {
    Vec3 origin;
    Vec3 direction;
  };
  std::vector<Ray> rays;
  for (int i = 0; i < kRays; ++i) {
    const float angle = mission.Uniform(0.0f, 6.2832f);
    rays.push_back({{mission.Uniform(-kHalfSide, kHalfSide), mission.Uniform(0.5f, 1.8f),
                     mission.Uniform(-kHalfSide, kHalfSide)},
                    {std::sin(angle), mission.Uniform(-0.05f, 0.05f), std::cos(angle)}});
  }
  scopeline::Physics& physics = mission.engine.physics();
  physics.Raycast({0, 0, 0}, {0, 0, 1}, 1.0f);  // the grid of this frame
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    const auto hit = physics.Raycast(r.origin, r.direction, kRayLength);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] =
      benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Raycast)->Arg(200)->Arg(800)->Arg(3200);

// What the first query of a frame pays: a new grid from every collider's place.
void BM_TakeGrid(benchmark::State& state) {
  Mission mission(static_cast<int>(state.range(0)));
  scopeline::Physics& physics = mission.engine.physics();
  for (auto _ : state) {
    physics.SyncTransforms();
    benchmark::DoNotOptimize(physics.Raycast({0, 1, 0}, {0, 0, 1}, kRayLength));
  }
}
BENCHMARK(BM_TakeGrid)->Arg(200)->Arg(800)->Arg(3200);

// One frame's trigger step: 50 bullets, each 6.7 m further on, swept among the enemies; the step
// takes the frame's grid first. A bullet leaving the mission comes back at the other side as a
// new one (hidden and shown, as a pool of bullets does), so that it does not sweep across.
void BM_Step(benchmark::State& state) {
  Mission mission(static_cast<int>(state.range(0)));
  struct Bullet {
    GameObject* object;
    Vec3 velocity;
  };
  std::vector<Bullet> bullets;
  for (int i = 0; i < kBullets; ++i) {
    GameObject* o = mission.engine.CreateObject("Bullet");
    o->transform.SetPosition(
        {mission.Uniform(-kHalfSide, kHalfSide), 1.2f, mission.Uniform(-kHalfSide, kHalfSide)});
    auto* volume = o->AddComponent<scopeline::SphereCollider>();
    volume->radius = 0.05f;
    volume->isTrigger = true;
    const float angle = mission.Uniform(0.0f, 6.2832f);
    bullets.push_back({o, Vec3(std::sin(angle), 0.0f, std::cos(angle)) * kBulletSpeed});
  }
  scopeline::Physics& physics = mission.engine.physics();
  physics.Step();
  const float dt = 1.0f / 60.0f;
  for (auto _ : state) {
    for (Bullet& b : bullets) {
      Vec3& p = b.object->transform.localPosition;
      p += b.velocity * dt;
      if (std::abs(p.x) <= kHalfSide && std::abs(p.z) <= kHalfSide) continue;
      b.object->SetActive(false);
      if (std::abs(p.x) > kHalfSide) p.x = -std::copysign(kHalfSide, p.x);
      if (std::abs(p.z) > kHalfSide) p.z = -std::copysign(kHalfSide, p.z);
      b.object->SetActive(true);
    }
    physics.Step();
  }
}
BENCHMARK(BM_Step)->Arg(200)->Arg(800)->Arg(3200);

}  // namespace

BENCHMARK_MAIN();
