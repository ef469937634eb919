#pragma once
// The shooter kit's player. The kit knows nothing of the game: the game adds its own steps by
// subclassing at the points marked "the game's step".

#include <optional>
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

  // ---- the rifle in the hands ----
  // Through the scope the view sways slowly, by the held rifle's swayDegrees; a shot kicks it up
  // and it comes back down by itself. The aim (cameraObject) stays where the player turned it:
  // the view is the aim turned by viewOffset(), and the player's shots go along the view.
  //
  // Holding the breath while scoped steadies the view for `breathSeconds` of game time; then,
  // or when let go, the breath comes back in `breathRestSeconds` from empty, and once spent it
  // cannot be held again until it is back in full.
  float breathSeconds = 4.0f;
  float breathRestSeconds = 3.0f;
  void SetHoldBreath(bool on) { holdBreath_ = on; }
  // The breath held and steadying the view now: asked for, scoped and not spent.
  bool isHoldingBreath() const { return holding_; }
  float breath() const { return breath_; }  // 1 with full lungs, 0 spent
  bool isOutOfBreath() const { return winded_; }
  // Kicks the view up by `degrees` (a shot); it is back on the aim within half a second.
  void Kick(float degrees);
  // How far a shot's kick has the view up now, from 0 to 1 of its degrees.
  float kickAmount() const;
  // What the hands add to the aim this frame, in degrees: x to the right, y up.
  Vec2 viewOffset() const { return viewOffset_; }
  // The way the player looks and shoots: the aim turned by viewOffset(); exactly the aim when
  // the view is steady.
  Quat ViewRotation() const;
  Vec3 ViewForward() const;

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
  // The breath, the sway and the kick of this frame (viewOffset_).
  void MoveHands();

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
  bool holdBreath_ = false;
  bool holding_ = false;
  bool winded_ = false;
  float breath_ = 1.0f;
  float swayWeight_ = 0.0f;   // how much of the rifle's sway shows: eases in and out
  double swayClock_ = 0.0;    // game seconds the sway has run
  float kickDegrees_ = 0.0f;  // of the last shot
  float kickAge_ = 10.0f;     // game seconds since it
  Vec2 viewOffset_{0.0f};
};

}  // namespace scopeline
