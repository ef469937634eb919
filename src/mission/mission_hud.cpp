/*
 * Shows the player's condition each frame by comparing it with what was shown before. ShowHealth
 * must run before ShowLowHealth, which judges by the share it leaves in `healthShown_`. ShowHits
 * notices a new shot by a change in the player's counter, remembered in `shotsSeen_`.
 */
#include "mission/mission_hud.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/haptics.h"
#include "state/keys.h"

namespace scopeline {
namespace {

void SetShown(GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

// Shows `o` and plays its animator's `clip` from the start.
void Replay(GameObject* o, const char* clip) {
  if (!o) return;
  SetShown(o, true);
  if (auto* a = o->GetComponent<Animator>()) a->Play(clip);
}

// Hides `o` once its animator has played its clip through: nothing is left to see.
void HideWhenDone(GameObject* o) {
  const auto* a = o ? o->GetComponent<Animator>() : nullptr;
  if (a && o->activeSelf() && !a->isPlaying()) o->SetActive(false);
}

}  // namespace

const TypeInfo& MissionHud::Type() {
  static const TypeInfo type("MissionHud");
  return type;
}

MissionHud::Side MissionHud::SideOf(const Transform& view, Vec3 shooter) {
  Vec3 d = shooter - view.position();
  Vec3 ahead = view.forward();
  d.y = 0.0f;
  ahead.y = 0.0f;
  // A shooter straight overhead, or a view straight up or down, has no bearing on the ground.
  if (glm::length(d) < 1e-4f || glm::length(ahead) < 1e-4f) return Side::kAhead;
  ahead = glm::normalize(ahead);
  // Ahead turned a quarter to the right: (0, 0, 1) gives (1, 0, 0). A shooter 3 to the right and 1
  // ahead bears about 72 degrees, so kRight.
  const Vec3 right(ahead.z, 0.0f, -ahead.x);
  const float bearing = glm::degrees(std::atan2(glm::dot(d, right), glm::dot(d, ahead)));
  if (std::abs(bearing) <= 45.0f) return Side::kAhead;
  if (std::abs(bearing) >= 135.0f) return Side::kBehind;
  return bearing > 0.0f ? Side::kRight : Side::kLeft;
}

void MissionHud::Start() {
  // Shots taken before the HUD starts do not flash.
  if (player) shotsSeen_ = player->shotsTaken();
  for (GameObject* flash : edgeFlash)
    SetShown(flash, false);
  SetShown(lowHealth, false);
  SetShown(heartbeat, false);
}

void MissionHud::Update() {
  if (!player) return;
  ShowHealth();
  ShowHits();
  ShowLowHealth();
  SetShown(crosshair, !player->isZoomed());
}

void MissionHud::ShowHealth() {
  const float full = player->fullHealth > 0.0f ? player->fullHealth : player->hitPoints;
  const float share = full > 0.0f ? player->hitPoints / full : 0.0f;
  // std::clamp would let a NaN through, so it is caught first.
  healthShown_ = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
  if (!healthFill) return;
  auto* rect = healthFill->GetComponent<RectTransform>();
  if (!rect) return;
  // The fill keeps its left end where the bar starts and shrinks toward it.
  const float width = fillWidth * healthShown_;
  rect->size.x = width;
  // With a `fillWidth` of 200 and a quarter left, the width is 50 and the centre -75, so the left
  // end stays at -100.
  healthFill->transform.localPosition.x = (width - fillWidth) / 2.0f;
  SetShown(healthFill, width > 0.5f);
}

void MissionHud::ShowHits() {
  for (GameObject* flash : edgeFlash)
    HideWhenDone(flash);
  const int shots = player->shotsTaken();
  // Several shots in one frame make one flash, for the last shooter.
  if (shots == shotsSeen_) return;
  shotsSeen_ = shots;
  const GameObject& eye = player->cameraObject ? *player->cameraObject : player->gameObject();
  const Side side = SideOf(eye.transform, player->lastShooter());
  Replay(edgeFlash[static_cast<size_t>(side)], "Flash");
  PlayOneShotOn(player->gameObject(), hitSound);
  if (keys::VibrationWanted(engine().store()))
    engine().Service<Haptics>().Rumble(rumbleStrength, rumbleSeconds);
}

void MissionHud::ShowLowHealth() {
  const bool low = player->hitPoints >= 1.0f && healthShown_ < lowHealthFraction;
  SetShown(lowHealth, low);
  if (!low) {
    SetShown(heartbeat, false);
    // At zero, the next spell of low health beats at once.
    untilBeat_ = 0.0f;
    return;
  }
  HideWhenDone(heartbeat);
  untilBeat_ -= engine().deltaTime();
  if (untilBeat_ > 0.0f) return;
  // Adding keeps the rhythm: a beat 0.02 late makes the next wait 0.88.
  untilBeat_ += beatSeconds;
  // After a frame longer than a beat, missed beats are skipped.
  if (untilBeat_ <= 0.0f) untilBeat_ = beatSeconds;
  Replay(heartbeat, "Beat");
  PlayOneShotOn(player->gameObject(), heartbeatSound);
}

}  // namespace scopeline
