#pragma once
// How the kit answers every shot of the player's at once: a marker at the aim point for a hit
// (another for a kill), and a short puff in the world where the bullet landed: on a body, in the
// dust, or a spark on metal. Each is one small picture or one see-through sphere, so a shot costs
// the frame no draw call of its own.

#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/ui.h"

namespace scopeline {

// What a bullet strikes where it lands.
enum class ImpactKind { kBody, kDust, kSpark };

// Marks a thing (a vehicle, a mast, a dish) that a bullet strikes sparks from: the hit object or
// one of its parents carries it. Everything else raises dust.
class MetalSurface : public Component {};

// The puff itself: it swells and fades over its life, then goes. Runs on the game clock, so it
// stands still in a pause and slows with the game.
class Impact : public Component {
 public:
  ImpactKind kind = ImpactKind::kDust;
  float life = 0.5f;        // seconds of game time
  float startSize = 0.3f;   // across, in world units
  float endSize = 0.9f;
  Vec3 drift{0.0f};         // world units a second (dust rises off the ground)
  float startAlpha = 0.8f;

  // Makes the puff of `kind` at `at` (on the surface whose outward normal is `normal`), coloured
  // from `surface` (the struck thing's own colour) for dust. Returns its object.
  static GameObject* Spawn(Engine& engine, ImpactKind kind, Vec3 at, Vec3 normal, Color surface);
  // The kind of puff a bullet that met `hit` raises, when no enemy took it.
  static ImpactKind KindOf(const RaycastHit& hit);

  void Update() override;

 private:
  float age_ = 0.0f;
};

// A marker on the overlay at the aim point: shown for `seconds` of real time by each Show (a new
// Show starts it again), then hidden. It sits on the marker's own object, hidden until a shot.
class ShotMarker : public Component {
 public:
  float seconds = 0.3f;
  void Show();
  bool isShown() const;
  void Update() override;

 private:
  double hideAt_ = 0.0;
};

}  // namespace scopeline
