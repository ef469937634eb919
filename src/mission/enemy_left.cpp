#include "mission/enemy_left.h"

#include <string>

#include "mission/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/kit/enemies.h"

namespace scopeline {

EnemyLeft* EnemyLeft::instance = nullptr;

const TypeInfo& EnemyLeft::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("EnemyLeft");
    t.Instance([] { return instance; });
    return t;
  }();
  return type;
}

void EnemyLeft::Awake() {
  instance = this;
}

void EnemyLeft::OnDestroy() {
  if (instance == this) instance = nullptr;
}

namespace {
int CountEnemies(const GameObject& o) {
  int n = (o.GetComponent<DamageReceiver>() || o.GetComponent<SimpleEnemy>()) ? 1 : 0;
  for (const auto& child : o.children())
    n += CountEnemies(*child);
  return n;
}
}  // namespace

void EnemyLeft::Start() {
  myenemiesleft = enterTotalEnimes;
  // The designer's total must match the enemies that lower it; say so when it does not, so a
  // mission that can never be won (or is won too early) is found.
  const int placed = CountEnemies(gameObject());
  if (placed != enterTotalEnimes) {
    engine().Log("EnemyLeft on " + gameObject().name + ": the enemy total is " +
                 std::to_string(enterTotalEnimes) + " but " + std::to_string(placed) +
                 " enemies are placed");
  }
}

void EnemyLeft::Update() {
  // A new wait starts on every frame at 0; the mission controller acts on the first call only.
  if (myenemiesleft == 0) StartCoroutine(levelcom());
  if (myenemiesleft <= 0) myenemiesleft = 0;
  if (finalEnemyShowText) {
    finalEnemyShowText->text =
        std::to_string(myenemiesleft) + "/" + std::to_string(enterTotalEnimes);
  }
}

Task EnemyLeft::levelcom() {
  co_await Wait(1.5f);
  if (GameManager::instance) GameManager::instance->LevelComplete();
}

}  // namespace scopeline
