// The physics world: shapes met by rays, layers, who leaves the world, and trigger volumes that
// report each contact once, along their path, to both objects.

#include "platform/engine/physics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/terrain.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kTolerance = 1e-4f;

void ExpectVec(Vec3 actual, Vec3 expected, const std::string& what, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Notes every trigger contact as "label<other object's name", then runs `onEnter`.
class Listener : public Component {
 public:
  Listener(std::vector<std::string>* journal, std::string label)
      : journal_(journal), label_(std::move(label)) {}
  void OnTriggerEnter(Collider& other) override {
    journal_->push_back(label_ + "<" + other.gameObject().name);
    if (onEnter) onEnter(other);
  }
  std::function<void(Collider&)> onEnter;

 private:
  std::vector<std::string>* journal_;
  std::string label_;
};

// Moves its object by `velocity` m/s every frame, as a bullet does.
class Mover : public Component {
 public:
  explicit Mover(Vec3 velocity) : velocity_(velocity) {}
  void Update() override { transform().localPosition += velocity_ * engine().deltaTime(); }

 private:
  Vec3 velocity_;
};

// An empty scene "Main" at 60 frames per second; the test places the colliders.
class PhysicsTest : public ::testing::Test {
 public:
  PhysicsTest() {
    engine.RegisterScene("Main", [](Scene&) {});
    Reload();
  }
  // A fresh scene: every collider of the last one leaves the world.
  void Reload() {
    engine.LoadScene("Main");
    engine.ApplyPendingLoad();
  }
  GameObject* Place(const char* name, Vec3 at, GameObject* parent = nullptr) {
    GameObject* o = engine.CreateObject(name, parent);
    o->transform.SetPosition(at);
    return o;
  }
  SphereCollider* Sphere(const char* name, Vec3 at, float radius, bool trigger = false) {
    auto* s = Place(name, at)->AddComponent<SphereCollider>();
    s->radius = radius;
    s->isTrigger = trigger;
    return s;
  }
  BoxCollider* Box(const char* name, Vec3 at, Vec3 size, Vec3 eulerDegrees = Vec3(0.0f),
                   bool trigger = false) {
    GameObject* o = Place(name, at);
    o->transform.SetRotation(EulerDegrees(eulerDegrees));
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
  }
  CapsuleCollider* Capsule(const char* name, Vec3 at, float radius, float height,
                           Vec3 eulerDegrees = Vec3(0.0f), bool trigger = false) {
    GameObject* o = Place(name, at);
    o->transform.SetRotation(EulerDegrees(eulerDegrees));
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->isTrigger = trigger;
    return c;
  }
  Listener* Listen(Collider* c, const std::string& label) {
    return c->gameObject().AddComponent<Listener>(&journal, label);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i)
      engine.Frame();
  }
  Physics& physics() { return engine.physics(); }
  bool InWorld(const Collider* c) {
    const auto& all = physics().colliders();
    return std::find(all.begin(), all.end(), c) != all.end();
  }

  // The journal outlives the engine, whose end still reaches the listeners' objects.
  std::vector<std::string> journal;
  Engine engine;
};

// Layers of a game's own, as it would number its soldiers.
constexpr int kSoldierLayer = 10;
constexpr int kHitZoneLayer = 8;

// ---- layers ----

// The engine names its own three layers; a game names the rest, and may name them again.
TEST_F(PhysicsTest, LayersGoByTheNamesGiven) {
  struct Case {
    int layer;
    const char* name;
  };
  const Case own[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}};
  for (const Case& c : own) {
    EXPECT_EQ(physics().LayerName(c.layer), c.name);
    EXPECT_EQ(physics().LayerNamed(c.name), c.layer);
  }
  EXPECT_TRUE(physics().NameLayer(9, "Soldier"));
  EXPECT_TRUE(physics().NameLayer(31, "Last"));
  EXPECT_EQ(physics().LayerName(9), "Soldier");
  EXPECT_EQ(physics().LayerNamed("Soldier"), 9);
  EXPECT_EQ(physics().LayerNamed("Last"), 31);
  for (const int unnamed : {-1, 3, 6, 10, 32})
    EXPECT_EQ(physics().LayerName(unnamed), "") << unnamed;
  for (const char* unknown : {"", "default", "Soldier2", "Ignore  Raycast"})
    EXPECT_EQ(physics().LayerNamed(unknown), -1) << unknown;

  // A name given again moves; a layer named again takes the new name.
  EXPECT_TRUE(physics().NameLayer(10, "Soldier"));
  EXPECT_EQ(physics().LayerNamed("Soldier"), 10);
  EXPECT_EQ(physics().LayerName(9), "");
  EXPECT_TRUE(physics().NameLayer(10, "Guard"));
  EXPECT_EQ(physics().LayerNamed("Soldier"), -1);
  // Out of range or without a name: refused, nothing changes.
  EXPECT_FALSE(physics().NameLayer(32, "Beyond"));
  EXPECT_FALSE(physics().NameLayer(-1, "Below"));
  EXPECT_FALSE(physics().NameLayer(10, ""));
  EXPECT_EQ(physics().LayerName(10), "Guard");
  EXPECT_EQ(physics().LayerNamed("Beyond"), -1);

  // Each engine has names of its own.
  Engine other;
  EXPECT_EQ(other.physics().LayerName(10), "");
  EXPECT_EQ(other.physics().LayerName(0), "Default");

  EXPECT_EQ(layers::kDefaultRaycastMask & (1u << layers::kIgnoreRaycast), 0u);
  EXPECT_NE(layers::kDefaultRaycastMask & (1u << layers::kDefault), 0u);
}

// ---- rays and shapes ----

struct RayCase {
  const char* what;
  std::function<Collider*(PhysicsTest&)> make;
  Vec3 origin;
  Vec3 direction;  // of length 1
  float distance;  // negative: a miss
  Vec3 normal;
};

class PhysicsRayTest : public PhysicsTest {
 protected:
  // Checks one case both through the world and through the shape's own ray cast, and that the
  // length of the ray decides just short of and just past the surface.
  void Check(const RayCase& c) {
    Reload();
    Collider* target = c.make(*this);
    engine.Frame();
    const auto hit = physics().Raycast(c.origin, c.direction, 100.0f);
    Vec3 normal(0.0f);
    const auto own = target->RaycastShape(c.origin, c.direction, 100.0f, &normal);
    if (c.distance < 0.0f) {
      EXPECT_FALSE(hit) << c.what;
      EXPECT_FALSE(own) << c.what;
      return;
    }
    ASSERT_TRUE(hit) << c.what;
    ASSERT_TRUE(own) << c.what;
    EXPECT_EQ(hit->collider, target) << c.what;
    EXPECT_NEAR(hit->distance, c.distance, kTolerance) << c.what;
    EXPECT_NEAR(*own, c.distance, kTolerance) << c.what;
    ExpectVec(hit->point, c.origin + c.direction * c.distance, std::string(c.what) + " point");
    ExpectVec(hit->normal, c.normal, std::string(c.what) + " normal");
    ExpectVec(normal, c.normal, std::string(c.what) + " own normal");
    EXPECT_FALSE(physics().Raycast(c.origin, c.direction, c.distance - 1e-3f)) << c.what;
    EXPECT_FALSE(target->RaycastShape(c.origin, c.direction, c.distance - 1e-3f, nullptr))
        << c.what;
    EXPECT_TRUE(physics().Raycast(c.origin, c.direction, c.distance + 1e-3f)) << c.what;
  }
};

