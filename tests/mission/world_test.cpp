// The world a mission is seen in: what is drawn is what blocks, each chapter has its own air and
// colours, the motion components turn what they should, and the models are the project's own.

#include "platform/engine/world.h"

#include <gmock/gmock.h>

#include <set>

#include "content/models.h"
#include "mission/motion.h"
#include "platform/kit/soldier_motion.h"
#include "platform/engine/terrain.h"
#include "platform/render/terrain_mesh.h"
#include "support/mission_fixture.h"

namespace scopeline {
namespace {

using testing::MissionTest;

class WorldTest : public MissionTest {
 public:
  GameObject* Mission(int m) const { return Find("Mission" + std::to_string(m)); }
  // Every object under `root`, active or not.
  static void Each(GameObject& root, const std::function<void(GameObject&)>& visit) {
    visit(root);
    for (const auto& c : root.children())
      Each(*c, visit);
  }
  static bool IsBody(const GameObject& o) {
    return o.GetComponentInParent<DamageReceiver>() || o.GetComponentInParent<SimpleEnemy>() ||
           o.GetComponentInParent<FpsPlayer>();
  }
  // The part of a built model named `name`, on whichever limb it is.
  static GameObject* Part(GameObject& model, const std::string& name) {
    GameObject* found = nullptr;
    Each(model, [&](GameObject& o) {
      if (!found && o.name == name) found = &o;
    });
    return found;
  }
  static bool Within(const Bounds& inner, const Bounds& outer, float slack) {
    for (int a = 0; a < 3; ++a) {
      if (inner.min[a] < outer.min[a] - slack || inner.max[a] > outer.max[a] + slack) return false;
    }
    return true;
  }
  // The world bounds of a look, from its mesh's box turned with its object.
  static Bounds BoundsOf(const MeshRenderer& look) {
    const Transform& t = look.gameObject().transform;
    Bounds b{Vec3(1e9f), Vec3(-1e9f)};
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local =
          look.center +
          look.size * 0.5f * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
      const Vec3 at = t.position() + t.rotation() * local;
      b.min = glm::min(b.min, at);
      b.max = glm::max(b.max, at);
    }
    return b;
  }
  // The ground's drawn triangles lie on its collider: a ray down onto each triangle's corners
  // and middle meets the collider there.
  static void ExpectDrawnAsItBlocks(const GameObject& o, const TerrainCollider& ground) {
    const auto* surface = o.GetComponent<TerrainLook>();
    ASSERT_NE(surface, nullptr) << o.Path() << " blocks unseen";
    ASSERT_NE(ground.field, nullptr);
    EXPECT_EQ(surface->field, ground.field) << o.Path() << " is drawn from another field";
    const render::TerrainMesh mesh = render::BuildTerrainMesh(*surface->field, surface->palette);
    ASSERT_GT(mesh.surfaceIndices, 3u);
    int off = 0;
    for (size_t t = 0; t + 2 < mesh.surfaceIndices; t += 3 * 5) {
      Vec3 corners[3];
      for (size_t k = 0; k < 3; ++k) {
        const float* v = &mesh.vertices[mesh.indices[t + k] * render::kTerrainStride];
        corners[k] = {v[0], v[1], v[2]};
      }
      const Vec3 middle = (corners[0] + corners[1] + corners[2]) / 3.0f;
      for (const Vec3& p : {corners[0], corners[1], corners[2], middle}) {
        const auto hit = ground.RaycastShape(p + Vec3(0, 50, 0), {0, -1, 0}, 100.0f, nullptr);
        if (!hit || std::abs(*hit - 50.0f) > 2e-3f) ++off;
      }
    }
    EXPECT_EQ(off, 0) << o.Path() << ": drawn points off the ground that blocks";
  }
};

// Every collider that blocks sight or bullets looks as it blocks, and every shape of the world
// that is drawn blocks: on every mission.
TEST_F(WorldTest, WhatIsDrawnIsWhatBlocks) {
  Play(1, 1);
  for (int m = 1; m <= 40; ++m) {
    int solids = 0, props = 0;
    Each(*Mission(m), [&](GameObject& o) {
      if (IsBody(o)) return;  // soldiers are seen as their models and hit by their zones
      const auto* look = o.GetComponent<MeshRenderer>();
      for (const auto& c : o.components()) {
        const auto* collider = dynamic_cast<const Collider*>(c.get());
        if (!collider || collider->isTrigger) continue;
        ++solids;
        // The place's rocks, walls of sandbags, containers and trees are held to the same rule.
        if (look && look->part.starts_with("prop/")) ++props;
        if (const auto* ground = dynamic_cast<const TerrainCollider*>(collider)) {
          ExpectDrawnAsItBlocks(o, *ground);
          continue;
        }
        ASSERT_NE(look, nullptr) << o.Path() << " blocks unseen";
        if (const auto* box = dynamic_cast<const BoxCollider*>(collider)) {
          EXPECT_TRUE(look->mesh == MeshKind::kBox || look->mesh == MeshKind::kPrism) << o.Path();
          EXPECT_EQ(look->size, box->size) << o.Path();
          EXPECT_EQ(look->center, box->center) << o.Path();
        } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(collider)) {
          EXPECT_EQ(look->mesh, MeshKind::kCapsule) << o.Path();
          EXPECT_EQ(look->size, Vec3(capsule->radius * 2, capsule->height, capsule->radius * 2))
              << o.Path();
        } else {
          ADD_FAILURE() << o.Path() << ": a shape the world does not use";
        }
      }
      if (!look || !look->part.empty() || look->material.emissive.a > 0.0f) return;
      if (o.GetComponent<Collider>()) return;
      // A look without a collider of its own lies within a body that blocks for it.
      const Collider* body = nullptr;
      for (const GameObject* up = o.parent(); up && !body; up = up->parent())
        body = up->GetComponent<Collider>();
      ASSERT_NE(body, nullptr) << o.Path() << " is drawn but nothing there blocks";
      EXPECT_TRUE(Within(BoundsOf(*look), body->WorldBounds(), 0.15f))
          << o.Path() << " sticks out of " << body->gameObject().Path();
    });
    EXPECT_GT(solids, 5) << "mission " << m;
    EXPECT_GT(props, 20) << "mission " << m << ": the place's props that block";
  }
}

