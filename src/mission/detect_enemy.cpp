#include "mission/detect_enemy.h"

#include "platform/engine/engine.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"

namespace scopeline {

const TypeInfo& DetectEnemy::Type() {
  static const TypeInfo type("DetectEnemy");
  return type;
}

void DetectEnemy::OnTriggerEnter(Collider& other) {
  GameObject& hit = other.gameObject();
  if (hit.tag == "Flesh") {
    engine().Log("EnemyDetected");
    if (auto* receiver = hit.GetComponentInParent<DamageReceiver>()) {
      const GameObject* camera = FpsPlayer::instance ? FpsPlayer::instance->cameraObject : nullptr;
      const Vec3 from = camera ? camera->transform.position() : Vec3(0.0f);
      receiver->ApplyDamage(1000.0f, mypos, from, &gameObject(), true, false, nullptr, 0.0f);
    }
    if (Bullets) engine().Destroy(*Bullets, 0.2f);
  }
  if (hit.tag == "Enemy") {
    engine().Log("EnemyDetected");
    if (auto* soldier = hit.GetComponent<SimpleEnemy>()) soldier->TakeHit(1000);
    if (Bullets) engine().Destroy(*Bullets, 0.2f);
  }
}

}  // namespace scopeline
