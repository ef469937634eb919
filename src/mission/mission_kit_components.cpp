/*
 * Hangs a mission's bookkeeping on the kit's player, rifle and enemies. The player's hits come in
 * through MissionWeapon::HandleHit and MissionHitZone::TakeHit; deaths come in through the
 * ragdoll's OnKilled and the soldier's OnHealthGone, which both lower the count of enemies left
 * and raise the count of kills. That first count steers the next hit: with one enemy left,
 * HandleHit launches a bullet instead of dealing damage, and BeginFrame flies it for as long as
 * `isbulletmove` is set. Kills and head shots are counted twice, in the engine's MissionTally and
 * in the store.
 */
#include "mission/mission_kit_components.h"

#include <string>

#include "mission/enemy_left.h"
#include "mission/game_layers.h"
#include "mission/game_manager.h"
#include "mission/score_script.h"
#include "platform/engine/engine.h"
#include "platform/kit/minimap.h"
#include "platform/kit/slow_motion.h"
#include "state/counts.h"
#include "state/keys.h"
#include "state/mission_tally.h"

namespace scopeline {
namespace {

void CreateKillCount(Engine& engine) {
  // Only a missing key is set, so a total already stored is kept.
  if (!engine.store().HasKey(keys::kNumberOfTheKilledEnemy)) {
    engine.store().SetInt(keys::kNumberOfTheKilledEnemy, 0);
  }
}

void LowerEnemyCount(Engine& engine) {
  if (EnemyLeft::instance) {
    // Must run once for each death: HandleHit starts the final shot when this count is exactly 1.
    --EnemyLeft::instance->myenemiesleft;
  } else {
    engine.Log("An enemy died in a scene without an enemy count (EnemyLeft)");
  }
}

}  // namespace

void CountHeadShot(Engine& engine) {
  MissionTally& tally = engine.State<MissionTally>();
  tally.headShots = AddToCount(tally.headShots, 1);
  SettingsStore& store = engine.store();
  store.SetInt(keys::kNumberOfHeadShots, AddToCount(store.GetInt(keys::kNumberOfHeadShots), 1));
}

void CountKilledEnemy(Engine& engine) {
  MissionTally& tally = engine.State<MissionTally>();
  tally.kills = AddToCount(tally.kills, 1);
  SettingsStore& store = engine.store();
  store.SetInt(keys::kNumberOfTheKilledEnemy,
               AddToCount(store.GetInt(keys::kNumberOfTheKilledEnemy), 1));
  engine.Log("Number of Killed Enemy : " +
             std::to_string(store.GetInt(keys::kNumberOfTheKilledEnemy)));
}

// ---- MissionPlayer ----

const TypeInfo& MissionPlayer::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("MissionPlayer");
    t.Op("UseHealth", &MissionPlayer::UseHealth)
        .Clip(&FpsPlayer::zoomSound)
        .Clip(&FpsPlayer::footstepSound)
        .Instance([] {
      return static_cast<Component*>(FpsPlayer::instance);
    });
    return t;
  }();
  return type;
}

void MissionPlayer::Update() {
  FpsPlayer::Update();
  if (healthLabel) healthLabel->text = std::to_string(engine().store().GetInt(keys::kGiveHealth));
}

void MissionPlayer::AfterZoomUpdate() {
  if (isMoving() && isProne()) {
    EndZoom();  // crawling ends the zoom at once
  } else if (isZoomed()) {
    if (ZoomScope) ZoomScope->SetActive(true);
    // Remembers that the scope was shown, so it is hidden once, on the first update without zoom,
    // and left alone after that. Crawling gets there in the same call, since its branch does not
    // return.
    hideScopeWhenZoomEnds_ = true;
    return;
  }
  if (hideScopeWhenZoomEnds_) {
    if (ZoomScope) ZoomScope->SetActive(false);
    hideScopeWhenZoomEnds_ = false;
  }
}

void MissionPlayer::WhileBelowOneHitPoint() {
  if (GameManager::instance) GameManager::instance->GameOver();
}

