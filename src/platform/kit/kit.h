#pragma once
// The first-person shooter kit: the player, its rifles, the two kinds of enemy soldier and the
// minimap. It knows nothing of the game; the game adds its own steps by subclassing at the
// points marked "the game's step" below (kills, head shots, the final shot, the scope).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/registered_while_enabled.h"
#include "platform/engine/ui.h"
#include "platform/kit/minimap.h"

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

  // The rifle the player fires: the one taken in hand (Hold), or else the last one had.
  FpsWeapon* CurrentWeapon() const;
  // Takes `weapon` in hand; it must be one of `weapons` that the player has.
  void Hold(FpsWeapon* weapon);
  // Takes the next rifle the player has, after the current one in `weapons`' order (wrapping).
  void CycleWeapon();

  // ---- the body ----
  float walkSpeed = 3.0f;  // world units per second
  float runSpeed = 6.0f;
  float crawlSpeed = 1.0f;
  float jumpSpeed = 4.5f;         // upward, when leaving the ground
  float groundClearance = 0.25f;  // the body stands this far above what it stands on
  float eyeHeight = 1.6f;         // the camera above the feet, standing
  float proneEyeHeight = 0.45f;   // and lying prone
  float bodyRadius = 0.4f;        // how close it comes to a wall
  // Turns the view by degrees: yaw about the world's up, pitch up or down (held within 80).
  void Turn(float yawDegrees, float pitchDegrees);
  // Moves along the ground this frame: `stick` x to the right, y ahead of the view, each -1 to 1.
  void Move(Vec2 stick, bool running);
  void Jump();
  bool isGrounded() const { return !airborne_; }

  // ---- its sounds, played on the player's own audio source ----
  AudioClip zoomSound;            // the scope going on, and off again
  AudioClip footstepSound;        // a foot landing while walking or running on the ground
  float stepSeconds = 0.5f;       // between footsteps, walking
  float runStepSeconds = 0.32f;   // and running; none crawling prone, airborne or standing

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  // The game's step right after the zoom state is updated each frame.
  virtual void AfterZoomUpdate() {}
  // The game's step on every frame in which the hit points are below 1.
  virtual void WhileBelowOneHitPoint() {}

 private:
  // Where the body stands above the ground below `at` (its top plus the clearance); none when
  // nothing lies below.
  std::optional<float> GroundBelow(Vec3 at) const;
  // This frame's fall, in slices (FallFor) short enough never to pass through the ground.
  void Fall();
  void FallFor(float seconds);
  // The zoom's sound when the scope changed since last heard, and the footsteps' rhythm.
  void PlaySounds();

  bool zoomInput_ = false;
  bool zoomed_ = false;
  bool prone_ = false;
  bool moving_ = false;
  bool airborne_ = false;
  bool running_ = false;  // as the last Move asked
  float verticalSpeed_ = 0.0f;
  bool zoomHeard_ = false;     // the zoom state the last zoom sound told of
  bool stepping_ = false;      // walking on the ground, as of the last frame
  float untilStep_ = 0.0f;     // game seconds to the next footstep while stepping
  FpsWeapon* held_ = nullptr;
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
  AudioClip reloadSound;  // the bolt worked as a reload starts

  // The trigger: a shot at most every `fireInterval` seconds of game time, one round of the
  // magazine each; an empty magazine reloads by itself.
  float fireInterval = 1.0f;
  int magazineSize = 5;
  float reloadTime = 2.0f;  // seconds of game time to refill the magazine
  // The scope's steps: the field of view through it at each, widest first.
  std::vector<float> zoomSteps = {24.0f, 12.0f};
  // Content's step when a shot's ray meets something, before the hit is handled.
  std::function<void(FpsWeapon&, const RaycastHit&)> onAim;

  // Pulls the trigger: fires (Fire) when a round is in the magazine, no reload runs and the last
  // shot of the trigger is `fireInterval` ago. Returns whether it fired.
  bool PullTrigger();
  // Starts refilling the magazine (nothing when full or already reloading).
  void Reload();
  int rounds() const { return rounds_; }
  bool isReloading() const { return reloadDone_ > 0.0; }
  // 0 to 1 while reloading, 0 otherwise.
  float reloadProgress() const;

  // Fires once along the player's camera: the first thing the ray meets takes the hit. The
  // magazine and the interval are the trigger's (PullTrigger); this shot ignores them.
  void Fire();
  // Fires once along `direction` from `origin` (the camera), whatever the player holds.
  void FireFrom(Vec3 origin, Vec3 direction);
  int shotsFired() const { return shots_; }

  void Awake() override;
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
  int rounds_ = 0;
  double nextShot_ = 0.0;
  double reloadDone_ = 0.0;  // game time the reload ends; 0 when none runs
};

// A thrown grenade: it flies on an arc under gravity and bursts where it first meets something,
// or when its fuse ends, hurting every enemy within `radius` (less towards the edge).
class Grenade : public Component {
 public:
  Vec3 velocity{0.0f};
  float gravity = 9.81f;
  float fuse = 3.0f;  // seconds of game time
  float radius = 6.0f;
  float damage = 200.0f;  // at the centre; falls to nothing at the radius
  GameObject* thrower = nullptr;

  // Throws a grenade from `from` with `velocity`; it appears at once.
  static Grenade* Throw(Engine& engine, Vec3 from, Vec3 velocity, GameObject* thrower);
  void Update() override;
  bool hasBurst() const { return burst_; }

 private:
  void Burst(Vec3 at);
  float age_ = 0.0f;
  bool burst_ = false;
};

// A rifle lying on the ground: the player's rifle of that name, had once it is picked up.
// EnabledIn(engine) is every rifle lying in that engine's world (active and enabled), in the
// order they were laid down.
class WeaponPickup : public RegisteredWhileEnabled<WeaponPickup> {
 public:
  std::string weaponName;
  float reach = 1.5f;  // how near (along the ground) the player must stand
  // Whether the player stands at it.
  bool InReach(const FpsPlayer& player) const;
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
// raise the rifle while it aims, a burst shows at the head when it is hit there, and it lies
// still once dead (the kit's fall turns the whole body).
class SoldierPose : public Component {
 public:
  GameObject* leftArm = nullptr;
  GameObject* rightArm = nullptr;
  GameObject* leftLeg = nullptr;
  GameObject* rightLeg = nullptr;
  GameObject* headBurst = nullptr;  // shown for a moment after a head hit
  float swingDegrees = 30.0f;
  float stride = 1.4f;  // metres walked per full swing

  // A hit on the head: the burst shows.
  void HeadHit();
  float swing() const { return swing_; }
  void Start() override;
  void Update() override;

 private:
  const DamageReceiver* receiver_ = nullptr;
  const SimpleEnemy* soldier_ = nullptr;
  Vec3 last_{0.0f};
  bool aimed_ = false;
  float phase_ = 0.0f;
  float swing_ = 0.0f;
  double burstEnds_ = 0.0;
};

// The kit's slow motion: the game runs at `scale` for `seconds` of real time, then at 1.
class SlowMotion : public Component {
 public:
  static void Begin(Engine& engine, float seconds, float scale = 0.3f);
  void Update() override;

 private:
  double remaining_ = 0.0;
  float scale_ = 0.3f;
};

}  // namespace scopeline
