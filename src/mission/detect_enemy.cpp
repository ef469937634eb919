/*
 * Turns the bullet's touch into a kill by one of two routes, chosen by the touched object's tag:
 * "Flesh" looks up the parents for a DamageReceiver, "Enemy" looks for a SimpleEnemy on the object
 * itself. A target found this way also gets a body impact.
 */
#include "mission/detect_enemy.h"

#include "platform/engine/engine.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/impacts.h"

namespace scopeline {

const TypeInfo& DetectEnemy::Type() {
  static const TypeInfo type("DetectEnemy");
  return type;
}

// The final shot's bullet answers on the body as a rifle's does, where the camera watches it.
void DetectEnemy::StruckPuff() {
  Impact::Spawn(engine(), ImpactKind::kBody, transform().position(), -mypos, Color{});
}

void DetectEnemy::OnTriggerEnter(Collider& other) {
  GameObject& hit = other.gameObject();
  if (hit.tag == "Flesh") {
    engine().Log("EnemyDetected");
    if (auto* receiver = hit.GetComponentInParent<DamageReceiver>()) {
      const GameObject* camera = FpsPlayer::instance ? FpsPlayer::instance->cameraObject : nullptr;
      // Without a player camera the attack counts as coming from the world origin, so the damage
      // is still applied.
      const Vec3 from = camera ? camera->transform.position() : Vec3(0.0f);
      receiver->ApplyDamage(1000.0f, mypos, from, &gameObject(), true, false, nullptr, 0.0f);
      StruckPuff();
    }
    if (Bullets) engine().Destroy(*Bullets, 0.2f);
  }
  if (hit.tag == "Enemy") {
    engine().Log("EnemyDetected");
    if (auto* soldier = hit.GetComponent<SimpleEnemy>()) {
      soldier->TakeHit(1000);
      StruckPuff();
    }
    if (Bullets) engine().Destroy(*Bullets, 0.2f);
  }
}

}  // namespace scopeline