void MissionPlayer::ShotFrom(Vec3 shooter) {
  // A running count, not a flag: the HUD compares it with the number it last saw, so nobody has to
  // reset it.
  ++shotsTaken_;
  lastShooter_ = shooter;
}

void MissionPlayer::UseHealth() {
  SettingsStore& store = engine().store();
  const int items = store.GetInt(keys::kGiveHealth);
  // At full health the call does nothing, so no item is wasted.
  if (hitPoints >= fullHealth || items < 1) return;
  hitPoints = fullHealth;
  store.SetInt(keys::kGiveHealth, items - 1);
}

// ---- MissionWeapon ----

const TypeInfo& MissionWeapon::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("MissionWeapon");
    t.Op("Fire", &MissionWeapon::Fire)
        .Clip(&FpsWeapon::fireSound)
        .Clip(&FpsWeapon::reloadSound);
    return t;
  }();
  return type;
}

void MissionWeapon::HandleHit(const RaycastHit& hit) {
  GameObject& target = hit.gameObject();
  const bool enemyLayer =
      std::find(std::begin(layers::kSoldierLayers), std::end(layers::kSoldierLayers),
                target.layer) != std::end(layers::kSoldierLayers);
  const bool flesh = target.layer == layers::kFlesh;
  if (enemyLayer) {
    if (EnemyLeft::instance && EnemyLeft::instance->myenemiesleft == 1) {
      // The last enemy: a visible bullet flies to the hit point in slow motion and its volume
      // makes the kill; this hit deals no damage of its own.
      if (flesh) engine().Log("Final shot on the last enemy");
      isbulletmove = true;
      const Vec3 at =
          BulletSpawnPoint ? BulletSpawnPoint->transform.position() : transform().position();
      const Quat turn =
          BulletSpawnPoint ? BulletSpawnPoint->transform.rotation() : transform().rotation();
      NewBullet = bulletTemplate ? bulletTemplate(engine(), at, turn) : nullptr;
      // BeginFrame looks the bullet up through `bullet_` each frame, because the object behind the
      // plain pointer may be destroyed in flight.
      bullet_ = NewBullet;
      directionhitpoint = hit.point;
      if (flesh) {
        if (auto* ai = target.GetComponentInParent<EnemyAI>()) ai->walkSpeed = 0.0f;
      } else if (auto* nav = target.GetComponentInParent<NavAgent>()) {
        nav->isStopped = true;
      }
      return;
    }
    isbulletmove = false;
    // A hit on the flesh layer falls through to the kit's ordinary damage below. On the other
    // soldier layers the SimpleEnemy takes it here, and the hit ends here even when there is none.
    if (!flesh) {
      if (auto* soldier = target.GetComponentInParent<SimpleEnemy>()) {
        // The cast drops the fraction: a damage of 34.9 takes 34.
        soldier->TakeHit(static_cast<int>(damage));
        // Comes after TakeHit, because AfterPlayerHit plays its sound only for a soldier who
        // survived the hit.
        if (auto* own = dynamic_cast<MissionSoldier*>(soldier)) own->AfterPlayerHit();
      }
      return;
    }
  }
  // The kit's ordinary damage, skipped while the final shot's bullet flies.
  if (!isbulletmove) ApplyOrdinaryDamage(hit);
}

void MissionWeapon::BeginFrame() {
  if (!isbulletmove) return;
  GameObject* bullet = bullet_.Get(engine());
  if (!bullet) {
    // The bullet's volume made the kill and took the bullet away: the mission goes on at
    // normal speed to its won panel.
    NewBullet = nullptr;
    isbulletmove = false;
    engine().SetTimeScale(1.0f);
    return;
  }
  // The slow speed is set while the frame count is between 1 and 50; after that the scale is left
  // as it stands until the bullet is gone.
  if (timetosmooth >= 1 && timetosmooth <= 50) engine().SetTimeScale(0.2f);
  const Vec3 at = bullet->transform.position();
  const Vec3 d = directionhitpoint - at;
  const float step = 20.0f * engine().deltaTime();
  const float distance = glm::length(d);
  // The last step lands exactly on the hit point instead of overshooting: with a step of 0.2, a
  // bullet 0.15 away is put right on it. The same test keeps a distance of zero out of the
  // division.
  bullet->transform.SetPosition(distance <= step ? directionhitpoint : at + d / distance * step);
  ++timetosmooth;
  if (FpsPlayer::instance && FpsPlayer::instance->ZoomScope) {
    // Repeated on every frame of the flight, because AfterZoomUpdate shows the scope again while
    // the player is zoomed.
    FpsPlayer::instance->ZoomScope->SetActive(false);
  }
}