TEST_F(PhysicsRayTest, RaysMeetEachShapeAtItsSurface) {
  const auto sphere = [](PhysicsTest& t) { return t.Sphere("Ball", {0, 0, 10}, 1.0f); };
  const auto box = [](PhysicsTest& t) { return t.Box("Crate", {0, 0, 10}, {2, 2, 2}); };
  // Core from y -1 to 1, ends at y -1.5 and 1.5.
  const auto capsule = [](PhysicsTest& t) { return t.Capsule("Man", {0, 0, 10}, 0.5f, 3.0f); };
  const RayCase cases[] = {
      {"sphere head on", sphere, {0, 0, 0}, {0, 0, 1}, 9.0f, {0, 0, -1}},
      {"sphere off centre", sphere, {0.6f, 0, 0}, {0, 0, 1}, 9.2f, {0.6f, 0, -0.8f}},
      {"sphere from behind", sphere, {0, 0, 20}, {0, 0, -1}, 9.0f, {0, 0, 1}},
      {"sphere just beside", sphere, {1.01f, 0, 0}, {0, 0, 1}, -1, {}},
      {"sphere pointing away", sphere, {0, 0, 0}, {0, 0, -1}, -1, {}},
      {"box front face", box, {0, 0, 0}, {0, 0, 1}, 9.0f, {0, 0, -1}},
      {"box side face", box, {10, 0.5f, 10}, {-1, 0, 0}, 9.0f, {1, 0, 0}},
      {"box top face", box, {0.9f, 5, 10.9f}, {0, -1, 0}, 4.0f, {0, 1, 0}},
      {"box just beside", box, {1.01f, 0, 0}, {0, 0, 1}, -1, {}},
      {"box pointing away", box, {0, 0, 0}, {0, 1, 0}, -1, {}},
      {"capsule side", capsule, {0, 0, 0}, {0, 0, 1}, 9.5f, {0, 0, -1}},
      {"capsule side high", capsule, {-10, 0.9f, 10}, {1, 0, 0}, 9.5f, {-1, 0, 0}},
      {"capsule top", capsule, {0, 10, 10}, {0, -1, 0}, 8.5f, {0, 1, 0}},
      {"capsule top off axis", capsule, {0.3f, 10, 10}, {0, -1, 0}, 8.6f, {0.6f, 0.8f, 0}},
      {"capsule bottom", capsule, {0, -10, 10}, {0, 1, 0}, 8.5f, {0, -1, 0}},
      {"capsule just beside", capsule, {0.51f, 0, 0}, {0, 0, 1}, -1, {}},
      {"capsule over its top", capsule, {0, 1.51f, 0}, {0, 0, 1}, -1, {}},
  };
  for (const RayCase& c : cases)
    Check(c);
}

