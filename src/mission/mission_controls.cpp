/*
 * Turns fingers, keys and pad input into calls on the player and the rifle in hand. Each frame
 * Update reads the fingers, merges them with the held inputs that other front ends left in fields,
 * passes breath, movement and trigger on, and lets ShowState bring the widgets and the camera in
 * line. Press and Act end in the same named operations, so a touch and a key behave alike.
 * `zoomStep_` links the two halves: the operations change it and ShowState turns it into a field
 * of view, which in turn scales how far Look turns the player.
 */
#include "mission/mission_controls.h"

#include <algorithm>
#include <cmath>

#include "mission/grenade_supply.h"
#include "controls/look_settings.h"
#include "platform/engine/engine.h"
#include "state/keys.h"

namespace scopeline {
namespace {

// Fewer than two points have no spread; with three or more, only the first two count.
float Spread(const std::vector<Vec2>& at) {
  return at.size() < 2 ? 0.0f : glm::length(at[0] - at[1]);
}

}  // namespace

const TypeInfo& MissionControls::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("MissionControls");
    t.Op("ToggleZoom", &MissionControls::ToggleZoom)
        .Op("ZoomStep", &MissionControls::ZoomStep)
        .Op("ReloadGun", &MissionControls::ReloadGun)
        .Op("ToggleRun", &MissionControls::ToggleRun)
        .Op("ToggleCrouch", &MissionControls::ToggleCrouch)
        .Op("JumpUp", &MissionControls::JumpUp)
        .Op("ChangeGun", &MissionControls::ChangeGun)
        .Op("ThrowGrenade", &MissionControls::ThrowGrenade)
        .Op("PickUpGun", &MissionControls::PickUpGun)
        .Op("DropGun", &MissionControls::DropGun);
    return t;
  }();
  return type;
}

// ---- the controls' actions ----

void MissionControls::ToggleZoom() {
  if (!player) return;
  zoomStep_ = 0;
  player->SetZoomInput(!player->isZoomed());
}

void MissionControls::ZoomStep(int direction) {
  const FpsWeapon* rifle = player ? player->CurrentWeapon() : nullptr;
  // An empty step list must be turned away here: `last` would be -1, and std::clamp needs a low
  // bound no higher than its high one.
  if (!rifle || !player->isZoomed() || rifle->zoomSteps.empty()) return;
  const int last = static_cast<int>(rifle->zoomSteps.size()) - 1;
  // The ends hold instead of wrapping: with three steps, +1 from step 2 gives clamp(3, 0, 2) = 2.
  // A direction of 0 counts as a step back.
  zoomStep_ = std::clamp(zoomStep_ + (direction > 0 ? 1 : -1), 0, last);
}

void MissionControls::ReloadGun() {
  if (FpsWeapon* rifle = player ? player->CurrentWeapon() : nullptr) rifle->Reload();
}

void MissionControls::ToggleRun() {
  // Only the flag flips here. It reaches the player with the next Move, which Update calls while a
  // stick is off centre and once after its release.
  running_ = !running_;
}

void MissionControls::ToggleCrouch() {
  if (player) player->SetProne(!player->isProne());
}

void MissionControls::JumpUp() {
  if (player) player->Jump();
}

void MissionControls::ChangeGun() {
  if (!player) return;
  player->CycleWeapon();
  // The old step was chosen on the rifle just put away, so the next one starts from its own first
  // step.
  zoomStep_ = 0;
}