TEST_F(WorldTest, ThePlayerStandsOnTheTowersDeckAndEnemiesOnTheGround) {
  for (int m : {1, 9, 17, 25, 33}) {
    Play(m, m);
    const Vec3 feet = FpsPlayer::instance->transform().position();
    const auto below = engine.physics().Raycast(feet + Vec3(0, 0.5f, 0), {0, -1, 0}, 100.0f,
                                                1u << layers::kDefault);
    ASSERT_TRUE(below) << "mission " << m;
    EXPECT_EQ(below->gameObject().name, "PlayerTower") << "mission " << m;
    EXPECT_NEAR(feet.y - below->point.y, FpsPlayer::instance->groundClearance, 1e-4f);
    for (GameObject* e : Enemies()) {
      const Vec3 at = e->transform.position();
      const auto ground = engine.physics().Raycast(at + Vec3(0, 0.5f, 0), {0, -1, 0}, 100.0f,
                                                   1u << layers::kDefault);
      ASSERT_TRUE(ground) << e->name;
      EXPECT_EQ(ground->gameObject().name, "Ground") << e->name;
      EXPECT_NEAR(ground->point.y, at.y, 1e-4f) << e->name;
    }
  }
}

TEST_F(WorldTest, EachChapterHasItsOwnAirAndColours) {
  Play(1, 1);
  std::set<std::tuple<float, float, float>> skies;
  std::set<std::tuple<float, float, float>> uniforms;
  for (int chapter = 1; chapter <= 5; ++chapter) {
    for (int m = chapter * 8 - 7; m <= chapter * 8; ++m) {
      const auto* air = Mission(m)->FindChild("World")->GetComponent<Environment>();
      ASSERT_NE(air, nullptr) << "mission " << m;
      const Atmosphere& first =
          Mission(chapter * 8 - 7)->FindChild("World")->GetComponent<Environment>()->air;
      EXPECT_EQ(air->air.skyTop, first.skyTop) << "mission " << m << " shares its chapter's sky";
      EXPECT_LT(air->air.fogStart, air->air.fogEnd);
    }
    const Atmosphere& air =
        Mission(chapter * 8)->FindChild("World")->GetComponent<Environment>()->air;
    skies.insert({air.skyTop.r, air.skyTop.g, air.skyTop.b});
    // The soldiers wear the chapter's uniform, with a helmet.
    const GameObject* soldier = nullptr;
    for (const auto& c : Mission(chapter * 8)->children()) {
      if (c->GetComponent<DamageReceiver>() || c->GetComponent<SimpleEnemy>()) soldier = c.get();
    }
    ASSERT_NE(soldier, nullptr);
    GameObject* model = soldier->FindChild("Model");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(Part(*model, "helmetLook"), nullptr);
    ASSERT_NE(Part(*model, "torsoLook"), nullptr);
    const Color uniform = Part(*model, "torsoLook")->GetComponent<MeshRenderer>()->material.color;
    uniforms.insert({uniform.r, uniform.g, uniform.b});
  }
  EXPECT_EQ(skies.size(), 5u);
  EXPECT_EQ(uniforms.size(), 5u);
}