TEST_F(PhysicsRayTest, ShapesTurnAndScaleWithTheirObjects) {
  const RayCase cases[] = {
      {"long box turned a quarter about y",
       [](PhysicsTest& t) {
         return t.Box("Beam", {0, 0, 10}, {4, 1, 1}, {0, 90, 0});
       },
       {0, 0, 0},
       {0, 0, 1},
       8.0f,
       {0, 0, -1}},
      {"long box turned: its old width is empty",
       [](PhysicsTest& t) {
         return t.Box("Beam", {0, 0, 10}, {4, 1, 1}, {0, 90, 0});
       },
       {1, 0, 0},
       {0, 0, 1},
       -1,
       {}},
      // Its faces now look along (+-0.707, 0, +-0.707); the ray meets the one on the +x side.
      {"cube turned an eighth about y",
       [](PhysicsTest& t) {
         return t.Box("Cube", {0, 0, 10}, {2, 2, 2}, {0, 45, 0});
       },
       {0.3f, 0, 0},
       {0, 0, 1},
       10.0f + 0.3f - std::sqrt(2.0f),
       {std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
      {"sphere in a parent scaled twice",
       [](PhysicsTest& t) {
         GameObject* parent = t.Place("Parent", {0, 0, 10});
         parent->transform.localScale = Vec3(2.0f);
         auto* s = t.Place("Ball", {0, 0, 10}, parent)->AddComponent<SphereCollider>();
         s->radius = 0.5f;
         return s;
       },
       {0, 0, 0},
       {0, 0, 1},
       9.0f,
       {0, 0, -1}},
      {"sphere scaled unevenly takes its largest axis",
       [](PhysicsTest& t) {
         auto* s = t.Sphere("Ball", {0, 0, 10}, 0.5f);
         s->transform().localScale = {1, 3, 1};
         return s;
       },
       {0, 0, 0},
       {0, 0, 1},
       8.5f,
       {0, 0, -1}},
      // The parent turns +x onto -z and doubles it: the child sits at z 8 and its box, 2 long
      // along the parent's x, reaches from z 7 to 9 and half a metre either side in x.
      {"box under a turned and stretched parent",
       [](PhysicsTest& t) {
         GameObject* parent = t.Place("Parent", {0, 0, 10});
         parent->transform.SetRotation(EulerDegrees({0, 90, 0}));
         parent->transform.localScale = {2, 1, 1};
         GameObject* child = t.Place("Crate", {0, 0, 0}, parent);
         child->transform.localPosition = {1, 0, 0};
         return child->AddComponent<BoxCollider>();
       },
       {0, 0, 0},
       {0, 0, 1},
       7.0f,
       {0, 0, -1}},
      {"box under a turned and stretched parent, beside it",
       [](PhysicsTest& t) {
         GameObject* parent = t.Place("Parent", {0, 0, 10});
         parent->transform.SetRotation(EulerDegrees({0, 90, 0}));
         parent->transform.localScale = {2, 1, 1};
         GameObject* child = t.Place("Crate", {0, 0, 0}, parent);
         child->transform.localPosition = {1, 0, 0};
         return child->AddComponent<BoxCollider>();
       },
       {0.6f, 0, 0},
       {0, 0, 1},
       -1,
       {}},
      {"box centre in its own space",
       [](PhysicsTest& t) {
         BoxCollider* b = t.Box("Crate", {0, 0, 10}, {2, 2, 2}, {0, 90, 0});
         b->center = {0, 0, 3};  // its own z is the world's x
         return b;
       },
       {3, 0, 0},
       {0, 0, 1},
       9.0f,
       {0, 0, -1}},
      {"capsule stretched along its axis",
       [](PhysicsTest& t) {
         CapsuleCollider* c = t.Capsule("Man", {0, 0, 10}, 0.5f, 2.0f);
         c->transform().localScale = {1, 2, 1};
         return c;
       },
       {0, 10, 10},
       {0, -1, 0},
       8.0f,
       {0, 1, 0}},
      {"capsule laid along x",
       [](PhysicsTest& t) {
         return t.Capsule("Log", {0, 0, 10}, 0.5f, 3.0f, {0, 0, 90});
       },
       {-10, 0, 10},
       {1, 0, 0},
       8.5f,
       {-1, 0, 0}},
      {"capsule shorter than its width is a ball",
       [](PhysicsTest& t) {
         return t.Capsule("Ball", {0, 0, 10}, 1.0f, 0.5f);
       },
       {0, 10, 10},
       {0, -1, 0},
       9.0f,
       {0, 1, 0}},
  };
  for (const RayCase& c : cases)
    Check(c);
}

// A sniper's shot: a thin ray hundreds of metres long must still tell a graze from a miss.
TEST_F(PhysicsTest, LongShotsTellAGrazeFromAMiss) {
  struct Case {
    const char* what;
    std::function<Collider*(PhysicsTest&)> make;
    Vec3 origin;  // the ray runs along +z
    bool hits;
  };
  const auto head = [](PhysicsTest& t) { return t.Sphere("Head", {0, 1.7f, 400}, 0.16f); };
  const auto body = [](PhysicsTest& t) { return t.Capsule("Body", {0, 1, 600}, 0.35f, 1.6f); };
  const auto post = [](PhysicsTest& t) { return t.Box("Post", {0, 1, 800}, {0.2f, 2, 0.2f}); };
  const Case cases[] = {
      {"head grazed", head, {0.155f, 1.7f, 0}, true},
      {"head missed", head, {0.165f, 1.7f, 0}, false},
      {"body grazed", body, {-0.345f, 1, 0}, true},
      {"body missed", body, {-0.355f, 1, 0}, false},
      {"post grazed", post, {0.095f, 1, 0}, true},
      {"post missed", post, {0.105f, 1, 0}, false},
  };
  for (const Case& c : cases) {
    Reload();
    Collider* target = c.make(*this);
    engine.Frame();
    const auto hit = physics().Raycast(c.origin, {0, 0, 1}, 1000.0f);
    EXPECT_EQ(hit.has_value(), c.hits) << c.what;
    if (!hit) continue;
    EXPECT_EQ(hit->collider, target) << c.what;
    EXPECT_NEAR(hit->point.x, c.origin.x, kTolerance) << c.what;
    // Where the ray enters: on the surface, and 2 cm before it still outside.
    EXPECT_TRUE(target->OverlapsSphere(hit->point, 1e-3f)) << c.what;
    EXPECT_FALSE(target->OverlapsSphere(hit->point - Vec3(0, 0, 0.02f), 1e-3f)) << c.what;
  }
}

TEST_F(PhysicsTest, ARayStartingInsideAColliderPassesOutOfIt) {
  const std::function<Collider*()> makers[] = {
      [&] {
        return Sphere("Ball", {0, 0, 0}, 1.0f);
      },
      [&] {
        return Box("Crate", {0, 0, 0}, {2, 2, 2}, {10, 20, 30});
      },
      [&] {
        return Capsule("Man", {0, 0, 0}, 0.5f, 3.0f);
      },
  };
  const Vec3 direction = glm::normalize(Vec3(1, 2, 3));
  for (const auto& make : makers) {
    Reload();
    Collider* c = make();
    const std::string name = c->gameObject().name;
    Collider* beyond = Sphere("Beyond", direction * 4.0f, 0.5f);
    for (const Vec3 origin : {Vec3(0.0f), Vec3(0.1f, 0.3f, -0.2f)}) {
      // The world's ray leaves the shape it starts in and meets what lies beyond.
      const auto hit = physics().Raycast(origin, direction, 10.0f);
      ASSERT_TRUE(hit) << name;
      EXPECT_EQ(hit->collider, beyond) << name;
      // The shape itself reports the start inside it, facing the ray.
      Vec3 normal;
      EXPECT_EQ(c->RaycastShape(origin, direction, 0.0f, &normal), 0.0f) << name;
      ExpectVec(normal, -direction, name);
    }
  }
}

TEST_F(PhysicsTest, BoundsAndSphereTestsFollowTheShape) {
  struct Case {
    const char* what;
    std::function<Collider*(PhysicsTest&)> make;
    Bounds bounds;
  };
  const float r2 = std::sqrt(2.0f);
  const Case cases[] = {
      {"scaled sphere",
       [](PhysicsTest& t) {
         auto* s = t.Sphere("Ball", {1, 2, 3}, 0.5f);
         s->transform().localScale = Vec3(2.0f);
         return s;
       },
       {{0, 1, 2}, {2, 3, 4}}},
      {"cube turned an eighth",
       [](PhysicsTest& t) {
         return t.Box("Cube", {0, 0, 0}, {2, 2, 2}, {0, 45, 0});
       },
       {{-r2, -1, -r2}, {r2, 1, r2}}},
      {"standing capsule",
       [](PhysicsTest& t) {
         return t.Capsule("Man", {0, 0, 0}, 0.5f, 3.0f);
       },
       {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}}},
      {"lying capsule",
       [](PhysicsTest& t) {
         return t.Capsule("Log", {0, 0, 0}, 0.5f, 3.0f, {0, 0, 90});
       },
       {{-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}}},
  };
  for (const Case& c : cases) {
    Reload();
    const Bounds b = c.make(*this)->WorldBounds();
    ExpectVec(b.min, c.bounds.min, std::string(c.what) + " min");
    ExpectVec(b.max, c.bounds.max, std::string(c.what) + " max");
  }

  struct Touch {
    const char* what;
    Vec3 centre;
    float radius;
    bool touches;
  };
  Reload();
  SphereCollider* ball = Sphere("Ball", {0, 0, 0}, 1.0f);
  const Touch ballCases[] = {{"apart", {2.1f, 0, 0}, 1.0f, false},
                             {"touching", {2.0f, 0, 0}, 1.0f, true},
                             {"inside", {0.2f, 0, 0}, 0.1f, true}};
  for (const Touch& t : ballCases)
    EXPECT_EQ(ball->OverlapsSphere(t.centre, t.radius), t.touches) << "ball " << t.what;
  BoxCollider* box = Box("Crate", {0, 0, 10}, {2, 2, 2});
  // The corner edge at (1, y, 11) is 0.707 from (1.5, 0, 11.5).
  const Touch boxCases[] = {{"near its edge", {1.5f, 0, 11.5f}, 0.70f, false},
                            {"on its edge", {1.5f, 0, 11.5f}, 0.72f, true},
                            {"near a face", {0, 2.05f, 10}, 1.0f, false},
                            {"inside", {0.5f, 0.5f, 10.5f}, 0.01f, true}};
  for (const Touch& t : boxCases)
    EXPECT_EQ(box->OverlapsSphere(t.centre, t.radius), t.touches) << "box " << t.what;
  CapsuleCollider* man = Capsule("Man", {0, 0, 20}, 0.5f, 3.0f);
  const Touch manCases[] = {{"beside", {1.1f, 0.9f, 20}, 0.5f, false},
                            {"at its side", {0.9f, 0.9f, 20}, 0.5f, true},
                            {"over its head", {0, 2.1f, 20}, 0.5f, false},
                            {"on its head", {0, 1.9f, 20}, 0.5f, true}};
  for (const Touch& t : manCases)
    EXPECT_EQ(man->OverlapsSphere(t.centre, t.radius), t.touches) << "capsule " << t.what;
}

// ---- what a ray hits ----

TEST_F(PhysicsTest, LayerMasksAndTriggersChooseWhatARayHits) {
  Sphere("Volume", {0, 0, 3}, 0.5f, /*trigger=*/true);
  Box("Ignored", {0, 0, 5}, {1, 1, 0.2f})->gameObject().layer = layers::kIgnoreRaycast;
  CapsuleCollider* enemy = Capsule("Enemy", {0, 0, 10}, 0.4f, 2.0f);
  enemy->gameObject().layer = kSoldierLayer;
  Box("Wall", {0, 0, 15}, {4, 4, 0.5f});
  Box("Odd", {0, 0, 1}, {1, 1, 0.1f})->gameObject().layer = 40;  // no layer a mask can name
  engine.Frame();
  struct Case {
    const char* what;
    uint32_t mask;
    bool triggers;
    const char* hit;  // null: nothing
  };
  const Case cases[] = {
      {"by default", layers::kDefaultRaycastMask, false, "Enemy"},
      {"with triggers", layers::kDefaultRaycastMask, true, "Volume"},
      {"every layer", ~0u, false, "Ignored"},
      {"not the enemy layer", layers::kDefaultRaycastMask & ~(1u << kSoldierLayer), false, "Wall"},
      {"the enemy layer only", 1u << kSoldierLayer, true, "Enemy"},
      {"no layer", 0u, true, nullptr},
  };
  for (const Case& c : cases) {
    const auto hit = physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask, c.triggers);
    if (!c.hit) {
      EXPECT_FALSE(hit) << c.what;
      continue;
    }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->gameObject().name, c.hit) << c.what;
  }
  // A layer changed after the grid was taken counts at once.
  enemy->gameObject().layer = layers::kDefault;
  const auto hit = physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, 1u << kSoldierLayer, true);
  EXPECT_FALSE(hit);
}

