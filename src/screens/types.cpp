#include "screens/types.h"

#include "screens/front_screens.h"
#include "screens/popup.h"

namespace scopeline {

void RegisterScreensTypes() {
  RegisterTypes<Splash, GameTitle, PrivacyPolicy, SplashScene, LoadingScene, KeyPressPaused,
                PersistAcrossScenes, Popup, textscript, textoffscript, offcanvas, MissionUI>();
}

}  // namespace scopeline
