#pragma once
// Mission set-up in the gameplay scene: activates the chosen mission's object, puts the player
// at its spawn point and shows the mission number.

#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

class LevelManager : public Component {
 public:
  SCOPELINE_COMPONENT(LevelManager)

  std::vector<GameObject*> Levels;  // entry m - 1 is mission m; its length is the mission count
  GameObject* Player = nullptr;
  bool respawnPlayer = false;
  std::vector<GameObject*> playerSpawns;  // entry m - 1 is mission m's spawn point
  int curLevel = 0;
  bool testLevel = false;
  int testLevelNum = 1;
  Text* MissionNo1 = nullptr;
  Text* MissionNo2 = nullptr;
  Text* MissionNo3 = nullptr;

  void Start() override;
};

}  // namespace scopeline