TEST_F(PhysicsTest, TheNearestOfSeveralHitsWins) {
  // The enemy joins before the wall in front of it, the far wall before both.
  Box("FarWall", {0, 1, 40}, {10, 4, 0.5f});
  CapsuleCollider* enemy = Capsule("Enemy", {0, 1, 20}, 0.4f, 1.8f);
  enemy->gameObject().layer = kHitZoneLayer;
  Box("Cover", {0, 0.5f, 15}, {3, 1, 0.3f});
  Box("Ground", {0, -0.5f, 0}, {400, 1, 400});  // too large for the grid's cells
  engine.Frame();
  auto hit = physics().Raycast({0, 0.8f, 0}, {0, 0, 1}, 1000.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name, "Cover");
  EXPECT_NEAR(hit->distance, 14.85f, kTolerance);
  hit = physics().Raycast({0, 0.8f, 0}, {0, 0, 1}, 1000.0f, ~(1u << layers::kDefault));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, enemy);
  // Over the cover's top the enemy is first; aimed down, the ground.
  hit = physics().Raycast({0, 1.5f, 0}, {0, 0, 1}, 1000.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, enemy);
  EXPECT_NEAR(hit->distance, 19.6f, kTolerance);
  hit = physics().Raycast({0, 3.0f, 0}, glm::normalize(Vec3(0, -1, 1)), 1000.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name, "Ground");
  ExpectVec(hit->point, {0, 0, 3}, "ground point");
  // Two faces at the same distance: the collider that joined first.
  Box("TwinA", {5, 1, 10}, {1, 1, 1});
  Box("TwinB", {5, 1, 10}, {1, 1, 1});
  hit = physics().Raycast({5, 1, 0}, {0, 0, 1}, 1000.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name, "TwinA");
}

TEST_F(PhysicsTest, CollidersLeaveWhenHiddenDisabledOrDestroyed) {
  struct Case {
    const char* what;
    std::function<void(Engine&, Collider&)> leave;
    std::function<void(Engine&, Collider&)> back;  // null: gone for good
  };
  const Case cases[] = {
      {"object hidden", [](Engine&, Collider& c) { c.gameObject().SetActive(false); },
       [](Engine&, Collider& c) { c.gameObject().SetActive(true); }},
      {"parent hidden", [](Engine&, Collider& c) { c.gameObject().parent()->SetActive(false); },
       [](Engine&, Collider& c) { c.gameObject().parent()->SetActive(true); }},
      {"collider disabled", [](Engine&, Collider& c) { c.SetEnabled(false); },
       [](Engine&, Collider& c) { c.SetEnabled(true); }},
      {"object destroyed", [](Engine& e, Collider& c) { e.Destroy(c.gameObject()); }, nullptr},
      {"parent destroyed", [](Engine& e, Collider& c) { e.Destroy(*c.gameObject().parent()); },
       nullptr},
  };
  const auto hits = [&] { return physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f).has_value(); };
  for (const Case& c : cases) {
    Reload();
    GameObject* parent = Place("Parent", {0, 0, 10});
    GameObject* wall = Place("Wall", {0, 0, 10}, parent);
    auto* box = wall->AddComponent<BoxCollider>();
    engine.Frame();
    ASSERT_TRUE(hits()) << c.what;
    c.leave(engine, *box);
    EXPECT_FALSE(InWorld(box)) << c.what;
    EXPECT_FALSE(hits()) << c.what << ": gone in the same frame";
    engine.Frame();
    EXPECT_FALSE(hits()) << c.what;
    if (!c.back) continue;
    c.back(engine, *box);
    EXPECT_TRUE(InWorld(box)) << c.what;
    EXPECT_TRUE(hits()) << c.what << ": back";
  }
  // A collider given to a hidden object joins when it is shown.
  Reload();
  GameObject* hidden = Place("Hidden", {0, 0, 10});
  hidden->SetActive(false);
  hidden->AddComponent<SphereCollider>();
  engine.Frame();
  EXPECT_FALSE(hits());
  hidden->SetActive(true);
  EXPECT_TRUE(hits());
  // A scene change takes every collider of the old scene out.
  Reload();
  EXPECT_THAT(physics().colliders(), IsEmpty());
  EXPECT_FALSE(hits());
}

// A ball that hides its own object as it wakes.
class HidingBall : public SphereCollider {
 public:
  void Awake() override { gameObject().SetActive(false); }
};