// ---- MissionRagdoll and MissionHitZone ----

const TypeInfo& MissionRagdoll::Type() {
  static const TypeInfo type("MissionRagdoll");
  return type;
}

void MissionRagdoll::Start() {
  CreateKillCount(engine());
}

void MissionRagdoll::OnKilled(bool) {
  Minimap::RemoveMarker(minimapMarker);
  LowerEnemyCount(engine());
  if (ScoreScript::instance) {
    ScoreScript::instance->NewRandomObject();
  } else {
    engine().Log("A ragdoll enemy died in a scene without a kill award (ScoreScript)");
  }
  // The counts are brought up to date before the death event fires, so whoever listens to it reads
  // numbers that include this kill.
  CountKilledEnemy(engine());
  FireDeathEvent();
}

const TypeInfo& MissionHitZone::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("MissionHitZone");
    t.Clip(&MissionHitZone::hitSound).Clip(&HitZone::headShotSound);
    return t;
  }();
  return type;
}

void MissionHitZone::TakeHit(float damage, Vec3 direction, Vec3 attackerPosition,
                             GameObject* attacker, bool fromPlayer) {
  // Asked before the damage is passed on, which may kill the receiver. A head shot that kills is
  // therefore counted, while one on a body already dead is not.
  const bool standing = receiver && !receiver->isDead();
  PassOn(damage, direction, attackerPosition, attacker, fromPlayer);
  if (!fromPlayer) return;
  // A zone without a head shot sound is treated as an ordinary one: its hit sound plays only if
  // the receiver is still alive after the damage, and nothing is counted.
  if (!headShotSound) {
    if (receiver && !receiver->isDead()) PlayOneShotOn(receiver->gameObject(), hitSound);
    return;
  }
  engine().ReportSound(headShotSound.name);
  if (standing) CountHeadShot(engine());
  if (engine().RandomValue() <= slowMotionChance) {
    if (ScoreScript::instance) ScoreScript::instance->HeadShots();
    SlowMotion::Begin(engine(), slowMotionTime);
  }
}

// ---- MissionSoldier ----

const TypeInfo& MissionSoldier::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("MissionSoldier");
    t.Clip(&MissionSoldier::hitSound);
    return t;
  }();
  return type;
}

void MissionSoldier::Start() {
  CreateKillCount(engine());
}

void MissionSoldier::AfterPlayerHit() {
  if (!isDead() && health > 0.0f) PlayOneShotOn(gameObject(), hitSound);
}

void MissionSoldier::OnHealthGone() {
  Minimap::RemoveMarker(minimapMarker);
  LowerEnemyCount(engine());
  DeathStep();
  CountKilledEnemy(engine());
}

void MissionSoldier::OnShotHit(const RaycastHit& hit) {
  if (hit.gameObject().tag == "Player" && FpsPlayer::instance) {
    // Taken straight off the player's health with no floor, so it can go below zero; the HUD
    // clamps the share it shows.
    FpsPlayer::instance->hitPoints -= static_cast<float>(damage);
    // A shot that takes nothing is not felt.
    auto* own = dynamic_cast<MissionPlayer*>(FpsPlayer::instance);
    // The cast gives null for a player who is not a MissionPlayer: such a player still loses the
    // health, but no shot is recorded. The soldier's own position is passed on, and the HUD picks
    // the edge to flash from it.
    if (own && damage > 0) own->ShotFrom(transform().position());
  }
}

}  // namespace scopeline
