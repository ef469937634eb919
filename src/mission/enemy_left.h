#pragma once
// The enemy count that ends a mission, and the final shot's hit volume.

#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/ui.h"

namespace scopeline {

class EnemyLeft : public Component {
 public:
  SCOPELINE_COMPONENT(EnemyLeft)

  static EnemyLeft* instance;

  int enterTotalEnimes = 0;  // the mission's enemies, set by the designer
  int myenemiesleft = 0;     // lowered by each enemy as it dies
  Text* finalEnemyShowText = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Task levelcom();
};

// The hit volume of the final shot's bullet: it kills the enemy it touches.
class DetectEnemy : public Component {
 public:
  SCOPELINE_COMPONENT(DetectEnemy)

  Vec3 mypos{0.0f};               // the attack direction handed to the kill
  GameObject* Bullets = nullptr;  // removed 0.2 s after a kill

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace scopeline