TEST_F(PhysicsTest, AColliderCountsOnlyWhileActiveAndEnabled) {
  GameObject* o = Place("Ball", {0, 0, 10});
  auto* ball = o->AddComponent<HidingBall>();
  EXPECT_FALSE(o->activeSelf());
  EXPECT_FALSE(InWorld(ball)) << "woken and hidden at once: never in the world";
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f));
  o->SetActive(true);
  EXPECT_TRUE(InWorld(ball));
  o->SetActive(false);
  EXPECT_FALSE(InWorld(ball));
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f));
}

TEST_F(PhysicsTest, RaysSeeCollidersWhereTheGridTookThem) {
  SphereCollider* ball = Sphere("Ball", {0, 0, 10}, 1.0f);
  engine.Frame();
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f));  // the first query takes the grid
  ball->transform().SetPosition({0, 0, -10});
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f)) << "until the next grid";
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, -1}, 100.0f));
  physics().SyncTransforms();
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, -1}, 100.0f));
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f));
  ball->transform().SetPosition({0, 0, 10});
  engine.Frame();
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f)) << "a step makes the next grid";

  // One that joined since the grid was taken is met where it is at each query.
  SphereCollider* late = Sphere("Late", {5, 0, 5}, 0.5f);
  EXPECT_TRUE(physics().Raycast({5, 0, 0}, {0, 0, 1}, 100.0f));
  late->transform().SetPosition({-5, 0, 5});
  const auto hit = physics().Raycast({-5, 0, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, late);
}

// The grid must find what testing every collider one by one finds, for any ray: long, short,
// endless, upright, from outside the ground the colliders cover, among shapes of every size.
TEST_F(PhysicsTest, TheGridFindsWhatEveryColliderFindsOneByOne) {
  std::mt19937 random(7);
  const auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  // Spread over the mission, and a village of 400 in 40 m by 40 m where a ray meets many.
  for (int i = 0; i < 1000; ++i) {
    const float spread = i < 600 ? 200.0f : 20.0f;
    const Vec3 at(uniform(-spread, spread), uniform(0, 3), uniform(-spread, spread));
    const Vec3 turn(uniform(-30, 30), uniform(0, 360), uniform(-30, 30));
    switch (i % 3) {
      case 0:
        Sphere("S", at, uniform(0.05f, 1.0f));
        break;
      case 1:
        Box("B", at, {uniform(0.01f, 6), uniform(0.5f, 3), uniform(0.01f, 3)}, turn);
        break;
      default:
        Capsule("C", at, uniform(0.1f, 0.5f), uniform(0.5f, 2.5f), turn);
        break;
    }
  }
  Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
  Box("Fence", {0, 1, 150}, {380, 2, 0.2f}, {0, 3, 0});
  Sphere("Trigger", {0, 1, 0}, 30.0f, /*trigger=*/true);
  engine.Frame();

  const auto compare = [&](const char* stage) {
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
      Vec3 origin(uniform(-260, 260), uniform(-1, 5), uniform(-260, 260));
      Vec3 direction(uniform(-1, 1), uniform(-0.2f, 0.2f), uniform(-1, 1));
      if (i % 2 == 0) {  // into the village
        origin = {uniform(-30, 30), uniform(0, 3), uniform(-30, 30)};
        direction.y *= 0.1f;
      }
      float length = i % 4 == 0 ? 30.0f : uniform(1, 300);
      if (i % 25 == 0) direction = {0, -1, 0};
      if (i % 31 == 0) length = std::numeric_limits<float>::infinity();
      const bool triggers = i % 7 == 0;
      direction = glm::normalize(direction);
      const auto hit = physics().Raycast(origin, direction, length, ~0u, triggers);
      float best = std::numeric_limits<float>::infinity();
      float second = best;
      const Collider* nearest = nullptr;
      for (const Collider* c : physics().colliders()) {
        if (c->isTrigger && !triggers) continue;
        const auto t = c->RaycastShape(origin, direction, length, nullptr);
        if (!t || *t <= 0.0f) continue;  // a ray leaving a collider it starts in does not hit it
        if (*t < best) {
          second = best;
          best = *t;
          nearest = c;
        } else {
          second = std::min(second, *t);
        }
      }
      const std::string what = std::string(stage) + " ray " + std::to_string(i);
      ASSERT_EQ(hit.has_value(), nearest != nullptr) << what;
      if (!hit) continue;
      ++hits;
      EXPECT_NEAR(hit->distance, best, kTolerance) << what;
      if (second > best + 1e-3f) {
        EXPECT_EQ(hit->collider, nearest) << what;
      }
    }
    EXPECT_GT(hits, 150) << stage << ": most rays should meet something";
  };
  compare("first grid");
  // Some leave, some join after the grid was taken (met one by one until the next one).
  for (int i = 0; i < 60; ++i)
    engine.Destroy(physics().colliders()[static_cast<size_t>(i) * 5]->gameObject());
  for (int i = 0; i < 20; ++i)
    Capsule("Late", {uniform(-50, 50), 1, uniform(-50, 50)}, 0.4f, 1.8f);
  compare("changed");
  engine.Frame();
  compare("next grid");
}

TEST_F(PhysicsTest, EveryRayCountsAndBadRaysHitNothing) {
  Sphere("Ball", {0, 0, 10}, 1.0f);
  Sphere("FarBall", {0, 5000, 0}, 1.0f);
  engine.Frame();
  const uint64_t before = physics().raycastCount();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, nan, 1}, 100.0f));
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, nan));
  EXPECT_FALSE(physics().Raycast({inf, 0, 0}, {0, 0, 1}, 100.0f));
  const auto scaled = physics().Raycast({0, 0, 0}, {0, 0, 20}, 100.0f);
  ASSERT_TRUE(scaled);
  EXPECT_NEAR(scaled->distance, 9.0f, kTolerance) << "metres, whatever the direction's length";
  const auto far = physics().Raycast({0, 0, 0}, {0, 1, 0}, inf);
  ASSERT_TRUE(far);
  EXPECT_NEAR(far->distance, 4999.0f, 1e-2f);
  EXPECT_EQ(physics().raycastCount() - before, 7u);
}

// A shape of the game's own: a square of floor, 20 m wide, at its object's height.
class FloorCollider : public Collider {
 public:
  Bounds WorldBounds() const override {
    const Vec3 p = transform().position();
    return {p - Vec3(10, 0, 10), p + Vec3(10, 0, 10)};
  }
  std::optional<float> RaycastShape(Vec3 origin, Vec3 direction, float maxDistance,
                                    Vec3* normal) const override {
    const float height = transform().position().y;
    if (direction.y >= 0.0f || origin.y < height) return std::nullopt;
    const float t = (height - origin.y) / direction.y;
    const Bounds b = WorldBounds();
    const Vec3 at = origin + direction * t;
    if (t > maxDistance || at.x < b.min.x || at.x > b.max.x || at.z < b.min.z || at.z > b.max.z)
      return std::nullopt;
    if (normal) *normal = {0, 1, 0};
    return t;
  }
  bool OverlapsSphere(Vec3 centre, float radius) const override {
    return std::abs(centre.y - transform().position().y) <= radius;
  }
};