void MissionControls::ThrowGrenade() {
  if (!player) return;
  SettingsStore& store = engine().store();
  const int32_t grenades = store.GetInt(keys::kGrenade);
  // A stored count below zero is refused too, so a throw cannot push it further down.
  if (grenades < 1) {
    // None left: the grenade control says where they come from.
    const GameObject* control = controls[static_cast<size_t>(ControlId::kGernade)];
    if (auto* supply = control ? control->GetComponent<GrenadeSupply>() : nullptr)
      supply->TellWhereFrom();
    return;
  }
  store.SetInt(keys::kGrenade, grenades - 1);
  const GameObject& eye = player->cameraObject ? *player->cameraObject : player->gameObject();
  const Vec3 ahead = eye.transform.forward();
  // The grenade starts half a unit in front of the eye, and the lift is added without normalizing.
  // Looking level, the direction is about 1.06 long, so a `throwSpeed` of 14 gives a launch of
  // about 14.8.
  Grenade::Throw(engine(), eye.transform.position() + ahead * 0.5f,
                 (ahead + Vec3(0.0f, 0.35f, 0.0f)) * throwSpeed, &player->gameObject());
}

WeaponPickup* MissionControls::PickupInReach() const {
  if (!player) return nullptr;
  // With several rifles in reach the first in the engine's list is taken, not the nearest.
  for (WeaponPickup* p : WeaponPickup::EnabledIn(engine())) {
    if (p->InReach(*player)) return p;
  }
  return nullptr;
}

void MissionControls::PickUpGun() {
  // PickupInReach answers null without a player, so past the next check `player` can be used
  // freely.
  WeaponPickup* lying = PickupInReach();
  if (!lying) return;
  for (FpsWeapon* rifle : player->weapons) {
    // Picking up switches on the matching entry the player already carries in `weapons`; the
    // object on the ground only supplies the name. If no entry has that name, the rifle stays
    // where it lies.
    if (!rifle || rifle->weaponName != lying->weaponName) continue;
    rifle->haveWeapon = true;
    player->Hold(rifle);
    zoomStep_ = 0;
    engine().Destroy(lying->gameObject());
    lying->SetEnabled(false);  // gone from the ground at once, though freed at the flush point
    return;
  }
}

void MissionControls::DropGun() {
  FpsWeapon* held = player ? player->CurrentWeapon() : nullptr;
  if (!held) return;
  const auto had = std::count_if(player->weapons.begin(), player->weapons.end(),
                                 [](const FpsWeapon* w) { return w && w->haveWeapon; });
  if (had < 2) return;  // the player keeps one rifle
  // The flag is cleared before cycling, so the dropped rifle no longer counts as one the player
  // has when the next is chosen. `held` still points to it and gives the pickup its name below.
  held->haveWeapon = false;
  player->CycleWeapon();
  zoomStep_ = 0;
  const GameObject& eye = player->cameraObject ? *player->cameraObject : player->gameObject();
  Vec3 ahead = eye.transform.forward();
  ahead.y = 0.0f;
  // Looking straight up or down leaves no level direction, and normalizing a zero vector would
  // give NaN, so the world's +Z stands in.
  ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : Vec3(0.0f, 0.0f, 1.0f);
  GameObject* rifle = engine().CreateObject("DroppedRifle");
  rifle->transform.SetPosition(player->transform().position() + ahead * 0.8f -
                               Vec3(0.0f, player->groundClearance, 0.0f));
  rifle->AddComponent<WeaponPickup>()->weaponName = held->weaponName;
  if (dressDroppedRifle) dressDroppedRifle(*rifle, held->weaponName);
}

void MissionControls::Look(Vec2 pixels) {
  if (!player) return;
  // Counted before sensitivity and zoom: 10 pixels left and then 10 right add 20, whatever the
  // view did.
  lookedPixels_ += glm::length(pixels);
  const LookPreference look = ReadLook(engine().store());
  const float fov = camera ? camera->fieldOfView : baseFieldOfView;
  // The turn shrinks with the field of view, so aiming stays as fine as the picture. With the
  // default values and a sensitivity of 1, 100 pixels turn 12 degrees at a view of 60 and 3
  // degrees at a view of 15.
  const float degrees = lookDegreesPerPixel * fov / baseFieldOfView * look.sensitivity;
  player->Turn(pixels.x * degrees, pixels.y * degrees * (look.inverted ? -1.0f : 1.0f));
}

