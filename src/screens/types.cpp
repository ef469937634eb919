#include "screens/types.h"

#include "screens/front_screens.h"
#include "screens/localized_text.h"
#include "screens/mission_ui.h"
#include "screens/popup.h"
#include "screens/pressable_look.h"
#include "screens/stored_count.h"

namespace scopeline {

void RegisterScreensTypes() {
  RegisterTypes<Splash, GameTitle, PrivacyPolicy, SplashScene, LoadingScene, KeyPressPaused,
                PersistAcrossScenes, Popup, textscript, textoffscript, offcanvas, MissionUI,
                LocalizedText, MirroredInRightToLeft, PressableLook, StoredCount>();
}

}  // namespace scopeline
