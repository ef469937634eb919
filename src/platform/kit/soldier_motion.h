#pragma once
// The soldier's body between the steps of its walk. Living, it breathes: the chest swells and
// rises, the shoulders lift with it, and its weight shifts slowly from foot to foot, each soldier
// at a pace of its own so a squad never breathes as one. Killed, it falls as a body does: it
// tips back from the feet, faster and faster, lands with a small rebound, arms thrown out, and
// then lies still where it fell for the rest of the mission.
//
// Only the look moves. The kit lays the body's colliders down at once when it dies (a corpse is
// no longer an enemy to rifles and bullets), and the look catches up with them in under a second
// of game time; living, the breath moves parts by a centimetre or two, inside the hit zones.

#include "platform/engine/object.h"

namespace scopeline {

class SoldierMotion : public Component {
 public:
  GameObject* body = nullptr;   // the whole look, which falls
  GameObject* chest = nullptr;  // swells and sways with each breath
  GameObject* leftArm = nullptr;
  GameObject* rightArm = nullptr;
  GameObject* leftLeg = nullptr;
  GameObject* rightLeg = nullptr;

  float breathSeconds = 4.0f;   // one breath in and out, give or take a fifth by soldier
  float breathSwell = 0.04f;    // the chest's depth at the full breath, as a share of it
  float shoulderRise = 0.015f;  // metres
  float swayDegrees = 1.2f;     // the slow shift of weight, each way
  float fallSeconds = 0.75f;    // from standing to the ground, in game time
  float reboundSeconds = 0.3f;  // the small bounce on landing
  float reboundDegrees = 7.0f;
  float lyingLift = 0.12f;  // the body rests on its pack: how far its back lies above the ground

  // The kit has laid the body's colliders down: the look starts its fall from where it stood.
  void Fall();
  // How far the look has fallen: 0 standing, 1 on the ground.
  float fallen() const;
  // Whether the fall is done and the body lies still.
  bool isLying() const;
  void Start() override;
  void Update() override;

 private:
  void Breathe();
  void Pose(float secondsIntoFall);

  bool started_ = false;
  bool falling_ = false;
  bool lying_ = false;
  double fallStart_ = 0.0;
  float fallen_ = 0.0f;
  float pace_ = 1.0f;   // this soldier's breath against the others'
  float offset_ = 0.0f; // where in its breath it was when the mission started
  Quat bodyRest_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 bodyAt_{0.0f};
  Vec3 chestScale_{1.0f};
  Quat chestRest_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 leftArmAt_{0.0f}, rightArmAt_{0.0f};
  // The limbs as death caught them (walking, aiming), and where they end up lying.
  Quat fromLimb_[4]{};
};

}  // namespace scopeline
