#pragma once
// Kill awards and the statistics panel: coins for every ragdoll kill with a reward pop-up, the
// head-shot banner, and the labels of coins, kills, head shots and the enemy total.

#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

class ScoreScript : public Component {
 public:
  SCOPELINE_COMPONENT(ScoreScript)

  static ScoreScript* instance;

  std::vector<GameObject*> scoreobjects;  // reward pop-ups; one shows at each kill
  int curentindex = 0;
  int score = 0;  // working copy of the coin balance
  Text* textScore = nullptr;
  GameObject* HeadShot = nullptr;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The kill award: a random pop-up and 100 to 199 coins.
  void NewRandomObject();
  void Coinsadd();
  void HeadShots();

 private:
  void ShowScore();
  void ShowFeedback(GameObject* feedback);
  bool warned_ = false;
};

class Statistics : public Component {
 public:
  SCOPELINE_COMPONENT(Statistics)

  static Statistics* instance;

  int myscore = 0;
  Text* scores = nullptr;
  Text* scores1 = nullptr;
  Text* scores2 = nullptr;
  int TotalEnmiies = 0;
  Text* TotalEnemiess = nullptr;
  Text* TotalEnemiess1 = nullptr;
  Text* TotalEnemiess2 = nullptr;
  int KillEnemyCount = 0;
  Text* KilledEnemies = nullptr;
  Text* KilledEnemies1 = nullptr;
  Text* KilledEnemies2 = nullptr;
  int headshoottCount = 0;
  Text* HeadShoots = nullptr;
  Text* HeadShoots1 = nullptr;
  Text* HeadShoots2 = nullptr;
  int Dimaoondscore = 0;
  int dimaonds = 0;
  // A panel of lifetime counts (the main menu's): each time it opens, the kills and head shots,
  // and the missions won, are shown as the store keeps them.
  bool lifetime = false;
  int missionsWon = 0;
  Text* MissionsWon = nullptr;

  Text* Scores1() const { return scores1; }
  void Scores1(Text* label) { scores1 = label; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  void CoinScore();
  void Diamondsadd();
  void killingEnemies();
  void Headshots();
  void TotalEnemies();
  void ShowLifetime();
};

}  // namespace scopeline
