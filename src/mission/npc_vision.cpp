#include "mission/npc_vision.h"

#include "platform/engine/engine.h"

namespace scopeline {

const TypeInfo& NPCVision::Type() {
  static const TypeInfo type("NPCVision");
  return type;
}

void NPCVision::Start() {
  player = engine().FindWithTag("Player");
  // The interval is the one at the scene's start; a later change does not reach the task.
  StartCoroutine(VisibilityCheck(visibilityCheckInterval));
}

Task NPCVision::VisibilityCheck(float interval) {
  for (;;) {
    Check();
    co_await Wait(interval);
  }
}

void NPCVision::Check() {
  if (!player) return;
  const Vec3 own = transform().position();
  const Vec3 toPlayer = player->transform.position() - own;
  const float angle = AngleDegrees(toPlayer, transform().forward());
  if (angle < FOV * 0.5f) {
    const auto hit = engine().physics().Raycast(own, toPlayer, detectionRange);
    if (!hit) return;  // nothing within range: the last decision stands
    if (hit->gameObject().tag == "Player") {
      isPlayerVisible = true;
      sawOnce_ = true;
      lastPlayerPosition = player->transform.position();
      return;
    }
  }
  isPlayerVisible = false;
}

}  // namespace scopeline