// ---- a mouse and keyboard or a gamepad ----

bool MissionControls::TakesActions() const {
  return isActiveAndEnabled() && player && (!hud || hud->activeInHierarchy());
}

void MissionControls::SetRunning(bool held) {
  // Stored before the early return below, or the key would not hold the breath through the scope.
  keyBreath_ = held;
  // A sniper does not set off running from the scope: there the key only holds the breath.
  if (held && player && player->isZoomed()) return;
  // A release gets here even while zoomed, so a run begun before scoping ends with the key.
  // Comparing with the flag keeps a repeated call from flipping it back.
  if (held != running_) ToggleRun();
}

void MissionControls::Act(PlayerVerb verb) {
  switch (static_cast<MissionVerb>(verb)) {
    case MissionVerb::kScope:
      return ToggleZoom();
    case MissionVerb::kZoomIn:
      return ZoomStep(1);
    case MissionVerb::kZoomOut:
      return ZoomStep(-1);
    case MissionVerb::kReload:
      return ReloadGun();
    case MissionVerb::kCrouch:
      return ToggleCrouch();
    case MissionVerb::kJump:
      return JumpUp();
    case MissionVerb::kGrenade:
      return ThrowGrenade();
    case MissionVerb::kChangeRifle:
      return ChangeGun();
  }
}

// ---- the fingers ----

MissionControls::Finger MissionControls::Classify(const Touch& t) const {
  // The look role is the answer when the walk below finds nothing. kFire is only a filler, since
  // ReadTouches reads the control only where the role is kControl.
  Finger f{t.fingerId, Role::kLook, ControlId::kFire, t.position};
  // What the finger landed on, in drawing order: a control (or a part of one), another button of
  // the interface (pause, health), or else the free screen, which turns the view.
  const GameObject* element = engine().events().ElementAt(t.position);
  // The walk goes up through the parents, so a touch on an icon inside a control finds the
  // control. At each level the breath button and the controls are tested before the Button
  // component, because a control that carries a Button would otherwise be taken for another button
  // of the interface.
  for (const GameObject* o = element; o; o = o->parent()) {
    if (breathButton && o == breathButton) {
      f.role = Role::kBreath;
      return f;
    }
    for (size_t c = 0; c < kControlCount; ++c) {
      if (controls[c] == o) {
        f.role = Role::kControl;
        f.control = static_cast<ControlId>(c);
        return f;
      }
    }
    if (o->GetComponent<Button>()) {
      f.role = Role::kOther;
      return f;
    }
  }
  return f;
}

void MissionControls::Press(ControlId control) {
  switch (control) {
    case ControlId::kZoom:
      return ToggleZoom();
    case ControlId::kReload:
      return ReloadGun();
    case ControlId::kRun:
      return ToggleRun();
    case ControlId::kCrouch:
      return ToggleCrouch();
    case ControlId::kJump:
      return JumpUp();
    case ControlId::kGunChange:
      return ChangeGun();
    case ControlId::kGernade:
      return ThrowGrenade();
    case ControlId::kGunPickup:
      return PickUpGun();
    case ControlId::kGunDrop:
      return DropGun();
    case ControlId::kFire:
    case ControlId::kMovement:
      return;  // held, not pressed
  }
}

