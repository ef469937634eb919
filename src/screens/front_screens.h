#pragma once
// The screens between launch and the main menu, and the loading screen before a mission.

#include <string>

#include "platform/engine/media.h"
#include "platform/engine/object.h"

namespace scopeline {

// The studio splash: everything it does is triggered by events of its animation "Splash".
class Splash : public Component {
 public:
  SCOPELINE_COMPONENT(Splash)

  void Start() override;
  // The animation's last event: load the scene named by the event.
  void TitleEnd(std::string Level);
};

// The title screen: on the player's go, moves on to the short hold in "splashScene".
class GameTitle : public Component {
 public:
  SCOPELINE_COMPONENT(GameTitle)

  void loadSplashScreen();
  void LoadSplashWithDelay();
};

// The hold in "splashScene": asks the main menu to greet with the seven-day rewards, waits 3 s
// and goes on to the main menu.
class SplashScene : public Component {
 public:
  SCOPELINE_COMPONENT(SplashScene)

  void Start() override;
};

// The loading screen: restores normal speed and loads the gameplay scene.
class LoadingScene : public Component {
 public:
  SCOPELINE_COMPONENT(LoadingScene)

  void Start() override;
};

}  // namespace scopeline