TEST_F(PhysicsTest, AShapeOfTheGamesOwnIsMetThroughItsOwnTests) {
  Collider* floor = Place("Floor", {0, 2, 0})->AddComponent<FloorCollider>();
  Box("Crate", {30, 0, 0}, {1, 1, 1});  // the grid spreads past the floor
  engine.Frame();
  const auto hit = physics().Raycast({1, 5, 1}, glm::normalize(Vec3(1, -1, 0)), 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, floor);
  EXPECT_NEAR(hit->distance, 3.0f * std::sqrt(2.0f), kTolerance);
  ExpectVec(hit->normal, {0, 1, 0}, "floor normal");
  EXPECT_FALSE(physics().Raycast({11, 5, 1}, {0, -1, 0}, 100.0f)) << "past its edge";
  // A trigger meets it by its bounds.
  SphereCollider* ball = Sphere("Ball", {5, 2.3f, 5}, 0.2f, /*trigger=*/true);
  Listen(ball, "ball");
  engine.Frame();
  EXPECT_THAT(journal, IsEmpty());
  ball->transform().SetPosition({5, 2.1f, 5});
  engine.Frame();
  EXPECT_THAT(journal, ElementsAre("ball<Floor"));
}

// ---- triggers ----

TEST_F(PhysicsTest, ATriggerReportsEachContactOnceAndAgainAfterLeaving) {
  SphereCollider* bullet = Sphere("Bullet", {0, 0, 0}, 0.5f, /*trigger=*/true);
  BoxCollider* wall = Box("Wall", {0, 0, 0.7f}, {4, 4, 0.5f});
  Listen(bullet, "bullet");
  Listen(wall, "wall");
  Run(5);
  EXPECT_THAT(journal, ElementsAre("bullet<Wall", "wall<Bullet")) << "once while touching";
  journal.clear();
  bullet->transform().SetPosition({10, 0, 0});  // its path still starts on the wall
  Run(3);
  EXPECT_THAT(journal, IsEmpty());
  bullet->transform().SetPosition({0, 0, 0});
  Run(3);
  EXPECT_THAT(journal, ElementsAre("bullet<Wall", "wall<Bullet")) << "again after leaving";

  // A resting zone and a man walking in, out and in again.
  Reload();
  journal.clear();
  BoxCollider* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, {0, 0, 0}, /*trigger=*/true);
  Listen(zone, "zone");
  CapsuleCollider* man = Capsule("Man", {-3, 1, 0}, 0.4f, 1.8f);
  man->gameObject().AddComponent<Mover>(Vec3(3, 0, 0));  // 5 cm a frame
  Run(20);
  EXPECT_THAT(journal, IsEmpty()) << "still 0.6 m away";
  Run(30);
  EXPECT_THAT(journal, ElementsAre("zone<Man"));
  Run(100);  // through and out the other side
  man->transform().SetPosition({-3, 1, 0});
  Run(50);
  EXPECT_THAT(journal, ElementsAre("zone<Man", "zone<Man"));
}

TEST_F(PhysicsTest, BothObjectsHearAContactTheTriggersFirst) {
  SphereCollider* trigger = Sphere("Bullet", {0, 0, 0}, 0.5f, /*trigger=*/true);
  Collider* heardByTrigger = nullptr;
  Collider* heardByOther = nullptr;
  Listen(trigger, "b1")->onEnter = [&](Collider& c) { heardByTrigger = &c; };
  Listen(trigger, "b2");
  Listen(trigger, "off")->SetEnabled(false);
  CapsuleCollider* enemy = Capsule("Enemy", {0.5f, 0, 0}, 0.4f, 1.8f);
  Listen(enemy, "e1")->onEnter = [&](Collider& c) { heardByOther = &c; };
  // Only the two objects' own components hear it, not their children's.
  Place("Hand", {0.5f, 0, 0}, &enemy->gameObject())->AddComponent<Listener>(&journal, "hand");
  engine.Frame();
  EXPECT_THAT(journal, ElementsAre("b1<Enemy", "b2<Enemy", "e1<Bullet"));
  EXPECT_EQ(heardByTrigger, enemy);
  EXPECT_EQ(heardByOther, trigger);
}

// Bullets of every shape, at a walking pace for a bullet and at a rifle's, fly along +z for two
// seconds through a wall 1 cm thick placed half way between two of their frames.
TEST_F(PhysicsTest, FastBulletsCannotPassThroughThinWalls) {
  struct Case {
    const char* what;
    float speed;  // m/s
    std::function<Collider*(PhysicsTest&)> bullet;
    Vec3 wallOffset;  // from the path's crossing point
    Vec3 wallTurn;
    int enters;
  };
  const auto sphere = [](PhysicsTest& t) { return t.Sphere("Bullet", {0, 1, 0}, 0.05f, true); };
  // Flying along its own axis, 30 cm long.
  const auto capsule = [](PhysicsTest& t) {
    return t.Capsule("Bullet", {0, 1, 0}, 0.05f, 0.3f, {90, 0, 0}, true);
  };
  const auto box = [](PhysicsTest& t) {
    return t.Box("Bullet", {0, 1, 0}, {0.1f, 0.1f, 0.3f}, {0, 0, 0}, true);
  };
  const Case cases[] = {
      {"sphere at 20 m/s", 20, sphere, {}, {}, 1},
      {"sphere at 400 m/s", 400, sphere, {}, {}, 1},
      {"sphere at 400 m/s, wall turned", 400, sphere, {}, {0, 60, 0}, 1},
      {"sphere at 400 m/s, grazing the wall's edge", 400, sphere, {1.04f, 0, 0}, {}, 1},
      {"sphere at 400 m/s, passing 1 cm wide", 400, sphere, {1.06f, 0, 0}, {}, 0},
      {"capsule at 20 m/s", 20, capsule, {}, {}, 1},
      {"capsule at 400 m/s", 400, capsule, {}, {}, 1},
      {"capsule at 400 m/s, passing well wide", 400, capsule, {1.5f, 0, 0}, {}, 0},
      {"box at 20 m/s", 20, box, {}, {}, 1},
      {"box at 400 m/s", 400, box, {}, {}, 1},
  };
  for (const Case& c : cases) {
    Reload();
    journal.clear();
    Collider* bullet = c.bullet(*this);
    bullet->gameObject().AddComponent<Mover>(Vec3(0, 0, c.speed));
    Listen(bullet, "bullet");
    // The bullet is at z = k * step after frame k; the wall stands between frames 5 and 6.
    const float step = c.speed / 60.0f;
    const float z = 5.5f * step;
    BoxCollider* wall = Box("Wall", Vec3(0, 1, z) + c.wallOffset, {2, 2, 0.01f}, c.wallTurn);
    Listen(wall, "wall");
    Run(120);
    EXPECT_EQ(journal.size(), static_cast<size_t>(2 * c.enters)) << c.what;
    if (c.enters == 1) {
      EXPECT_THAT(journal, ElementsAre("bullet<Wall", "wall<Bullet")) << c.what;
    }
  }
}

