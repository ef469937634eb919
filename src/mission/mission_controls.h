#pragma once
// The eleven on-screen controls of a mission, acting: they read the fingers on the screen each
// frame and drive the kit's player and its rifles. Where a finger lands is the event system's
// answer (ElementAt, in drawing order): a finger that lands on a control belongs to it until
// lifted (wherever the player has dragged that control); one on another button is that
// button's; one on the free part of the screen turns the view, and two of them pinch the
// scope's steps.
//
// Fire and the movement stick act while held; the other controls act when touched down. Other
// front ends (a mouse and keyboard, a gamepad) drive the same operations: SetFireHeld,
// SetStick, Look and the named operations below, which the console also reaches by `call`.
//
// The saved state these touch: a grenade thrown spends one stored grenade ("grenade"); rifles
// picked up, dropped or changed never write the stored ownership of rifles, so a bought rifle
// dropped in a mission is back in the next one and a rifle found on the ground is not bought.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "controls/control_layout.h"
#include "platform/engine/input.h"
#include "platform/engine/player_actions.h"
#include "platform/engine/world.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/weapons.h"

namespace scopeline {

// What a mouse and keyboard or a gamepad's buttons do in a mission (MissionControls::Act): the
// verbs content's desktop bindings name.
enum class MissionVerb : PlayerVerb {
  kScope,    // the scope on or off
  kZoomIn,   // the next, narrower scope step
  kZoomOut,  // the previous, wider one
  kReload,
  kCrouch,
  kJump,
  kGrenade,
  kChangeRifle,
};

class MissionControls : public Component, public PlayerActions {
 public:
  SCOPELINE_COMPONENT(MissionControls)

  // The controls on the canvas, by ControlId (scene content).
  std::array<GameObject*, kControlCount> controls{};
  FpsPlayer* player = nullptr;
  Camera* camera = nullptr;         // its field of view narrows through the scope
  GameObject* hud = nullptr;        // the mission's interface: no finger acts while it is hidden
  Text* ammoLabel = nullptr;        // rounds left over the magazine, "3/5"
  GameObject* reloadBar = nullptr;  // shown while reloading, as wide as the reload is done
  float reloadBarWidth = 200.0f;
  // Beside Fire while scoped: held, it holds the breath; the gauge under it is as wide as the
  // breath left, in `spentColor` while the player must rest.
  GameObject* breathButton = nullptr;
  GameObject* breathGauge = nullptr;
  float breathGaugeWidth = 150.0f;
  Color breathColor = Color::Hex(0xE8EDF2);
  Color spentColor = Color::Hex(0xFF6B57);
  // Content's look of a rifle laid on the ground, given the rifle's name.
  std::function<void(GameObject& rifle, const std::string& name)> dressDroppedRifle;

  float lookDegreesPerPixel = 0.12f;  // unzoomed; through the scope in proportion to its view
  float baseFieldOfView = 60.0f;
  float pinchStepPixels = 120.0f;  // fingers spread or closed this much change one scope step
  float throwSpeed = 14.0f;        // a grenade leaves the hand at this speed, a little upward

  // ---- what the controls do ----
  void ToggleZoom();             // Zoom: the scope on (at its first step) or off
  void ZoomStep(int direction);  // pinch or wheel: the next (+1) or previous (-1) scope step
  void ReloadGun();              // Reload
  void ToggleRun();              // Run
  void ToggleCrouch();           // Crouch: the kit's prone
  void JumpUp();                 // Jump
  void ChangeGun();              // GunChange: the next rifle the player has
  void ThrowGrenade();           // Gernade: one stored grenade, thrown where the view looks
  void PickUpGun();              // GunPickup: the rifle the player stands at
  void DropGun();                // GunDrop: the held rifle, onto the ground (never the last one)

  // ---- held inputs, for any front end ----
  // A press fires at the next frame even when it is let go before then (a quick click).
  void SetFireHeld(bool held) {
    fireHeld_ = held;
    firePressed_ = firePressed_ || held;
  }
  void SetStick(Vec2 stick) { stick_ = stick; }
  // Turns the view by a finger's or mouse's move in screen pixels, at the player's stored look
  // speed and the right way up for them (ReadLook).
  void Look(Vec2 pixels);

  // ---- a mouse and keyboard or a gamepad (the window's input) ----
  bool TakesActions() const override;
  void LookBy(Vec2 pixels) override { Look(pixels); }
  void SetMove(Vec2 stick) override { SetStick(stick); }
  void SetFiring(bool held) override { SetFireHeld(held); }
  // Running while held: on when pressed, off when let go. Through the scope the same key holds
  // the breath instead (Shift on a keyboard, the run button of a gamepad).
  void SetRunning(bool held) override;
  // A MissionVerb; any other number does nothing.
  void Act(PlayerVerb verb) override;

  int zoomStep() const { return zoomStep_; }
  // How far the player has turned the view by a finger, the mouse or a pad's stick in this
  // mission: the sum of the moves' lengths, in reference-canvas pixels.
  float lookedPixels() const { return lookedPixels_; }
  bool isRunning() const { return running_; }
  // The rifle lying where the player stands, if any.
  WeaponPickup* PickupInReach() const;

  void Update() override;

 private:
  enum class Role { kControl, kBreath, kLook, kOther };
  struct Finger {
    int id;
    Role role;
    ControlId control;
    Vec2 last;
  };
  Finger Classify(const Touch& touch) const;
  void ReadTouches();
  void Press(ControlId control);
  void ShowState();
  void ShowBreath();
  // The held rifle's model, pushed back by the kick and tilted while its bolt is worked.
  void MoveRifleModel(FpsWeapon& rifle, GameObject& model);

  std::vector<Finger> fingers_;
  bool fireHeld_ = false;
  bool firePressed_ = false;
  bool touchFire_ = false;
  Vec2 stick_{0.0f};
  Vec2 touchStick_{0.0f};
  bool stickWasActive_ = false;
  bool running_ = false;
  int zoomStep_ = 0;
  float pinchSpread_ = 0.0f;
  bool touchBreath_ = false;
  bool keyBreath_ = false;
  float lookedPixels_ = 0.0f;
  struct Rest {
    const GameObject* model;
    Vec3 at;
    Quat turn;
  };
  std::vector<Rest> modelRest_;  // each rifle model's place at rest
};

}  // namespace scopeline
