/*
 * Moves the view each frame according to following_: behind the first live bullet found among the
 * weapons, or at the player's eye. The first bullet frame hides the listed objects, and they
 * return once the bullet is gone and the won panel is active.
 */
#include "mission/final_shot_camera.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace scopeline {
namespace {

Quat LookAlong(Vec3 d) {
  // A direction rising 30 degrees gives a pitch of -30, and +x gives a yaw of 90. The clamp keeps
  // rounding from handing asin a value beyond 1, which would yield NaN.
  d = glm::normalize(d);
  return EulerDegrees({-glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))),
                       glm::degrees(std::atan2(d.x, d.z)), 0.0f});
}

}  // namespace

const TypeInfo& FinalShotCamera::Type() {
  static const TypeInfo type("FinalShotCamera");
  return type;
}

void FinalShotCamera::HideForShot() {
  hidden_.clear();
  for (const HiddenDuringShot& h : hiddenDuringShot) {
    if (!h.object || !h.object->activeSelf()) continue;
    h.object->SetActive(false);
    if (h.back) hidden_.push_back(h.object);
  }
}

void FinalShotCamera::ShowAfterShot() {
  for (GameObject* o : hidden_) {
    if (!o->isDestroyed()) o->SetActive(true);
  }
  hidden_.clear();
}

void FinalShotCamera::Update() {
  for (MissionWeapon* w : weapons) {
    if (!w || !w->isbulletmove || !w->NewBullet || w->NewBullet->isDestroyed()) continue;
    const Vec3 at = w->NewBullet->transform.position();
    const Vec3 d = w->directionhitpoint - at;
    if (glm::length(d) > 1e-3f) {
      const Vec3 along = glm::normalize(d);
      transform().SetPosition(at - along * behind + Vec3(0.0f, above, 0.0f));
      transform().SetRotation(LookAlong(along));
    }
    // Once per shot: a second call would clear hidden_ and, finding the objects already off,
    // forget which to bring back.
    if (!following_) HideForShot();
    following_ = true;
    return;
  }
  // After the hit the view stays on the fallen enemy until the won panel takes over.
  if (following_ && !(wonPanel && wonPanel->activeInHierarchy())) return;
  if (following_) ShowAfterShot();
  following_ = false;
  if (!eye) return;
  transform().SetPosition(eye->transform.position());
  transform().SetRotation(player && player->cameraObject == eye ? player->ViewRotation()
                                                               : eye->transform.rotation());
}

}  // namespace scopeline
