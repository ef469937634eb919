// How a shot answers: the marker at the aim point for a wound and another for a kill, a puff on
// the body, dust or a spark where a miss lands, nothing for a hit that does no harm; and the
// flinch of a soldier who lives through a hit, before he runs for cover.

#include "platform/kit/impacts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/kit/enemies.h"
#include "platform/kit/weapons.h"

namespace scopeline {
namespace {

constexpr Vec3 kAhead{0.0f, 0.0f, 10.0f};  // where every target stands, straight down the barrel

// A rifle at the origin aiming along +z, with the two markers it answers with.
class ShotAnswerTest : public ::testing::Test {
 public:
  ShotAnswerTest() { Begin(); }
  // A new world with the rifle and its markers alone.
  void Begin() {
    rifle = nullptr;
    own = std::make_unique<Engine>();
    rifle = engine().CreateObject("Rifle")->AddComponent<FpsWeapon>();
    rifle->hitMarker = Marker("hitMarker");
    rifle->killMarker = Marker("killMarker");
  }
  Engine& engine() { return *own; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine().Frame(1.0f / 60.0f);
  }
  ShotMarker* Marker(const char* name) {
    GameObject* o = engine().CreateObject(name);
    auto* m = o->AddComponent<ShotMarker>();
    o->SetActive(false);
    return m;
  }
  // A ragdoll soldier: its body zone under a receiver of 100 hit points, with its pose.
  DamageReceiver* Ragdoll() {
    GameObject* root = engine().CreateObject("Ragdoll");
    root->transform.SetPosition(kAhead);
    auto* receiver = root->AddComponent<DamageReceiver>();
    GameObject* body = engine().CreateObject("Body", root);
    body->AddComponent<BoxCollider>()->size = {0.8f, 2.0f, 0.8f};
    body->AddComponent<HitZone>();
    Pose(*root);
    return receiver;
  }
  SimpleEnemy* Soldier() {
    GameObject* root = engine().CreateObject("Soldier");
    root->transform.SetPosition(kAhead);
    root->AddComponent<BoxCollider>()->size = {0.8f, 2.0f, 0.8f};
    auto* soldier = root->AddComponent<SimpleEnemy>();
    Pose(*root);
    return soldier;
  }
  SoldierPose* Pose(GameObject& root) {
    auto* pose = root.AddComponent<SoldierPose>();
    pose->body = engine().CreateObject("Model", &root);
    return pose;
  }
  GameObject* Wall(Color color) {
    GameObject* wall = engine().CreateObject("Wall");
    wall->transform.SetPosition(kAhead);
    wall->AddComponent<BoxCollider>()->size = {4.0f, 4.0f, 0.5f};
    wall->AddComponent<MeshRenderer>()->material.color = color;
    return wall;
  }
  void Fire(float damage) {
    rifle->damage = damage;
    rifle->FireFrom({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});  // through a standing body and a fallen one
  }
  std::vector<Impact*> Impacts() {
    std::vector<Impact*> all;
    engine().ForEachObject([&](GameObject& o) {
      if (auto* i = o.GetComponent<Impact>(); i && !o.isDestroyed()) all.push_back(i);
      return true;
    });
    return all;
  }
  std::string Shown() {
    const bool hit = rifle->hitMarker->isShown(), kill = rifle->killMarker->isShown();
    return hit && kill ? "both" : hit ? "hit" : kill ? "kill" : "none";
  }