TEST_F(PhysicsTest, ATriggerNewToTheWorldIsTestedWhereItAppears) {
  Listen(Box("Wall", {0, 0, 5}, {2, 2, 0.01f}), "wall");
  // Created at the origin, placed beyond the wall before its first step.
  SphereCollider* bullet = Sphere("Bullet", {0, 0, 0}, 0.05f, /*trigger=*/true);
  bullet->transform().SetPosition({0, 0, 10});
  Run(2);
  EXPECT_THAT(journal, IsEmpty());
  // Hidden, brought back before the wall and shown: it appears anew, without a path.
  bullet->gameObject().SetActive(false);
  Run(1);
  bullet->transform().SetPosition({0, 0, 0});
  bullet->gameObject().SetActive(true);
  Run(2);
  EXPECT_THAT(journal, IsEmpty());
  // Moved beyond the wall in one frame while shown: its path crosses the wall.
  bullet->transform().SetPosition({0, 0, 10});
  Run(1);
  EXPECT_THAT(journal, ElementsAre("wall<Bullet"));
}

TEST_F(PhysicsTest, ContactsAlongAPathComeInTheOrderItMetThem) {
  for (const bool stopsAtFirst : {false, true}) {
    Reload();
    journal.clear();
    // Joined in another order than the path meets them.
    for (const float z : {6.0f, 2.0f, 4.0f}) {
      const std::string name = "Plate" + std::to_string(static_cast<int>(z));
      GameObject* plate = Place("", {0, 0, z});
      plate->name = name;
      plate->AddComponent<BoxCollider>()->size = {1, 1, 0.01f};
      plate->AddComponent<Listener>(&journal, name);
    }
    SphereCollider* bullet = Sphere("Bullet", {0, 0, 0}, 0.05f, /*trigger=*/true);
    Listen(bullet, "bullet")->onEnter = [&, stopsAtFirst](Collider&) {
      if (stopsAtFirst) engine.Destroy(bullet->gameObject());
    };
    engine.Frame();
    bullet->transform().SetPosition({0, 0, 8});
    engine.Frame();
    if (stopsAtFirst) {
      // The plate it struck still hears it; the plates behind never do.
      EXPECT_THAT(journal, ElementsAre("bullet<Plate2", "Plate2<Bullet"));
    } else {
      EXPECT_THAT(journal, ElementsAre("bullet<Plate2", "Plate2<Bullet", "bullet<Plate4",
                                       "Plate4<Bullet", "bullet<Plate6", "Plate6<Bullet"));
    }
  }
}

TEST_F(PhysicsTest, ACallbackMayDestroyOrDisableOtherColliders) {
  SphereCollider* blast = Sphere("Blast", {0, 0, 0}, 3.0f, /*trigger=*/true);
  SphereCollider* first = Sphere("First", {1, 0, 0}, 0.5f);
  SphereCollider* second = Sphere("Second", {0, 1, 0}, 0.5f);
  SphereCollider* third = Sphere("Third", {0, 0, 1}, 0.5f);
  Listen(first, "first");
  Listen(second, "second");
  Listen(third, "third");
  Listen(blast, "blast")->onEnter = [&](Collider& other) {
    if (&other == first) engine.Destroy(first->gameObject());
    if (&other == first) second->SetEnabled(false);
  };
  engine.Frame();
  // The destroyed object hears nothing more; the disabled collider's contact is dropped.
  EXPECT_THAT(journal, ElementsAre("blast<First", "blast<Third", "third<Blast"));
  EXPECT_FALSE(InWorld(first));
  EXPECT_FALSE(InWorld(second));
  journal.clear();
  Run(3);  // the destroyed object is freed; nothing refers to it
  EXPECT_THAT(journal, IsEmpty());
  second->SetEnabled(true);
  engine.Frame();
  EXPECT_THAT(journal, ElementsAre("blast<Second", "second<Blast")) << "it joined again";
}

TEST_F(PhysicsTest, TwoTriggersMakeOneContact) {
  SphereCollider* zoneA = Sphere("ZoneA", {0, 0, 0}, 1.0f, /*trigger=*/true);
  SphereCollider* zoneB = Sphere("ZoneB", {1, 0, 0}, 1.0f, /*trigger=*/true);
  Listen(zoneA, "a");
  Listen(zoneB, "b");
  Run(3);
  EXPECT_THAT(journal, ElementsAre("a<ZoneB", "b<ZoneA")) << "the one that joined first";
  journal.clear();
  // A fast bullet through a resting zone: only the bullet's path found it, so it reports.
  Reload();
  Listen(Box("Zone", {0, 0, 5}, {2, 2, 0.5f}, {0, 0, 0}, /*trigger=*/true), "zone");
  SphereCollider* bullet = Sphere("Bullet", {0, 0, 0}, 0.05f, /*trigger=*/true);
  Listen(bullet, "bullet");
  engine.Frame();
  bullet->transform().SetPosition({0, 0, 10});
  Run(3);
  EXPECT_THAT(journal, ElementsAre("bullet<Zone", "zone<Bullet"));
}

TEST_F(PhysicsTest, ATriggerIgnoresItsOwnBody) {
  CapsuleCollider* body = Capsule("Enemy", {0, 1, 0}, 0.4f, 1.8f);
  GameObject* sense = Place("Sense", {0, 1, 0}, &body->gameObject());
  auto* hearing = sense->AddComponent<SphereCollider>();
  hearing->radius = 5.0f;
  hearing->isTrigger = true;
  sense->AddComponent<Listener>(&journal, "sense");
  Place("Head", {0, 2, 0}, sense)->AddComponent<SphereCollider>()->radius = 0.2f;
  Run(3);
  EXPECT_THAT(journal, IsEmpty());
  Capsule("Other", {3, 1, 0}, 0.4f, 1.8f);
  Run(1);
  EXPECT_THAT(journal, ElementsAre("sense<Other"));
}

TEST_F(PhysicsTest, ContactsReportAgainWhenAColliderRejoins) {
  SphereCollider* zone = Sphere("Zone", {0, 0, 0}, 2.0f, /*trigger=*/true);
  BoxCollider* crate = Box("Crate", {1, 0, 0}, {1, 1, 1});
  Listen(zone, "zone");
  engine.Frame();
  crate->gameObject().SetActive(false);
  crate->gameObject().SetActive(true);  // out and back within one frame
  engine.Frame();
  zone->SetEnabled(false);
  engine.Frame();
  zone->SetEnabled(true);
  engine.Frame();
  EXPECT_THAT(journal, ElementsAre("zone<Crate", "zone<Crate", "zone<Crate"));
}

