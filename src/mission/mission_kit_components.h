#pragma once
// The game's own steps inside the shooter kit: the scope overlay, the lost mission, the health
// item, the final shot on the last enemy, the kill and head-shot hooks, and enemy fire.

#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/weapons.h"

namespace scopeline {

// The player with the scope overlay, the lost-mission call and the health item.
class MissionPlayer : public FpsPlayer {
 public:
  SCOPELINE_COMPONENT(MissionPlayer)

  Text* healthLabel = nullptr;  // the mission's health-item count

  // The mission's health button: back to full health for one stored health item.
  void UseHealth();
  void Update() override;

  // An enemy's shot from `shooter` (its position in the world) landed on the player, after it
  // lowered the hit points: what the HUD shows of being hit reads these.
  void ShotFrom(Vec3 shooter);
  int shotsTaken() const { return shotsTaken_; }
  Vec3 lastShooter() const { return lastShooter_; }

 protected:
  void AfterZoomUpdate() override;
  void WhileBelowOneHitPoint() override;

 private:
  bool hideScopeWhenZoomEnds_ = true;  // hidden once on the first frame without zoom
  int shotsTaken_ = 0;
  Vec3 lastShooter_{0.0f};
};

// A rifle whose hit on the last enemy launches the slow-motion final shot.
class MissionWeapon : public FpsWeapon {
 public:
  SCOPELINE_COMPONENT(MissionWeapon)

  BulletTemplate bulletTemplate;
  GameObject* BulletSpawnPoint = nullptr;
  GameObject* NewBullet = nullptr;  // the bullet in flight
  bool isbulletmove = false;
  Vec3 directionhitpoint{0.0f};
  int timetosmooth = 1;

 protected:
  void HandleHit(const RaycastHit& hit) override;
  void BeginFrame() override;

 private:
  ObjectRef bullet_;  // NewBullet, checked by id: its own volume removes it
};

// The ragdoll kind's damage receiver with the kill hook.
class MissionRagdoll : public DamageReceiver {
 public:
  SCOPELINE_COMPONENT(MissionRagdoll)
  void Start() override;

 protected:
  void OnKilled(bool fromPlayer) override;
};

// A body part of the ragdoll kind with the head-shot hook, and the sound of a hit of the
// player's elsewhere that leaves the enemy standing (on the enemy's audio source).
class MissionHitZone : public HitZone {
 public:
  SCOPELINE_COMPONENT(MissionHitZone)
  AudioClip hitSound;  // set on the body
  void TakeHit(float damage, Vec3 direction, Vec3 attackerPosition, GameObject* attacker,
               bool fromPlayer) override;
};

// The simple kind with its kill hook and its shots on the player.
class MissionSoldier : public SimpleEnemy {
 public:
  SCOPELINE_COMPONENT(MissionSoldier)
  AudioClip hitSound;  // a hit of the player's rifle that leaves it standing

  void Start() override;
  // After a hit of the player's rifle: its sound, on the soldier's audio source, unless the hit
  // took the last of its health.
  void AfterPlayerHit();

 protected:
  void OnHealthGone() override;
  void OnShotHit(const RaycastHit& hit) override;
};

// Counts one more killed enemy for the leaderboard and logs it.
void CountKilledEnemy(Engine& engine);
// A player's hit on the head of an enemy still standing: the mission's tally and the lifetime
// count grow by one.
void CountHeadShot(Engine& engine);

}  // namespace scopeline