TEST_F(WorldTest, TheRadarTurnsTheWheelsSpinAndTheSoldiersSwingTheirLimbs) {
  Play(1, 1);
  GameObject* dish = engine.Find("RadarDish");
  GameObject* wheel = engine.Find("Wheel1");
  ASSERT_NE(dish, nullptr);
  ASSERT_NE(wheel, nullptr);
  ASSERT_NE(dish->GetComponent<CameraRotator>(), nullptr);
  ASSERT_NE(wheel->GetComponent<WheelMover>(), nullptr);
  const Vec3 dishFacing = dish->transform.forward();
  const Quat wheelTurn = wheel->transform.rotation();
  GameObject* walker = nullptr;
  for (GameObject* e : Enemies()) {
    if (e->GetComponent<EnemyAI>()) walker = e;
  }
  ASSERT_NE(walker, nullptr);
  auto* pose = walker->GetComponent<SoldierPose>();
  ASSERT_NE(pose, nullptr);
  float widest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    engine.Frame();
    widest = std::max(widest, std::abs(pose->swing()));
  }
  EXPECT_GT(AngleDegrees(dishFacing, dish->transform.forward()), 20.0f);
  EXPECT_NE(wheel->transform.rotation(), wheelTurn);
  EXPECT_GT(widest, 10.0f) << "a walking soldier swings its legs";
  // Dead, it falls (see TheDeadFallOverAMomentAndThenLieStill) and then lies still.
  walker->GetComponent<DamageReceiver>()->ApplyDamage(1000, {}, {}, nullptr, true, false, nullptr,
                                                      0);
  Run(1.5);
  const Quat leg = pose->leftLeg->transform.localRotation;
  const Quat body = walker->transform.rotation();
  Run(1.0);
  EXPECT_EQ(pose->leftLeg->transform.localRotation, leg);
  EXPECT_EQ(walker->transform.rotation(), body);
}

// How far the look of `soldier` leans from upright, in degrees.
float Lean(const GameObject& soldier) {
  const GameObject* look = soldier.FindChild("Model");
  return AngleDegrees(Vec3(0, 1, 0), look->transform.rotation() * Vec3(0, 1, 0));
}

// Standing, a soldier breathes: its chest moves a little, and the soldiers do not breathe as one.
TEST_F(WorldTest, AStandingSoldierBreathes) {
  Play(1, 1);
  std::vector<GameObject*> chests;
  for (GameObject* e : Enemies()) {
    GameObject* model = e->FindChild("Model");
    ASSERT_NE(model, nullptr) << e->name;
    if (GameObject* chest = Part(*model, "chest")) chests.push_back(chest);
  }
  ASSERT_GE(chests.size(), 2u);
  std::vector<float> lowest(chests.size(), 1e9f), highest(chests.size(), -1e9f);
  std::vector<float> first;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    engine.Frame();
    for (size_t i = 0; i < chests.size(); ++i) {
      const float depth = chests[i]->transform.localScale.z;
      lowest[i] = std::min(lowest[i], depth);
      highest[i] = std::max(highest[i], depth);
      if (frame == 30) first.push_back(depth);
    }
  }
  for (size_t i = 0; i < chests.size(); ++i) {
    EXPECT_GT(highest[i] - lowest[i], 0.02f) << chests[i]->Path() << " does not breathe";
    EXPECT_LT(highest[i] - lowest[i], 0.08f) << chests[i]->Path() << " heaves";
  }
  EXPECT_NE(first[0], first[1]) << "two soldiers breathe in step";
}

