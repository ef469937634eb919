#include "state/level_manager.h"

#include <string>

#include "platform/engine/engine.h"
#include "state/preferences.h"

namespace scopeline {

const TypeInfo& LevelManager::Type() {
  static const TypeInfo type("LevelManager");
  return type;
}

void LevelManager::Start() {
  Preferences* prefs = Preferences::Instance;
  if (testLevel) {
    curLevel = testLevelNum;
    if (prefs) prefs->Level(testLevelNum);
  } else {
    curLevel = prefs ? prefs->Level() : 1;
  }

  // Only a hand-edited or damaged store gets here: play the first mission rather than reach
  // outside the mission list, and store it so the rest of the mission agrees.
  const bool moves = Player && respawnPlayer;
  const int count = static_cast<int>(Levels.size());
  const bool outside = curLevel < 1 || curLevel > count ||
                       (moves && curLevel > static_cast<int>(playerSpawns.size()));
  if (outside && count > 0) {
    engine().Log("level " + std::to_string(curLevel) + " is not a mission of this game (1-" +
                 std::to_string(count) + "); playing mission 1");
    curLevel = 1;
    if (prefs) prefs->Level(1);
  }

  const std::string number = std::to_string(curLevel);
  for (Text* label : {MissionNo1, MissionNo2, MissionNo3}) {
    if (label) label->text = number;
  }
  if (count == 0) return;
  const size_t index = static_cast<size_t>(curLevel - 1);
  if (moves && index < playerSpawns.size() && playerSpawns[index]) {
    Player->transform.SetPosition(playerSpawns[index]->transform.position());
    Player->transform.SetRotation(playerSpawns[index]->transform.rotation());
  }
  if (Levels[index]) Levels[index]->SetActive(true);
  engine().Log("level " + std::to_string(prefs ? prefs->Level() : curLevel));
}

}  // namespace scopeline