void MissionControls::ReadTouches() {
  // The touch inputs are rebuilt from nothing each frame, so lifting a finger needs no release
  // step of its own.
  touchFire_ = false;
  touchBreath_ = false;
  touchStick_ = Vec2(0.0f);
  bool stickHeld = false;
  std::vector<Vec2> lookAt;
  std::vector<Vec2> lookMoves;
  for (const Touch& t : engine().input().touches()) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == t.fingerId; });
    if (it == fingers_.end()) {
      // A new finger: it belongs to what it landed on, until it is lifted.
      const Finger f = Classify(t);
      fingers_.push_back(f);
      // push_back may have moved the vector's storage, so the iterator is taken again.
      it = fingers_.end() - 1;
      if (f.role == Role::kControl) Press(f.control);
    }
    Finger& f = *it;
    if (f.role == Role::kControl && f.control == ControlId::kFire) touchFire_ = true;
    if (f.role == Role::kBreath) touchBreath_ = true;
    if (f.role == Role::kControl && f.control == ControlId::kMovement) {
      const GameObject* stick = controls[static_cast<size_t>(ControlId::kMovement)];
      const auto* rect = stick ? stick->GetComponent<RectTransform>() : nullptr;
      if (rect) {
        const Vec3 c = stick->transform.position();
        // The offset from the centre in half sizes: on a stick 200 wide, a finger 50 to the right
        // gives 0.5. It is not capped here, so a finger dragged past the edge gives more than 1.
        touchStick_ = (t.position - Vec2(c.x, c.y)) / (rect->size * 0.5f);
        stickHeld = true;
      }
    }
    if (f.role == Role::kLook) {
      lookAt.push_back(t.position);
      // A new finger's `last` is the spot it landed on, so its first move is zero and the view
      // does not jump.
      lookMoves.push_back(t.position - f.last);
    }
    f.last = t.position;
  }
  // Fingers lifted last frame are gone from the input; so are their records.
  std::erase_if(fingers_, [&](const Finger& f) {
    const auto& touches = engine().input().touches();
    // A record also goes in the frame its touch reports kEnded, after the loop above has used that
    // touch's last move.
    return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) {
      return t.fingerId == f.id && t.phase != TouchPhase::kEnded;
    });
  });
  if (lookAt.size() == 1) {
    // A finger resting still does not claim the input in use; only a move does.
    if (lookMoves[0] != Vec2(0.0f)) engine().State<InputInUse>().kind = InputKind::kTouch;
    Look(lookMoves[0]);
    // Going down to one finger forgets a half-made pinch.
    pinchSpread_ = 0.0f;
  } else if (lookAt.size() >= 2) {
    // Two fingers on the free screen pinch the scope's steps instead of turning.
    const float spread = Spread(lookAt);
    // Taking each finger's move back off its position gives last frame's spread. Going from 200 to
    // 230 pixels adds 30, so at the default 120 four such frames make one step.
    const float before = Spread({lookAt[0] - lookMoves[0], lookAt[1] - lookMoves[1]});
    pinchSpread_ += spread - before;
    if (std::abs(pinchSpread_) >= pinchStepPixels) {
      ZoomStep(pinchSpread_ > 0.0f ? 1 : -1);
      // Anything beyond the threshold is dropped, so a jump of 250 pixels in one frame is still
      // one step.
      pinchSpread_ = 0.0f;
    }
  }
  if (!stickHeld) touchStick_ = Vec2(0.0f);
}

void MissionControls::ShowState() {
  // Update has already checked `player`; this method and ShowBreath use it without asking again.
  FpsWeapon* rifle = player->CurrentWeapon();
  // Only the rifle in hand is seen in first person.
  for (FpsWeapon* w : player->weapons) {
    GameObject* look = w ? w->gameObject().FindChild("Model") : nullptr;
    if (look && look->activeSelf() != (w == rifle)) look->SetActive(w == rifle);
    if (look && w == rifle) MoveRifleModel(*w, *look);
  }
  ShowBreath();
  if (GameObject* pickup = controls[static_cast<size_t>(ControlId::kGunPickup)]) {
    const bool show = PickupInReach() != nullptr;
    if (pickup->activeSelf() != show) pickup->SetActive(show);
  }
  if (ammoLabel) {
    ammoLabel->text =
        rifle ? std::to_string(rifle->rounds()) + "/" + std::to_string(rifle->magazineSize) : "";
  }
  if (reloadBar) {
    const bool reloading = rifle && rifle->isReloading();
    if (reloadBar->activeSelf() != reloading) reloadBar->SetActive(reloading);
    if (auto* rect = reloadBar->GetComponent<RectTransform>(); rect && reloading) {
      rect->size.x = reloadBarWidth * rifle->reloadProgress();
    }
  }
  if (camera) {
    const bool scoped = player->isZoomed() && rifle && !rifle->zoomSteps.empty();
    // The step is capped again for the rifle now in hand, because a change of rifle made outside
    // this class leaves `zoomStep_` as it was. Step 3 on a rifle with two steps reads index 1
    // instead of running past the end.
    camera->fieldOfView = scoped ? rifle->zoomSteps[static_cast<size_t>(std::min<int>(
                                       zoomStep_, static_cast<int>(rifle->zoomSteps.size()) - 1))]
                                 : baseFieldOfView;
  }
}

