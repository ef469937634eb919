#include "platform/kit/soldier_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"

namespace scopeline {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Eased(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

// A breath: drawn in over two fifths of it, let out more slowly over the rest.
float Breath(float phase) {
  phase -= std::floor(phase);
  return phase < 0.4f ? Eased(phase / 0.4f) : 1.0f - Eased((phase - 0.4f) / 0.6f);
}

Quat About(Vec3 axis, float degrees) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

}  // namespace

void SoldierMotion::Start() {
  if (started_) return;
  started_ = true;
  if (body) {
    bodyRest_ = body->transform.localRotation;
    bodyAt_ = body->transform.localPosition;
  }
  if (chest) {
    chestScale_ = chest->transform.localScale;
    chestRest_ = chest->transform.localRotation;
  }
  if (leftArm) leftArmAt_ = leftArm->transform.localPosition;
  if (rightArm) rightArmAt_ = rightArm->transform.localPosition;
  // Where it stands picks its pace and its moment in the breath: the same every run, and no
  // draw from the game's random numbers, which decide the shots.
  const Vec3 at = transform().position();
  const float seed = std::sin(at.x * 12.9898f + at.z * 78.233f) * 43758.5453f;
  const float unit = seed - std::floor(seed);
  pace_ = 0.8f + 0.4f * unit;
  offset_ = unit * 7.0f;
}

float SoldierMotion::fallen() const { return fallen_; }

bool SoldierMotion::isLying() const { return lying_; }

void SoldierMotion::Fall() {
  if (falling_) return;
  Start();  // killed before its first frame: its rest is what it stands in now
  falling_ = true;
  fallStart_ = engine().time();
  GameObject* limbs[4] = {leftArm, rightArm, leftLeg, rightLeg};
  for (int i = 0; i < 4; ++i)
    fromLimb_[i] = limbs[i] ? limbs[i]->transform.localRotation : Quat(1.0f, 0.0f, 0.0f, 0.0f);
  Pose(0.0f);  // upright in this very frame, though its colliders already lie
}

void SoldierMotion::Update() {
  if (lying_) return;  // lies still
  if (falling_) {
    Pose(static_cast<float>(engine().time() - fallStart_));
    return;
  }
  Breathe();
}

void SoldierMotion::Breathe() {
  const float t = static_cast<float>(engine().time()) * pace_;
  const float in = Breath(t / breathSeconds + offset_);
  const float sway = std::sin(2.0f * kPi * (t / (breathSeconds * 1.85f)) + offset_);
  const Vec3 swell(1.0f + 0.3f * breathSwell * in, 1.0f + 0.2f * breathSwell * in,
                   1.0f + breathSwell * in);
  if (!chest) return;
  const Quat roll = chestRest_ * About({0, 0, 1}, swayDegrees * sway);
  chest->transform.localScale = chestScale_ * swell;
  chest->transform.localRotation = roll;
  // The shoulders go where the chest takes them, and lift with the breath.
  const Vec3 pivot = chest->transform.localPosition;
  auto shoulder = [&](GameObject* arm, Vec3 rest) {
    if (!arm) return;
    arm->transform.localPosition =
        pivot + roll * (swell * (rest - pivot)) + Vec3(0.0f, shoulderRise * in, 0.0f);
  };
  shoulder(leftArm, leftArmAt_);
  shoulder(rightArm, rightArmAt_);
}

void SoldierMotion::Pose(float t) {
  float degrees = 90.0f;
  float spread = 1.0f;
  if (t < fallSeconds) {
    // Toppling from the feet: slow at first, then faster, as a body gives way.
    const float u = std::max(t, 0.0f) / fallSeconds;
    degrees = 90.0f * u * u;
    spread = Eased(u);
  } else if (t < fallSeconds + reboundSeconds) {
    degrees = 90.0f - reboundDegrees * std::sin(kPi * (t - fallSeconds) / reboundSeconds);
  } else {
    lying_ = true;
  }
  fallen_ = degrees / 90.0f;
  if (body) {
    // The kit turned the soldier a quarter back at once; the look turns against it, less and
    // less. Lying, its own +z is the world's up: it rests on its pack, a little off the ground.
    body->transform.localRotation = bodyRest_ * About({1, 0, 0}, 90.0f - degrees);
    body->transform.localPosition = bodyAt_ + Vec3(0.0f, 0.0f, lyingLift * fallen_);
  }
  if (chest) {
    chest->transform.localScale = chestScale_;
    chest->transform.localRotation = chestRest_;
  }
  // The arms flung out to the sides, the legs a little apart.
  GameObject* limbs[4] = {leftArm, rightArm, leftLeg, rightLeg};
  const Quat lying[4] = {About({0, 0, 1}, -75.0f), About({0, 0, 1}, 75.0f),
                         About({0, 0, 1}, -8.0f), About({0, 0, 1}, 8.0f)};
  for (int i = 0; i < 4; ++i) {
    if (limbs[i]) limbs[i]->transform.localRotation = glm::slerp(fromLimb_[i], lying[i], spread);
  }
  if (leftArm) leftArm->transform.localPosition = leftArmAt_;
  if (rightArm) rightArm->transform.localPosition = rightArmAt_;
}

}  // namespace scopeline
