/*
 * Asks for an interstitial when an ads manager exists, then schedules the move to the splash scene
 * by operation name.
 */
#include "screens/game_title.h"

#include "platform/engine/engine.h"
#include "services/google_ads.h"

namespace scopeline {

// ---- GameTitle ----

const TypeInfo& GameTitle::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("GameTitle");
    t.Op("loadSplashScreen", &GameTitle::loadSplashScreen)
        .Op("LoadSplashWithDelay", &GameTitle::LoadSplashWithDelay);
    return t;
  }();
  return type;
}

void GameTitle::loadSplashScreen() {
  if (GoogleAds::instance) GoogleAds::instance->ShowInterstitial();
  // The string must match the operation registered in Type(); renaming one means renaming both.
  Invoke("LoadSplashWithDelay", 0.02f);
}

void GameTitle::LoadSplashWithDelay() {
  engine().LoadScene("splashScene");
}

}  // namespace scopeline