  std::unique_ptr<Engine> own;
  FpsWeapon* rifle = nullptr;
};

TEST_F(ShotAnswerTest, EachShotShowsTheMarkerAndThePuffOfWhatItDid) {
  struct Case {
    const char* what;
    std::function<void(ShotAnswerTest&)> target;  // places what the shot meets
    std::vector<float> shots;                       // the damage of each shot, fired in turn
    const char* marker;                             // after the last shot
    std::optional<ImpactKind> puff;                 // of the last shot; none when it raised none
  };
  const Case cases[] = {
      {"a ragdoll wounded", [](auto& t) { t.Ragdoll(); }, {60}, "hit", ImpactKind::kBody},
      {"a ragdoll killed by the next", [](auto& t) { t.Ragdoll(); }, {60, 60}, "kill",
       ImpactKind::kBody},
      {"a ragdoll killed outright", [](auto& t) { t.Ragdoll(); }, {100}, "kill", ImpactKind::kBody},
      {"a soldier wounded", [](auto& t) { t.Soldier(); }, {60}, "hit", ImpactKind::kBody},
      {"a soldier killed", [](auto& t) { t.Soldier(); }, {100}, "kill", ImpactKind::kBody},
      {"a body already down", [](auto& t) { t.Ragdoll()->ApplyDamage(500, {}, {}, nullptr, true, false, nullptr, 0); },
       {60}, "none", ImpactKind::kBody},
      {"a hit that does no harm", [](auto& t) { t.Ragdoll(); }, {0}, "none", std::nullopt},
      {"a miss on a wall", [](auto& t) { t.Wall(Color::Hex(0x4A4C55)); }, {60}, "none",
       ImpactKind::kDust},
      {"a miss on metal",
       [](auto& t) { t.Wall(Color::Hex(0x556655))->template AddComponent<MetalSurface>(); }, {60},
       "none", ImpactKind::kSpark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin();
    c.target(*this);
    Frames(1);
    Vec3 landed(0.0f);
    rifle->onAim = [&landed](FpsWeapon&, const RaycastHit& hit) { landed = hit.point; };
    size_t before = 0;
    for (float damage : c.shots) {
      before = Impacts().size();
      Fire(damage);
    }
    EXPECT_EQ(Shown(), c.marker);
    const std::vector<Impact*> puffs = Impacts();
    if (c.puff) {
      ASSERT_EQ(puffs.size(), before + 1) << "the last shot raised no puff";
      EXPECT_EQ(puffs.back()->kind, *c.puff);
      EXPECT_LT(glm::length(puffs.back()->transform().position() - landed), 0.3f)
          << "the puff is not where the bullet landed";
    } else {
      EXPECT_EQ(puffs.size(), before) << "a harmless hit raised a puff";
    }
  }
}

TEST_F(ShotAnswerTest, AKillTakesTheWoundsMarkerAwayAndMarkersHideOnTheirOwn) {
  Ragdoll();
  Frames(1);
  Fire(60);
  EXPECT_EQ(Shown(), "hit");
  Fire(60);
  EXPECT_EQ(Shown(), "kill") << "the kill's marker does not replace the wound's";
  // Shown for its seconds of real time, also while the game is slowed.
  engine().SetTimeScale(0.2f);
  const int frames = static_cast<int>(rifle->killMarker->seconds * 60.0f);
  Frames(frames - 2);
  EXPECT_EQ(Shown(), "kill");
  Frames(4);
  EXPECT_EQ(Shown(), "none");
  // Shown again, it starts its time again.
  rifle->hitMarker->Show();
  Frames(frames - 2);
  rifle->hitMarker->Show();
  Frames(frames - 2);
  EXPECT_EQ(Shown(), "hit");
}

TEST_F(ShotAnswerTest, PuffsAreShortAndDustTellsItselfFromItsSurface) {
  for (const Color surface : {Color::Hex(0xE8EEF2), Color::Hex(0xD4B27C), Color::Hex(0x4E6B3A)}) {
    Engine fresh;
    GameObject* o = Impact::Spawn(fresh, ImpactKind::kDust, kAhead, {0, 0, -1}, surface);
    const Color dust = o->GetComponent<MeshRenderer>()->material.color;
    const float apart = std::abs(dust.r - surface.r) + std::abs(dust.g - surface.g) +
                        std::abs(dust.b - surface.b);
    EXPECT_GT(apart, 0.25f) << "dust the colour of its ground cannot be seen on it";
    EXPECT_LT(o->transform.position().z, kAhead.z) << "the puff sits inside the wall it struck";
  }
  Engine engine2;
  for (const ImpactKind kind : {ImpactKind::kBody, ImpactKind::kDust, ImpactKind::kSpark}) {
    GameObject* o = Impact::Spawn(engine2, kind, kAhead, {0, 1, 0}, Color::Hex(0x808080));
    const float life = o->GetComponent<Impact>()->life;
    EXPECT_LE(life, 0.6f) << "an effect that lingers clutters the view";
    EXPECT_GT(o->GetComponent<MeshRenderer>()->minViewShare, 0.0f) << "lost at range";
  }
  for (int i = 0; i < 40; ++i)
    engine2.Frame(1.0f / 60.0f);  // 0.67 s: longer than any puff lives
  int left = 0;
  engine2.ForEachObject([&](GameObject& o) {
    left += o.GetComponent<Impact>() && !o.isDestroyed();
    return true;
  });
  EXPECT_EQ(left, 0) << "puffs outlive their life";
}

// A soldier who lives through a hit reels back where he stands, and only then runs for the cover
// he was sent to; a ragdoll holds its patrol as long; the dead do not flinch.
TEST_F(ShotAnswerTest, AWoundedSoldierFlinchesBeforeHeTakesCover) {
  SimpleEnemy* soldier = Soldier();
  auto* nav = soldier->gameObject().AddComponent<NavAgent>();
  soldier->coverPoints = {kAhead + Vec3(6.0f, 0.0f, 0.0f)};
  auto* pose = soldier->gameObject().GetComponent<SoldierPose>();
  Frames(1);
  Fire(30);
  EXPECT_TRUE(pose->isFlinching());
  EXPECT_TRUE(soldier->isTakingCover()) << "the hit sends him to cover";
  const Vec3 at = soldier->transform().position();
  float deepest = 0.0f;
  const int flinch = static_cast<int>(pose->flinchSeconds * 60.0f);
  for (int i = 0; i < flinch - 1; ++i) {
    Frames(1);
    const Quat lean = pose->body->transform.localRotation;
    deepest = std::max(deepest, glm::degrees(glm::angle(lean)));
  }
  EXPECT_LT(glm::length(soldier->transform().position() - at), 1e-4f) << "he ran while reeling";
  EXPECT_GT(deepest, pose->flinchDegrees * 0.8f) << "the body did not jerk back";
  Frames(30);
  EXPECT_FALSE(pose->isFlinching());
  EXPECT_LT(glm::degrees(glm::angle(pose->body->transform.localRotation)), 0.01f)
      << "the body did not come up again";
  EXPECT_GT(glm::length(soldier->transform().position() - at), 0.3f)
      << "after the flinch he does not run for cover";
  EXPECT_TRUE(nav->enabled());

  // A ragdoll on its patrol stops for the flinch, then walks on.
  Begin();
  DamageReceiver* ragdoll = Ragdoll();
  auto* ai = ragdoll->gameObject().AddComponent<EnemyAI>();
  ai->patrol = {kAhead + Vec3(5.0f, 0.0f, 0.0f), kAhead - Vec3(5.0f, 0.0f, 0.0f)};
  Frames(1);
  const Vec3 stood = ragdoll->transform().position();
  Fire(30);
  Frames(10);
  EXPECT_LT(glm::length(ragdoll->transform().position() - stood), 1e-4f) << "it walked on, hit";
  Frames(40);
  EXPECT_GT(glm::length(ragdoll->transform().position() - stood), 0.3f) << "it never walked on";
  // Killed, it falls without a flinch.
  HitZone* zone = ragdoll->gameObject().FindChild("Body")->GetComponent<HitZone>();
  zone->TakeHit(500.0f, {0, 0, 1}, {}, nullptr, true);
  EXPECT_TRUE(ragdoll->isDead());
  EXPECT_FALSE(ragdoll->gameObject().GetComponent<SoldierPose>()->isFlinching());
}

}  // namespace
}  // namespace scopeline
