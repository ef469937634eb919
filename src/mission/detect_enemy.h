#pragma once
// The final shot's hit volume.

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"

namespace scopeline {

// The hit volume of the final shot's bullet: it kills the enemy it touches.
class DetectEnemy : public Component {
 public:
  SCOPELINE_COMPONENT(DetectEnemy)

  Vec3 mypos{0.0f};               // the attack direction handed to the kill
  GameObject* Bullets = nullptr;  // removed 0.2 s after a kill

  void OnTriggerEnter(Collider& other) override;

 private:
  void StruckPuff();
};

}  // namespace scopeline
