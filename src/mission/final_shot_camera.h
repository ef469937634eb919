#pragma once
// The camera the world is seen through. It sits at the player's eye, except during the final
// shot: from the launch it leaves the player and rides behind the bullet to the hit, stays
// there watching the fallen enemy, and returns to the player when the won panel shows.

#include <vector>

#include "mission/mission_kit_components.h"
#include "platform/engine/world.h"

namespace scopeline {

class FinalShotCamera : public Component {
 public:
  SCOPELINE_COMPONENT(FinalShotCamera)

  GameObject* eye = nullptr;            // the player's camera object
  FpsPlayer* player = nullptr;          // whose view (the eye swayed and kicked) it shows
  std::vector<MissionWeapon*> weapons;  // whose bullets it follows
  GameObject* wonPanel = nullptr;       // its showing brings the view back
  float behind = 1.2f;                  // metres behind the bullet
  float above = 0.15f;

  // Hidden from the launch, so the bullet and its target fill the screen (the HUD, the controls,
  // the minimap); each that was shown comes back when the won panel shows, unless `back` is
  // false (the HUD, which the won panel's own step keeps hidden).
  struct HiddenDuringShot {
    GameObject* object = nullptr;
    bool back = true;
  };
  std::vector<HiddenDuringShot> hiddenDuringShot;

  bool isFollowing() const { return following_; }
  // Runs after the weapons have moved the bullet (it is created after them).
  void Update() override;

 private:
  void HideForShot();
  void ShowAfterShot();

  bool following_ = false;
  std::vector<GameObject*> hidden_;  // what HideForShot hid, to bring back
};

}  // namespace scopeline
