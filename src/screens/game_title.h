#pragma once
// The title screen.

#include "platform/engine/object.h"

namespace scopeline {

// The title screen: on the player's go, asks for an interstitial and moves on to the short hold
// in "splashScene".
class GameTitle : public Component {
 public:
  SCOPELINE_COMPONENT(GameTitle)

  // Asks the ads manager to show an interstitial (shown only if one is loaded) and calls
  // LoadSplashWithDelay 0.02 s of game time later.
  void loadSplashScreen();
  // Loads "splashScene".
  void LoadSplashWithDelay();
};

}  // namespace scopeline
