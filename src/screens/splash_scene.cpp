/*
 * Stores the daily bonus flag before scheduling the scene change, so the value is already in place
 * when the main menu loads.
 */
#include "screens/splash_scene.h"

#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "state/keys.h"

namespace scopeline {

// ---- SplashScene ----

const TypeInfo& SplashScene::Type() {
  static const TypeInfo type("SplashScene");
  return type;
}

void SplashScene::Start() {
  engine().store().SetInt(keys::kDailyBonusMultiplePanel, 1);
  Delay(3.0f, [this] { engine().LoadScene("MainMenu"); });
}

}  // namespace scopeline
