/*
 * Turns a pull of the trigger into a ray, the harm it does and the sign the player gets back, and
 * moves and bursts thrown grenades. A trigger shot runs from PullTrigger through Fire to FireFrom,
 * which notes how the struck enemy stands, lets HandleHit do the harm and has Answer compare the
 * two states. Reload and bolt are end times on the game clock, with 0 for none running. Update
 * clears them once they pass, so a weapon that gets no updates never finishes its reload.
 */
#include "platform/kit/weapons.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/shot_mask.h"

namespace scopeline {

// ---- FpsWeapon ----

void FpsWeapon::Fire() {
  FpsPlayer* player = FpsPlayer::instance;
  if (!player) return;
  const GameObject& eye = player->cameraObject ? *player->cameraObject : player->gameObject();
  // The ray leaves before the kick below, so a shot's own recoil cannot move it.
  FireFrom(eye.transform.position(), player->ViewForward());
  player->Kick(kickDegrees);
}

void FpsWeapon::FireFrom(Vec3 origin, Vec3 direction) {
  ++shots_;
  if (fireSound) engine().ReportSound(fireSound.name);
  if (auto hit = engine().physics().Raycast(origin, direction, range, ShotMask(engine()))) {
    if (onAim) onAim(*this, *hit);
    // Read before HandleHit changes anything: Answer tells a kill or a wound only by the
    // difference between the two states.
    const Struck before = StruckBy(*hit);
    HandleHit(*hit);
    Answer(*hit, before);
  }
}

FpsWeapon::Struck FpsWeapon::StruckBy(const RaycastHit& hit) {
  GameObject& target = hit.gameObject();
  if (const auto* zone = target.GetComponent<HitZone>()) {
    const DamageReceiver* r = zone->receiver;
    // A zone without a receiver counts as an enemy that is not alive, so Answer gives it a body
    // impact and no marker.
    if (!r) return {.enemy = true};
    return {.enemy = true, .alive = !r->isDead() && r->hitPoints > 0.0f, .health = r->hitPoints};
  }
  if (const auto* soldier = target.GetComponentInParent<SimpleEnemy>()) {
    return {.enemy = true, .alive = !soldier->isDead() && soldier->health > 0.0f,
            .health = soldier->health};
  }
  return {};
}

void FpsWeapon::Answer(const RaycastHit& hit, const Struck& before) {
  if (!before.enemy) {
    // A miss: dust of what it struck, or a spark off metal.
    const auto* look = hit.gameObject().GetComponentInParent<MeshRenderer>();
    Impact::Spawn(engine(), Impact::KindOf(hit), hit.point, hit.normal,
                  look ? look->material.color : Color::Hex(0xC8B8A0));
    return;
  }
  const Struck after = StruckBy(hit);
  const bool killed = before.alive && !after.alive;
  // Health going from 100 to 40 is a wound; going to 0 is a kill, since StruckBy takes an enemy
  // without health as not alive.
  const bool wounded = before.alive && after.alive && after.health < before.health;
  // A body already down takes the bullet without a word; one standing and unharmed (the final
  // shot's bullet is on its way) waits for it.
  if (before.alive && !killed && !wounded) return;
  Impact::Spawn(engine(), ImpactKind::kBody, hit.point, hit.normal, Color{});
  if (!killed && !wounded) return;
  ShotMarker* show = killed ? killMarker : hitMarker;
  ShotMarker* other = killed ? hitMarker : killMarker;
  // Hidden first, so a kill right after a hit does not leave both markers showing.
  if (other) other->gameObject().SetActive(false);
  if (show) show->Show();
}

void FpsWeapon::Awake() {
  rounds_ = magazineSize;
}

bool FpsWeapon::PullTrigger() {
  if (isReloading()) return false;
  // Tested before the interval, so a pull on an empty magazine starts the reload even while the
  // last shot's interval still runs.
  if (rounds_ < 1) {
    Reload();
    return false;
  }
  if (engine().time() < nextShot_) return false;
  --rounds_;
  nextShot_ = engine().time() + fireInterval;
  Fire();
  if (rounds_ < 1) {
    Reload();
  } else if (boltAction && fireInterval > 0.0f) {
    // The bolt goes back once the kick has passed its height and is home by the next shot.
    boltStart_ = engine().time() + std::min(0.25, 0.3 * fireInterval);
    boltDone_ = nextShot_;
    boltHeard_ = false;
  }
  return true;
}

float FpsWeapon::boltProgress() const {
  if (!isCyclingBolt()) return 0.0f;
  const double span = boltDone_ - boltStart_;
  if (span <= 0.0) return 0.0f;
  return std::clamp(static_cast<float>((engine().time() - boltStart_) / span), 0.0f, 1.0f);
}

void FpsWeapon::Reload() {
  // A second call during a reload ends here, so repeated pulls cannot push the end time back.
  if (isReloading() || rounds_ >= magazineSize) return;
  boltDone_ = 0.0;  // the reload works the bolt itself
  reloadDone_ = engine().time() + reloadTime;
  if (reloadDone_ <= 0.0) reloadDone_ = 1e-9;  // a reload is always under way once started
  if (reloadSound) engine().ReportSound(reloadSound.name);
}

float FpsWeapon::reloadProgress() const {
  if (!isReloading()) return 0.0f;
  const double left = reloadDone_ - engine().time();
  return std::clamp(1.0f - static_cast<float>(left / reloadTime), 0.0f, 1.0f);
}

void FpsWeapon::HandleHit(const RaycastHit& hit) {
  ApplyOrdinaryDamage(hit);
}

void FpsWeapon::ApplyOrdinaryDamage(const RaycastHit& hit) {
  GameObject& target = hit.gameObject();
  // Direction and source are measured from the player's own position, not from the ray's origin.
  const Vec3 from = FpsPlayer::instance ? FpsPlayer::instance->transform().position() : Vec3(0.0f);
  GameObject* attacker = FpsPlayer::instance ? &FpsPlayer::instance->gameObject() : nullptr;
  if (auto* zone = target.GetComponent<HitZone>()) {
    zone->TakeHit(damage, glm::normalize(hit.point - from), from, attacker, true);
  } else if (auto* soldier = target.GetComponentInParent<SimpleEnemy>()) {
    // The cast drops the fraction: damage of 99.9 hits for 99.
    soldier->TakeHit(static_cast<int>(damage));
  }
}

void FpsWeapon::Update() {
  BeginFrame();
  if (isCyclingBolt()) {
    // The start is tested before the end, so one long frame that passes both still plays the
    // bolt's sound.
    if (!boltHeard_ && engine().time() >= boltStart_) {
      boltHeard_ = true;
      if (boltSound) engine().ReportSound(boltSound.name);
    }
    if (engine().time() >= boltDone_) boltDone_ = 0.0;
  }
  if (isReloading() && engine().time() >= reloadDone_) {
    rounds_ = magazineSize;
    reloadDone_ = 0.0;
  }
}

// ---- Grenade and WeaponPickup ----

Grenade* Grenade::Throw(Engine& engine, Vec3 from, Vec3 velocity, GameObject* thrower) {
  GameObject* o = engine.CreateObject("Grenade");
  o->transform.SetPosition(from);
  auto* look = o->AddComponent<MeshRenderer>();
  look->mesh = MeshKind::kSphere;
  look->size = Vec3(0.12f);
  look->material.color = Color::Hex(0x3C4A32);
  auto* grenade = o->AddComponent<Grenade>();
  grenade->velocity = velocity;
  grenade->thrower = thrower;
  return grenade;
}

void Grenade::Update() {
  if (burst_) return;
  const float dt = engine().deltaTime();
  const Vec3 at = transform().position();
  const Vec3 step = velocity * dt;
  const float length = glm::length(step);
  if (length > 0.0f) {
    // The ray covers just this frame's step, so a fast grenade does not skip a thin wall: at 20
    // m/s and 0.02 s it looks 0.4 m ahead.
    if (auto hit = engine().physics().Raycast(at, step, length, ShotMask(engine()))) {
      Burst(hit->point);
      return;
    }
  }
  transform().SetPosition(at + step);
  velocity.y -= gravity * dt;
  age_ += dt;
  if (age_ >= fuse) Burst(transform().position());
}

void Grenade::Burst(Vec3 at) {
  burst_ = true;
  const bool fromPlayer = thrower && thrower->GetComponent<FpsPlayer>();
  // Each enemy takes the blast once, by its part nearest the centre.
  std::map<Component*, float> nearest;
  // The colliders are only gathered from here; damage waits for the second loop, when each
  // target's smallest distance is known. An enemy with three parts in the blast is hurt once, not
  // three times.
  const std::vector<Collider*> colliders = engine().physics().colliders();
  for (Collider* c : colliders) {
    if (c->isTrigger || !c->OverlapsSphere(at, radius)) continue;
    const Bounds b = c->WorldBounds();
    // Measured to the middle of the part's bounds, which can lie outside the radius although the
    // part itself overlaps the sphere.
    const float d = glm::length((b.min + b.max) * 0.5f - at);
    Component* target = nullptr;
    if (auto* zone = c->gameObject().GetComponent<HitZone>()) {
      target = zone->receiver;
    } else if (auto* soldier = c->gameObject().GetComponentInParent<SimpleEnemy>()) {
      target = soldier;
    }
    if (!target) continue;
    auto [it, added] = nearest.emplace(target, d);
    if (!added) it->second = std::min(it->second, d);
  }
  for (const auto& [target, d] : nearest) {
    // With damage 200 and radius 6, a part 3 m away takes 200 * (1 - 0.375) = 125. From 6 m on the
    // ratio stays at 1, which leaves a quarter, 50.
    const float amount = damage * (1.0f - 0.75f * std::min(d / radius, 1.0f));
    if (auto* receiver = dynamic_cast<DamageReceiver*>(target)) {
      const Vec3 towards = receiver->transform().position() - at;
      receiver->ApplyDamage(amount, glm::length(towards) > 0.0f ? glm::normalize(towards) : Vec3(0),
                            at, thrower, fromPlayer, true, nullptr, 0.0f);
    } else if (auto* soldier = dynamic_cast<SimpleEnemy*>(target)) {
      soldier->TakeHit(static_cast<int>(amount));
    }
  }
  GameObject* flash = engine().CreateObject("GrenadeBlast");
  flash->transform.SetPosition(at);
  auto* look = flash->AddComponent<MeshRenderer>();
  look->mesh = MeshKind::kSphere;
  look->size = Vec3(radius);
  look->material.color = Color::Hex(0xFFB040, 0.6f);
  look->material.emissive = Color::Hex(0xFF8A20);
  engine().Destroy(*flash, 0.4f);
  engine().Destroy(gameObject());
}

bool WeaponPickup::InReach(const FpsPlayer& player) const {
  const Vec3 d = player.transform().position() - transform().position();
  // Height is judged apart from reach: a player 0.9 m off along x and 1 m along z is about 1.35 m
  // away, within the default 1.5, but not from 2 m or more above or below.
  return std::abs(d.y) < 2.0f && glm::length(Vec2(d.x, d.z)) <= reach;
}

}  // namespace scopeline
