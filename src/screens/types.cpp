/*
 * Passes the component classes of the screens to RegisterTypes as template arguments, in one call.
 * The list is settled at compile time, so each class must be declared by a header included above,
 * and a misspelt one stops the build.
 */
#include "screens/types.h"

#include "screens/back_key.h"
#include "screens/display_settings_rows.h"
#include "screens/game_title.h"
#include "screens/key_press_paused.h"
#include "screens/loading_scene.h"
#include "screens/localized_text.h"
#include "screens/mission_ui.h"
#include "screens/persist_across_scenes.h"
#include "screens/popup.h"
#include "screens/pressable_look.h"
#include "screens/privacy_policy.h"
#include "screens/splash.h"
#include "screens/splash_scene.h"
#include "screens/stored_count.h"
#include "screens/volume_settings.h"
#include "screens/tutorial_setting.h"
#include "screens/vibration_setting.h"

namespace scopeline {

void RegisterScreensTypes() {
  // Lower-case entries such as textscript and offcanvas are class names like the rest and must
  // match their declarations exactly.
  RegisterTypes<Splash, GameTitle, PrivacyPolicy, SplashScene, LoadingScene, KeyPressPaused,
                PersistAcrossScenes, Popup, textscript, textoffscript, offcanvas, MissionUI,
                MissionReport, LocalizedText, MirroredInRightToLeft, PressableLook, StoredCount,
                VolumeSettings, VibrationSetting, TutorialSetting, BackKey, GraphicsQualitySetting,
                EdgeMarginSetting>();
}

}  // namespace scopeline
