#include "platform/kit/fps_player.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/kit/enemies.h"
#include "platform/kit/shot_mask.h"
#include "platform/kit/weapons.h"

namespace scopeline {
namespace {

// The player's body stands on and is stopped by the world, not by soldiers.
// The player's body stands on and is stopped by the world, not by soldiers.
uint32_t GroundMask(Engine& engine) {
  return ShotMask(engine) & ~engine.Service<KitLayers>().bodyPasses;
}
// How far up a step the body climbs without jumping.
constexpr float kStepHeight = 0.5f;
constexpr float kGravity = 9.81f;
// A fall is stepped in slices of at most this much game time, each moving the body at most a
// step's height: the ground probe starts that far above the feet, so no frame, however long,
// carries the body through the ground it would land on.
constexpr float kFallSlice = 0.1f;
constexpr float kFallSliceDrop = kStepHeight;
// The fastest the body falls; it also bounds the slices a long frame takes.
constexpr float kTerminalSpeed = 55.0f;

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Yaw and pitch (degrees; pitch positive looking down) of a forward direction.
Vec2 YawPitch(Vec3 forward) {
  return {glm::degrees(std::atan2(forward.x, forward.z)),
          -glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)))};
}

}  // namespace

// ---- FpsPlayer ----

FpsPlayer* FpsPlayer::instance = nullptr;

void FpsPlayer::Start() {
  instance = this;
  fullHealth = hitPoints;
}

void FpsPlayer::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FpsPlayer::EndZoom() {
  zoomed_ = false;
  zoomInput_ = false;
}

void FpsPlayer::Update() {
  zoomed_ = zoomInput_;
  AfterZoomUpdate();
  MoveHands();
  if (airborne_) Fall();
  if (cameraObject) cameraObject->transform.localPosition.y = prone_ ? proneEyeHeight : eyeHeight;
  PlaySounds();
  if (hitPoints < 1.0f) WhileBelowOneHitPoint();
}

void FpsPlayer::PlaySounds() {
  // Whatever ended or started the zoom (the button, a crawl, the final shot), it is heard once.
  if (zoomed_ != zoomHeard_) {
    zoomHeard_ = zoomed_;
    PlayOneShotOn(gameObject(), zoomSound);
  }
  const bool stepping = moving_ && !airborne_ && !prone_;
  const float interval = running_ ? runStepSeconds : stepSeconds;
  if (!stepping || interval <= 0.0f) {
    stepping_ = false;
    return;
  }
  // The first foot lands half a step after setting off, then one every step; the rhythm runs on
  // game time, so slow motion slows it and a pause stops it.
  if (!stepping_) untilStep_ = interval * 0.5f;
  stepping_ = true;
  untilStep_ -= engine().deltaTime();
  if (untilStep_ > 0.0f) return;
  PlayOneShotOn(gameObject(), footstepSound);
  untilStep_ = std::max(untilStep_ + interval, 0.0f);
}

void FpsPlayer::MoveHands() {
  const float dt = engine().deltaTime();
  const bool scoped = zoomed_;
  holding_ = holdBreath_ && scoped && !winded_;
  if (holding_) {
    breath_ -= breathSeconds > 0.0f ? dt / breathSeconds : 1.0f;
    if (breath_ <= 0.0f) {
      breath_ = 0.0f;
      winded_ = true;
      holding_ = false;
    }
  } else {
    breath_ += breathRestSeconds > 0.0f ? dt / breathRestSeconds : 1.0f;
    if (breath_ >= 1.0f) {
      breath_ = 1.0f;
      winded_ = false;
    }
  }
  // The sway settles in over a second of scoping, stills in a quarter of one when the breath is
  // held, and is wider while the player gasps for breath.
  const float target = !scoped || holding_ ? 0.0f : (winded_ ? 1.6f : 1.0f);
  const float rate = holding_ ? 4.0f : 1.0f;
  if (swayWeight_ < target) {
    swayWeight_ = std::min(target, swayWeight_ + rate * dt);
  } else {
    swayWeight_ = std::max(target, swayWeight_ - rate * 2.0f * dt);
  }
  swayClock_ += dt;
  const FpsWeapon* rifle = CurrentWeapon();
  const float sway = (rifle ? rifle->swayDegrees : 0.0f) * swayWeight_;
  // A slow figure of eight, never quite repeating: a breath's rise and fall, and the hands.
  const double t = swayClock_;
  const Vec2 wander(static_cast<float>(std::sin(t * 1.7) + 0.35 * std::sin(t * 0.61 + 1.3)),
                    static_cast<float>(0.6 * std::sin(t * 2.3 + 0.9) + 0.3 * std::sin(t * 0.83)));
  kickAge_ = std::min(kickAge_ + dt, 10.0f);
  viewOffset_ = wander * sway + Vec2(0.0f, kickDegrees_ * kickAmount());
}

void FpsPlayer::Kick(float degrees) {
  if (!std::isfinite(degrees) || degrees <= 0.0f) return;
  kickDegrees_ = degrees;
  kickAge_ = 0.0f;
}

float FpsPlayer::kickAmount() const {
  // Up within a few hundredths of a second, then eased back down over 0.4 s.
  constexpr float kRise = 0.04f, kFall = 0.4f;
  if (kickAge_ < kRise) return kickAge_ / kRise;
  const float back = 1.0f - (kickAge_ - kRise) / kFall;
  return back > 0.0f ? back * back : 0.0f;
}

