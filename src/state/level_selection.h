#pragma once
// The level-selection screen: opens and locks the 40 mission buttons from the progress record
// and the mission keys, and starts the mission the player picks.

#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

class LevelSelection : public Component {
 public:
  SCOPELINE_COMPONENT(LevelSelection)

  // Entry i is mission i + 1; each button has a child "lock" with an image.
  std::vector<Button*> levels;
  Sprite lockSprite;
  bool multipleLocks = false;
  // Lock picture per button, used when multipleLocks is on.
  std::vector<Sprite> multipleLockSprite;
  GameObject* startmission = nullptr;  // the start dialog, with an animation component
  // The dialog's play button, and what shows at once that it was pressed (the mission loads
  // after a wait): the button stops taking presses and `playPressed` comes up.
  Button* playButton = nullptr;
  GameObject* playPressed = nullptr;
  int mylevelselect = 0;

  void Start() override;
  void btnSelectLevel(int levelNum);
  void playbutton();
  void btn_back();
  void startDialog();

 private:
  void OpenMission(int mission);
  void OpenMissions(int first, int last);
  void ApplyChapterRule(int level);
  bool HasLockPicture(int mission) const;
};

}  // namespace scopeline