// Killed, the body's colliders lie down at once (it no longer stops a bullet meant for another
// soldier as an enemy), while its look falls over most of a second and then stays down.
TEST_F(WorldTest, TheDeadFallOverAMomentAndThenLieStill) {
  Play(1, 1);
  // All but one: the last kill would end the mission, and its slow motion slow the fall.
  std::vector<GameObject*> killed = Enemies();
  ASSERT_GE(killed.size(), 2u);
  killed.pop_back();
  for (GameObject* e : killed) {
    auto* motion = e->GetComponent<SoldierMotion>();
    ASSERT_NE(motion, nullptr) << e->name;
    EXPECT_LT(Lean(*e), 5.0f) << e->name << " stands upright";
    if (auto* ragdoll = e->GetComponent<DamageReceiver>()) {
      ragdoll->ApplyDamage(1000, {}, {}, nullptr, false, false, nullptr, 0);
    } else {
      e->GetComponent<SimpleEnemy>()->TakeHit(1000);
    }
  }
  engine.Frame();
  std::vector<float> leans;
  for (GameObject* e : killed) {
    EXPECT_LT(Lean(*e), 30.0f) << e->name << " snapped down";
    EXPECT_EQ(e->layer, layers::kDefault) << e->name << " is still an enemy to bullets";
  }
  Run(0.4);
  for (GameObject* e : killed) {
    EXPECT_GT(Lean(*e), 5.0f) << e->name << " has not begun to fall";
    EXPECT_LT(Lean(*e), 80.0f) << e->name << " is down already";
  }
  Run(1.0);
  for (GameObject* e : killed) {
    EXPECT_TRUE(e->GetComponent<SoldierMotion>()->isLying()) << e->name;
    EXPECT_NEAR(Lean(*e), 90.0f, 1.0f) << e->name << " does not lie on the ground";
    leans.push_back(Lean(*e));
  }
  Run(20.0);
  for (size_t i = 0; i < killed.size(); ++i) {
    EXPECT_TRUE(killed[i]->activeInHierarchy()) << killed[i]->name << " was taken away";
    EXPECT_FLOAT_EQ(Lean(*killed[i]), leans[i]) << killed[i]->name << " moved";
  }
}

// Every part a player can hit is inside the soldier's hit zones: what is drawn is what is hit.
// The rifle is not: a shot at it is a miss.
TEST_F(WorldTest, TheHitZonesHoldTheSoldierAsDrawn) {
  Play(1, 1);
  int kinds = 0;
  for (GameObject* e : Enemies()) {
    std::vector<const Collider*> zones;
    Each(*e, [&](GameObject& o) {
      if (auto* c = o.GetComponent<Collider>(); c && !c->isTrigger) zones.push_back(c);
    });
    ASSERT_FALSE(zones.empty()) << e->name;
    ++kinds;
    Each(*e->FindChild("Model"), [&](GameObject& o) {
      const auto* look = o.GetComponent<MeshRenderer>();
      if (!look || !o.activeInHierarchy() || o.name == "rifleLook") return;
      // The middle of the part and the middle of each of its faces.
      const Transform& t = o.transform;
      for (int point = 0; point < 7; ++point) {
        Vec3 local = look->center;
        if (point > 0) local[(point - 1) / 2] += look->size[(point - 1) / 2] * (point % 2 ? 0.5f : -0.5f);
        const Vec3 at = t.position() + t.rotation() * local;
        const bool inside = std::any_of(zones.begin(), zones.end(), [&](const Collider* z) {
          return z->OverlapsSphere(at, 0.02f);
        });
        EXPECT_TRUE(inside) << o.Path() << " point " << point << " at " << at.x << ", " << at.y
                            << ", " << at.z << " lies outside every hit zone";
      }
    });
  }
  EXPECT_GE(kinds, 2);
}

