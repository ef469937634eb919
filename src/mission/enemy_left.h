#pragma once
// The enemy count that ends a mission.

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

}  // namespace scopeline