// Triggers at rest are tested with their own shapes, not a sphere around them.
TEST_F(PhysicsTest, TriggersAtRestUseTheirExactShapes) {
  struct Case {
    const char* what;
    std::function<void(PhysicsTest&)> make;  // a trigger "T" and a collider "O"
    bool touches;
  };
  const float r2 = std::sqrt(2.0f);
  // Two cubes of size 2, both turned an eighth (one about z, one about x), one above the other
  // at `d`: from 2.83 to 3.83 apart only the axis across both their edges keeps them apart.
  const auto crossedCubes = [](float d) {
    return [d](PhysicsTest& t) {
      t.Box("T", {0, 0, 0}, {2, 2, 2}, {0, 0, 45}, true);
      t.Box("O", {0, d, 0}, {2, 2, 2}, {45, 0, 0});
    };
  };
  const Case cases[] = {
      {"turned box, sphere off its face within its bounding sphere",
       [r2](PhysicsTest& t) {
         t.Box("T", {0, 0, 0}, {2, 2, 2}, {0, 45, 0}, true);
         t.Sphere("O", {1.0f, 0, 1.0f}, 0.5f * (r2 - 1.0f) - 0.01f);
       },
       false},
      {"turned box, sphere on its face",
       [r2](PhysicsTest& t) {
         t.Box("T", {0, 0, 0}, {2, 2, 2}, {0, 45, 0}, true);
         t.Sphere("O", {1.0f, 0, 1.0f}, (r2 - 1.0f) + 0.01f);
       },
       true},
      {"cubes held apart across their edges", crossedCubes(3.0f), false},
      {"cubes meeting at their edges", crossedCubes(2.7f), true},
      {"box and a capsule beside its edge",
       [](PhysicsTest& t) {
         t.Box("T", {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, true);
         t.Capsule("O", {1.3f, 0, 1.3f}, 0.4f, 4.0f);  // 0.424 from the edge
       },
       false},
      {"box and a capsule over its edge",
       [](PhysicsTest& t) {
         t.Box("T", {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, true);
         t.Capsule("O", {1.3f, 0, 1.3f}, 0.45f, 4.0f);
       },
       true},
      {"capsule and a box over its end",
       [](PhysicsTest& t) {
         t.Capsule("T", {0, 0, 0}, 0.5f, 3.0f, {0, 0, 0}, true);
         t.Box("O", {0, 2.05f, 0}, {4, 0.1f, 4});
       },
       false},
      {"capsule and a box on its end",
       [](PhysicsTest& t) {
         t.Capsule("T", {0, 0, 0}, 0.5f, 3.0f, {0, 0, 0}, true);
         t.Box("O", {0, 1.5f, 0}, {4, 0.1f, 4});
       },
       true},
      {"capsules side by side, apart",
       [](PhysicsTest& t) {
         t.Capsule("T", {0, 0, 0}, 0.5f, 3.0f, {0, 0, 0}, true);
         t.Capsule("O", {1.01f, 0.5f, 0}, 0.5f, 3.0f);
       },
       false},
      {"capsules side by side, touching",
       [](PhysicsTest& t) {
         t.Capsule("T", {0, 0, 0}, 0.5f, 3.0f, {0, 0, 0}, true);
         t.Capsule("O", {0.99f, 0.5f, 0}, 0.5f, 3.0f);
       },
       true},
      {"capsules crossed above each other",
       [](PhysicsTest& t) {
         t.Capsule("T", {0, 0, 0}, 0.5f, 3.0f, {0, 0, 90}, true);
         t.Capsule("O", {0, 1.05f, 0}, 0.5f, 3.0f, {90, 0, 0});
       },
       false},
  };
  for (const Case& c : cases) {
    Reload();
    journal.clear();
    c.make(*this);
    Listen(engine.Find("T")->GetComponent<Collider>(), "T");
    Run(2);
    EXPECT_EQ(journal.size(), c.touches ? 1u : 0u) << c.what;
  }
}

// A zone that moves less than its own thickness a frame is tested with its shape; one that moves
// more sweeps its bounding sphere, so it cannot skip a thin collider.
TEST_F(PhysicsTest, MovingZonesSweepOnlyWhenTheyCouldSkipSomething) {
  // A cube of size 4 moving 1 m a frame towards a post whose near side is 3.1 m from its centre:
  // the bounding sphere (3.46) would touch it a frame before the cube does.
  BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, {0, 0, 0}, /*trigger=*/true);
  zone->gameObject().AddComponent<Mover>(Vec3(60, 0, 0));
  Listen(zone, "zone");
  Capsule("Post", {3.5f, 0, 0}, 0.4f, 4.0f);
  engine.Frame();  // at x = 1: its face at 3 stops 0.1 short of the post
  EXPECT_THAT(journal, IsEmpty());
  engine.Frame();  // at x = 2: its face at 4 is past the post's side at 3.1
  EXPECT_THAT(journal, ElementsAre("zone<Post"));

  // A thin board moving 0.5 m a frame, more than its 5 cm half thickness, passes a wire.
  Reload();
  journal.clear();
  BoxCollider* board = Box("Board", {0, 0, 0}, {2, 2, 0.1f}, {0, 0, 0}, /*trigger=*/true);
  board->gameObject().AddComponent<Mover>(Vec3(0, 0, 30));
  Listen(board, "board");
  Capsule("Wire", {0, 0, 1.25f}, 0.005f, 4.0f, {0, 0, 90});
  Run(6);
  EXPECT_THAT(journal, ElementsAre("board<Wire"));
}

}  // namespace
}  // namespace scopeline

namespace scopeline {
namespace {

// The ground's relief as a collider of the game's own: rays meet its surface through the world,
// and a trigger meets it only where it touches the surface, not anywhere in its bounds.
TEST_F(PhysicsTest, TheGroundsReliefIsMetByItsSurfaceNotItsBounds) {
  const int cells = 16;
  std::vector<float> heights(static_cast<size_t>((cells + 1) * (cells + 1)), 0.0f);
  for (int z = 0; z <= cells; ++z)
    for (int x = 9; x <= cells; ++x) heights[static_cast<size_t>(z * (cells + 1) + x)] = 10.0f;
  GameObject* ground = Place("Ground", Vec3(0.0f));
  ground->AddComponent<TerrainCollider>()->field =
      std::make_shared<Heightfield>(Vec2(0.0f), 2.0f, cells, 8, heights);
  const auto hit = physics().Raycast({1.0f, 5.0f, 7.0f}, {1, 0, 0}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name, "Ground");
  EXPECT_NEAR(hit->distance, 16.0f, kTolerance);
  // A ray from the plain's surface up and over the hill meets nothing.
  EXPECT_FALSE(physics().Raycast({4.0f, 0.0f, 7.0f}, {1, 2, 0}, 100.0f));

  // Over the plain, inside the field's bounds (up to 10 m) but off its surface: no contact.
  Listen(Sphere("Above", {6.0f, 4.0f, 6.0f}, 0.5f, true), "above");
  // Sunk into the hill's top.
  Listen(Sphere("Into", {26.0f, 10.2f, 6.0f}, 0.5f, true), "into");
  Run(2);
  EXPECT_THAT(journal, ElementsAre("into<Ground"));
}

}  // namespace
}  // namespace scopeline