TEST_F(WorldTest, AHeadHitShowsABurstAtTheHead) {
  Play(1, 1);
  GameObject* ragdoll = nullptr;
  for (GameObject* e : Enemies()) {
    if (e->GetComponent<DamageReceiver>()) ragdoll = e;
  }
  ASSERT_NE(ragdoll, nullptr);
  auto* pose = ragdoll->GetComponent<SoldierPose>();
  ragdoll->FindChild("Body")->GetComponent<HitZone>()->TakeHit(1, {}, {}, nullptr, true);
  EXPECT_FALSE(pose->headBurst->activeSelf()) << "a body hit shows no burst";
  ragdoll->FindChild("Head")->GetComponent<HitZone>()->TakeHit(1, {}, {}, nullptr, true);
  EXPECT_TRUE(pose->headBurst->activeSelf());
  Run(0.5);
  EXPECT_FALSE(pose->headBurst->activeSelf());
}

TEST_F(WorldTest, TheSevenRiflesAreEachTheirOwnModel) {
  const char* names[] = {"awmro91", "m24", "vss142", "Sks", "minisniper", "awmr182", "vss199"};
  std::set<std::string> shapes;
  std::set<std::string> accents;
  for (const char* name : names) {
    const content::Model* model = content::FindModel(engine, name);
    ASSERT_NE(model, nullptr) << name;
    std::set<std::string> parts;
    std::string shape;
    for (const content::ModelPart& p : model->parts) {
      parts.insert(p.name);
      shape += p.name + ":" + std::to_string(p.size.x) + "," + std::to_string(p.size.y) + "," +
               std::to_string(p.size.z) + ";";
    }
    for (const char* part : {"stock", "body", "barrel", "scope", "magazine"})
      EXPECT_TRUE(parts.contains(part)) << name << " has no " << part;
    shapes.insert(shape);
    accents.insert(model->accent);
  }
  EXPECT_EQ(shapes.size(), 7u);
  EXPECT_EQ(accents.size(), 7u);
  // The one in hand is seen in first person; the others are not.
  Play(1, 1);
  engine.store().SetInt(keys::kM24, 1);
  Play(1, 1);
  engine.Frame();
  for (FpsWeapon* w : FpsPlayer::instance->weapons) {
    const GameObject* look = w->gameObject().FindChild("Model");
    ASSERT_NE(look, nullptr) << w->weaponName;
    EXPECT_EQ(look->activeSelf(), w == FpsPlayer::instance->CurrentWeapon()) << w->weaponName;
  }
}

TEST_F(WorldTest, TheShowroomAndTheShopShowTheRiflesModels) {
  engine.LoadScene("MainMenu");
  engine.ApplyPendingLoad();
  engine.Frame();
  auto parts = [](const GameObject& view) {
    int n = 0;
    Each(const_cast<GameObject&>(view), [&](GameObject& o) {
      if (o.GetComponent<MeshRenderer>()) ++n;
    });
    return n;
  };
  for (const char* rifle : {"m24", "awmro91", "vss142", "Sks", "minisniper", "awmr182", "vss199"}) {
    const GameObject* panel = Find(std::string(rifle) + "InfoPanel");
    ASSERT_NE(panel, nullptr) << rifle;
    const GameObject* plinth = panel->FindChild("Plinth");
    ASSERT_NE(plinth, nullptr) << rifle;
    EXPECT_GE(parts(*plinth), 5) << rifle;
    EXPECT_NE(plinth->GetComponent<CameraRotator>(), nullptr) << rifle << " turns on its plinth";
  }
  for (const char* rifle : {"m24", "vss142", "Sks", "minisniper", "awmr182", "vss199"}) {
    const GameObject* card = Find(std::string(rifle) + "Card");
    ASSERT_NE(card, nullptr) << rifle;
    const GameObject* model = card->FindChild("RifleModel");
    ASSERT_NE(model, nullptr) << rifle;
    EXPECT_GE(parts(*model), 5) << rifle;
  }
}

}  // namespace
}  // namespace scopeline
