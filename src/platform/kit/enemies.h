#pragma once
// The shooter kit's two kinds of enemy soldier: the ragdoll kind and the simple kind. The kit
// knows nothing of the game: the game adds its own steps by subclassing at the points marked
// "the game's step".

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/ui.h"

namespace scopeline {

// ---- the ragdoll kind of enemy ----

// The kit's damage receiver of an enemy with hit points.
class DamageReceiver : public Component {
 public:
  float hitPoints = 100.0f;
  GameObject* minimapMarker = nullptr;  // the object that carries its marker on the minimap
  std::vector<OpBinding> onDeath;       // the configurable death event
  bool slowMotionOnPlayerKill = false;
  float slowMotionSeconds = 1.0f;

  // Applies damage once the enemy is alive; at 0 hit points or less it dies, once.
  void ApplyDamage(float amount, Vec3 direction, Vec3 attackerPosition, GameObject* attacker,
                   bool fromPlayer, bool explosion, GameObject* hitBody, float bodyForce);
  bool isDead() const { return dead_; }
  void FireDeathEvent();

 protected:
  // The game's steps when the enemy dies, before the kit's own death handling.
  virtual void OnKilled(bool /*fromPlayer*/) {}
  // The kit's death: silence, an optional slow motion for player kills, the ragdoll falls.
  void KitDeath(bool fromPlayer);

 private:
  bool dead_ = false;
};

// A body part of a ragdoll enemy, tagged "Flesh" on the layer "Flesh", passing hits on.
class HitZone : public Component {
 public:
  DamageReceiver* receiver = nullptr;  // the enemy; found in the parents when empty
  float multiplier = 1.0f;
  AudioClip headShotSound;  // set on the head
  float slowMotionChance = 0.0f;
  float slowMotionTime = 0.0f;
  bool head = false;  // the head: a hit here shows on the soldier's pose

  void Awake() override;
  // A hit of `damage` on this part (times its multiplier).
  virtual void TakeHit(float damage, Vec3 direction, Vec3 attackerPosition, GameObject* attacker,
                       bool fromPlayer);

 protected:
  void PassOn(float damage, Vec3 direction, Vec3 attackerPosition, GameObject* attacker,
              bool fromPlayer);
};

// The ragdoll kind walks a patrol route at its walking speed.
class EnemyAI : public Component {
 public:
  float walkSpeed = 1.5f;
  std::vector<Vec3> patrol;  // world points, walked in a loop

  void Update() override;

 private:
  size_t next_ = 0;
};

// ---- the simple kind of enemy ----

// What an enemy's sight decided last (the game's sight component fills it).
class SightSensor {
 public:
  virtual ~SightSensor() = default;
  virtual bool PlayerVisible() const = 0;
  virtual Vec3 LastPlayerPosition() const = 0;
  virtual bool EverSawPlayer() const = 0;
};

// Moves its object towards a destination on the ground at its speed.
class NavAgent : public Component {
 public:
  float speed = 2.0f;
  bool isStopped = false;
  // Stops short of a wall (the default layer) in its way instead of walking through it.
  bool avoidWalls = false;
  void SetDestination(Vec3 to) {
    destination_ = to;
    hasDestination_ = true;
  }
  bool HasArrived() const;
  void Update() override;

 private:
  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
};

class SimpleEnemy : public Component {
 public:
  float health = 100.0f;
  int damage = 10;            // hit points its shot takes from the player
  float fireInterval = 2.0f;  // seconds between shots while it sees the player
  float accuracy = 0.6f;      // chance that a shot flies true
  float warning = 0.0f;       // seconds it aims at a player it has just seen before it fires
  GameObject* muzzleFlash = nullptr;  // shown for a moment at every shot
  // Its rifle's report, heard at every shot from where it stands (fainter the farther it is).
  AudioClip fireSound;
  // Places behind the walls beside its route; wounded, it runs to the nearest, stays there
  // `coverSeconds`, and steps back to where it was hit.
  std::vector<Vec3> coverPoints;
  float coverSeconds = 3.0f;
  // How long it looks for a player it lost sight of before it walks its route again.
  float searchSeconds = 6.0f;
  std::vector<Vec3> patrol;  // world points, walked in a loop
  GameObject* minimapMarker = nullptr;

  // An ordinary hit of the kit's weapons.
  void TakeHit(int amount);
  bool isDead() const { return dead_; }
  // Whether it is aiming at a player it sees (rifle raised).
  bool isAiming() const { return aiming_; }
  // Whether it is keeping behind cover after a wound.
  bool isTakingCover() const;
  void Update() override;

 protected:
  // The game's steps in the first frame with no health left; the kit's death step is DeathStep.
  virtual void OnHealthGone() { DeathStep(); }
  void DeathStep();
  // The kit's handling of where its shot landed; the game may add to it.
  virtual void OnShotHit(const RaycastHit& /*hit*/) {}

 private:
  void Behave();
  void Shoot(Vec3 target, bool warningShot);
  Vec3 OnOwnGround(Vec3 place) const;
  bool dead_ = false;
  bool aiming_ = false;
  int shotsAtPlayer_ = 0;
  double hideUntil_ = 0.0;
  bool runningToCover_ = false;
  Vec3 hideAt_{0.0f};
  Vec3 returnTo_{0.0f};
  double lastSeen_ = 0.0;
  bool returning_ = false;
  bool lastShotBlocked_ = false;
  size_t next_ = 0;
  double nextShot_ = 0.0;
  double flashEnds_ = 0.0;
};

// The soldier's body as the player sees it move: legs and arms swing as it walks, the arms
// raise the rifle while it aims, a burst shows at the head when it is hit there, a hit it lives
// through jerks the body back (a flinch, while it stands still), and it lies still once dead
// (the kit's fall turns the whole body).
class SoldierPose : public Component {
 public:
  GameObject* leftArm = nullptr;
  GameObject* rightArm = nullptr;
  GameObject* leftLeg = nullptr;
  GameObject* rightLeg = nullptr;
  GameObject* headBurst = nullptr;  // shown for a moment after a head hit
  GameObject* body = nullptr;       // the whole model, which leans back in a flinch
  float swingDegrees = 30.0f;
  float stride = 1.4f;  // metres walked per full swing
  float flinchSeconds = 0.3f;   // of game time; the soldier holds still meanwhile
  float flinchDegrees = 14.0f;  // the lean back at its deepest

  // A hit on the head: the burst shows.
  void HeadHit();
  // A hit it lives through: the body jerks back and comes up again over `flinchSeconds`.
  void Flinch();
  bool isFlinching() const;
  float swing() const { return swing_; }
  void Start() override;
  void Update() override;

 private:
  void Lean();
  Quat bodyRest_{1.0f, 0.0f, 0.0f, 0.0f};
  double flinchEnds_ = 0.0;
  bool leaning_ = false;
  const DamageReceiver* receiver_ = nullptr;
  const SimpleEnemy* soldier_ = nullptr;
  Vec3 last_{0.0f};
  bool aimed_ = false;
  float phase_ = 0.0f;
  float swing_ = 0.0f;
  double burstEnds_ = 0.0;
};

}  // namespace scopeline
