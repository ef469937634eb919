#pragma once
// The short hold between the title and the main menu.

#include "platform/engine/object.h"

namespace scopeline {

// The hold in "splashScene": asks the main menu to greet with the seven-day rewards, waits 3 s
// of game time and goes on to the main menu.
class SplashScene : public Component {
 public:
  SCOPELINE_COMPONENT(SplashScene)

  // Stores 1 under "DailyBonusMultiplePanel"; loads "MainMenu" 3.0 s later.
  void Start() override;
};

}  // namespace scopeline
