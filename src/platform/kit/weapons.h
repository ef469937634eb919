#pragma once
// The shooter kit's weapons: the rifles, the grenade and a rifle lying on the ground. The kit
// knows nothing of the game: the game adds its own steps by subclassing at the points marked
// "the game's step".

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/registered_while_enabled.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/impacts.h"

namespace scopeline {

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
  // How the rifle handles: how far the view sways through its scope and how far a shot kicks
  // it up, in degrees.
  float swayDegrees = 0.0f;
  float kickDegrees = 0.0f;
  // A bolt-action rifle works its bolt after every shot of the trigger that leaves a round in
  // the magazine: heard (`boltSound`) a moment after the shot, done by the next shot's time.
  bool boltAction = false;
  AudioClip boltSound;
  // Content's step when a shot's ray meets something, before the hit is handled.
  std::function<void(FpsWeapon&, const RaycastHit&)> onAim;
  // How each shot answers at once: the marker at the aim point for a hit the enemy lives
  // through, another for a kill (scene content; none shows where they are not set), and a puff
  // where the bullet landed (Impact). A hit that does no harm (the one that sends the final
  // shot's bullet) shows nothing: its bullet answers when it arrives.
  ShotMarker* hitMarker = nullptr;
  ShotMarker* killMarker = nullptr;

  // Pulls the trigger: fires (Fire) when a round is in the magazine, no reload runs and the last
  // shot of the trigger is `fireInterval` ago. Returns whether it fired.
  bool PullTrigger();
  // Starts refilling the magazine (nothing when full or already reloading).
  void Reload();
  int rounds() const { return rounds_; }
  bool isReloading() const { return reloadDone_ > 0.0; }
  // 0 to 1 while reloading, 0 otherwise.
  float reloadProgress() const;
  bool isCyclingBolt() const { return boltDone_ > 0.0; }
  // 0 to 1 while the bolt is worked, 0 otherwise.
  float boltProgress() const;

  // Fires once the way the player looks (the view, sway and all) and kicks the view: the first
  // thing the ray meets takes the hit. The magazine and the interval are the trigger's
  // (PullTrigger); this shot ignores them.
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
  // The enemy a ray met, if any, as it stands: alive or not, and its health.
  struct Struck {
    bool enemy = false;
    bool alive = false;
    float health = 0.0f;
  };
  static Struck StruckBy(const RaycastHit& hit);
  // Tells the player what the shot that met `hit` did to the enemy it struck (`before`: that
  // enemy as it stood before the hit was handled), or where it missed.
  void Answer(const RaycastHit& hit, const Struck& before);

  int shots_ = 0;
  int rounds_ = 0;
  double nextShot_ = 0.0;
  double reloadDone_ = 0.0;  // game time the reload ends; 0 when none runs
  double boltStart_ = 0.0;   // game time the bolt starts to move, while one is worked
  double boltDone_ = 0.0;    // game time it is home again; 0 when none is worked
  bool boltHeard_ = false;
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

}  // namespace scopeline