Quat FpsPlayer::ViewRotation() const {
  const GameObject& eye = cameraObject ? *cameraObject : gameObject();
  const Quat aim = eye.transform.rotation();
  if (viewOffset_ == Vec2(0.0f)) return aim;
  return aim * EulerDegrees({-viewOffset_.y, viewOffset_.x, 0.0f});
}

Vec3 FpsPlayer::ViewForward() const {
  return ViewRotation() * Vec3(0.0f, 0.0f, 1.0f);
}

FpsWeapon* FpsPlayer::CurrentWeapon() const {
  if (held_ && held_->haveWeapon) return held_;
  for (auto it = weapons.rbegin(); it != weapons.rend(); ++it) {
    if (*it && (*it)->haveWeapon) return *it;
  }
  return nullptr;
}

void FpsPlayer::Hold(FpsWeapon* weapon) {
  if (weapon && weapon->haveWeapon) held_ = weapon;
}

void FpsPlayer::CycleWeapon() {
  FpsWeapon* current = CurrentWeapon();
  const auto at = std::find(weapons.begin(), weapons.end(), current);
  const size_t start = at == weapons.end() ? 0 : static_cast<size_t>(at - weapons.begin());
  for (size_t i = 1; i <= weapons.size(); ++i) {
    FpsWeapon* next = weapons[(start + i) % weapons.size()];
    if (next && next->haveWeapon) {
      held_ = next;
      return;
    }
  }
}

void FpsPlayer::Turn(float yawDegrees, float pitchDegrees) {
  // A turn is a turn however far it goes: whole turns of yaw change nothing, and pitch is held
  // within its range. A step that is no number leaves the view where it is.
  if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
  GameObject& eye = cameraObject ? *cameraObject : gameObject();
  const Vec2 now = YawPitch(eye.transform.forward());
  const float pitch = std::clamp(now.y - pitchDegrees, -80.0f, 80.0f);
  const Quat turned = EulerDegrees({pitch, now.x + std::fmod(yawDegrees, 360.0f), 0.0f});
  if (!std::isfinite(turned.w) || !std::isfinite(turned.x) || !std::isfinite(turned.y) ||
      !std::isfinite(turned.z)) {
    return;
  }
  eye.transform.SetRotation(turned);
}

std::optional<float> FpsPlayer::GroundBelow(Vec3 at) const {
  const Vec3 from = at + Vec3(0.0f, kStepHeight + groundClearance, 0.0f);
  Physics& physics = engine().physics();
  if (auto hit = physics.Raycast(from, {0.0f, -1.0f, 0.0f}, 1000.0f, GroundMask(engine()))) {
    return hit->point.y + groundClearance;
  }
  return std::nullopt;
}

void FpsPlayer::Move(Vec2 stick, bool running) {
  if (glm::length(stick) > 1.0f) stick = glm::normalize(stick);
  moving_ = glm::length(stick) > 0.05f;
  running_ = running;
  if (!moving_) return;
  const GameObject& eye = cameraObject ? *cameraObject : gameObject();
  const float yaw = glm::radians(YawPitch(eye.transform.forward()).x);
  const Vec3 ahead(std::sin(yaw), 0.0f, std::cos(yaw));
  const Vec3 right(ahead.z, 0.0f, -ahead.x);
  const float speed = prone_ ? crawlSpeed : (running ? runSpeed : walkSpeed);
  const Vec3 step = (right * stick.x + ahead * stick.y) * speed * engine().deltaTime();
  const float length = glm::length(step);
  if (length < 1e-6f) return;
  const Vec3 at = transform().position();
  // A wall in the way stops the body short of it.
  const Vec3 knee = at + Vec3(0.0f, kStepHeight, 0.0f);
  if (engine().physics().Raycast(knee, step, length + bodyRadius, GroundMask(engine()))) return;
  Vec3 to = at + step;
  const auto ground = GroundBelow(to);
  if (ground && *ground > at.y + kStepHeight) return;  // too high to step onto
  if (!ground || *ground < to.y - 0.05f) {
    airborne_ = true;  // walked off an edge
  } else if (!airborne_) {
    to.y = *ground;
  }
  if (Finite(to)) transform().SetPosition(to);
}

void FpsPlayer::Jump() {
  if (airborne_ || prone_) return;
  airborne_ = true;
  verticalSpeed_ = jumpSpeed;
}

void FpsPlayer::Fall() {
  float left = engine().deltaTime();
  while (airborne_ && left > 0.0f) {
    float slice = std::min(left, kFallSlice);
    const float fastest = std::abs(verticalSpeed_) + kGravity * slice;
    if (fastest * slice > kFallSliceDrop) slice = kFallSliceDrop / fastest;
    FallFor(slice);
    left -= slice;
  }
}

void FpsPlayer::FallFor(float dt) {
  verticalSpeed_ = std::max(verticalSpeed_ - kGravity * dt, -kTerminalSpeed);
  Vec3 at = transform().position();
  at.y += verticalSpeed_ * dt;
  const auto ground = GroundBelow(at);
  if (verticalSpeed_ <= 0.0f && ground && at.y <= *ground) {
    at.y = *ground;
    airborne_ = false;
    verticalSpeed_ = 0.0f;
  }
  if (Finite(at)) transform().SetPosition(at);
}

}  // namespace scopeline