void MissionControls::ShowBreath() {
  const bool scoped = player->isZoomed();
  if (breathButton && breathButton->activeSelf() != scoped) breathButton->SetActive(scoped);
  if (!breathGauge) return;
  if (breathGauge->activeSelf() != scoped) breathGauge->SetActive(scoped);
  if (auto* rect = breathGauge->GetComponent<RectTransform>()) {
    rect->size.x = breathGaugeWidth * player->breath();
  }
  if (auto* fill = breathGauge->GetComponent<Image>()) {
    fill->color = player->isOutOfBreath() ? spentColor : breathColor;
  }
}

void MissionControls::MoveRifleModel(FpsWeapon& rifle, GameObject& model) {
  auto rest = std::find_if(modelRest_.begin(), modelRest_.end(),
                           [&](const Rest& r) { return r.model == &model; });
  if (rest == modelRest_.end()) {
    // The pose is recorded the first time a model is seen, before this method has moved it. Later
    // frames add their offset to that record, not to the current pose, or the offsets would pile
    // up and the rifle would drift away.
    modelRest_.push_back({&model, model.transform.localPosition, model.transform.localRotation});
    rest = modelRest_.end() - 1;
  }
  // The kick drives the stock back into the shoulder; the bolt's working rolls the rifle a
  // little to the side and back, as a hand pulls it and pushes it home.
  const float bolt = std::sin(rifle.boltProgress() * 3.14159265f);
  model.transform.localPosition =
      rest->at + Vec3(0.0f, -0.01f * bolt, -0.05f * player->kickAmount() - 0.02f * bolt);
  model.transform.localRotation = rest->turn * EulerDegrees({-4.0f * bolt, 0.0f, 14.0f * bolt});
}

void MissionControls::Update() {
  if (!player) return;
  if (!hud || hud->activeInHierarchy()) {
    ReadTouches();
  } else {
    // With the records gone, a finger still down when the interface returns counts as new and
    // presses its control again. The inputs of other front ends are not cleared here.
    fingers_.clear();
    touchFire_ = false;
    touchBreath_ = false;
    touchStick_ = Vec2(0.0f);
  }
  player->SetHoldBreath(touchBreath_ || keyBreath_);
  // A touch on the stick wins over the other front ends' stick; the two are never added.
  const Vec2 stick = glm::length(touchStick_) > 0.0f ? touchStick_ : stick_;
  const bool stickActive = glm::length(stick) > 0.0f;
  // The stick moves the body while held, and once more when let go, to stand still again; the
  // moving state of other inputs is left alone otherwise.
  if (stickActive || stickWasActive_) player->Move(stick, running_);
  stickWasActive_ = stickActive;
  if (touchFire_ || fireHeld_ || firePressed_) {
    if (FpsWeapon* rifle = player->CurrentWeapon()) rifle->PullTrigger();
  }
  // Cleared even when no rifle was in hand, so an old click cannot go off later.
  firePressed_ = false;
  // Comes last, so the widgets and the camera show what this frame's input did.
  ShowState();
}

}  // namespace scopeline
