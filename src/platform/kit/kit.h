#pragma once
// The first-person shooter kit: the player, its rifles, the two kinds of enemy soldier and the
// minimap. It knows nothing of the game; the game adds its own steps by subclassing at the
// points marked "the game's step" below (kills, head shots, the final shot, the scope).

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/ui.h"

namespace scopeline {

class FpsWeapon;

// ---- the player ----

class FpsPlayer : public Component {
 public:
  static FpsPlayer* instance;  // the player of the current scene, set first thing at its start

  float hitPoints = 100.0f;
  float fullHealth = 0.0f;             // noted at start
  GameObject* ZoomScope = nullptr;     // the scope overlay
  GameObject* cameraObject = nullptr;  // where the rifles aim from
  std::vector<FpsWeapon*> weapons;     // in the order they are taken up; the last held one fires

  // The controls: the zoom button held, lying prone, moving.
  void SetZoomInput(bool on) { zoomInput_ = on; }
  void SetProne(bool on) { prone_ = on; }
  void SetMoving(bool on) { moving_ = on; }
  bool isZoomed() const { return zoomed_; }
  bool isProne() const { return prone_; }
  bool isMoving() const { return moving_; }
  // The kit ends the zoom at once (until the zoom button is pressed again).
  void EndZoom();

  // The rifle the player fires: the last one held.
  FpsWeapon* CurrentWeapon() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  // The game's step right after the zoom state is updated each frame.
  virtual void AfterZoomUpdate() {}
  // The game's step on every frame in which the hit points are below 1.
  virtual void WhileBelowOneHitPoint() {}

 private:
  bool zoomInput_ = false;
  bool zoomed_ = false;
  bool prone_ = false;
  bool moving_ = false;
};

// ---- the rifles ----

// A factory for the visible bullet of a final shot (scene content).
using BulletTemplate = std::function<GameObject*(Engine& engine, Vec3 at, Quat rotation)>;

class FpsWeapon : public Component {
 public:
  std::string weaponName;
  bool haveWeapon = false;  // the player holds this rifle
  float damage = 100.0f;
  float range = 1000.0f;
  AudioClip fireSound;

  // Fires once along the player's camera: the first thing the ray meets takes the hit.
  void Fire();
  // Fires once along `direction` from `origin` (the camera), whatever the player holds.
  void FireFrom(Vec3 origin, Vec3 direction);
  int shotsFired() const { return shots_; }

  void Update() override;

 protected:
  // The kit's handling of what the ray hit; the game may add to it first.
  virtual void HandleHit(const RaycastHit& hit);
  // The kit's ordinary damage: a body part takes it through its zone, a whole character as a
  // hit of the weapon's damage.
  void ApplyOrdinaryDamage(const RaycastHit& hit);
  // The game's step at the beginning of the weapon's frame.
  virtual void BeginFrame() {}

 private:
  int shots_ = 0;
};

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
  std::vector<Vec3> patrol;   // world points, walked in a loop
  GameObject* minimapMarker = nullptr;

  // An ordinary hit of the kit's weapons.
  void TakeHit(int amount);
  bool isDead() const { return dead_; }
  void Update() override;

 protected:
  // The game's steps in the first frame with no health left; the kit's death step is DeathStep.
  virtual void OnHealthGone() { DeathStep(); }
  void DeathStep();
  // The kit's handling of where its shot landed; the game may add to it.
  virtual void OnShotHit(const RaycastHit& /*hit*/) {}

 private:
  void Behave();
  void Shoot(Vec3 target);
  bool dead_ = false;
  bool lastShotBlocked_ = false;
  size_t next_ = 0;
  double nextShot_ = 0.0;
};

// ---- the minimap ----

class Minimap : public Component {
 public:
  // Takes the marker off the map (hides its object).
  static void RemoveMarker(GameObject* marker);
};

// The kit's slow motion: the game runs at `scale` for `seconds` of real time, then at 1.
class SlowMotion : public Component {
 public:
  static void Begin(Engine& engine, float seconds, float scale = 0.3f);
  void Update() override;

 private:
  double remaining_ = 0.0;
};

}  // namespace scopeline
