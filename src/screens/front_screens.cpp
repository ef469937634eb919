#include "screens/front_screens.h"

#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "services/google_ads.h"
#include "state/keys.h"

namespace scopeline {

const TypeInfo& Splash::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("Splash");
    t.Op("TitleEnd", &Splash::TitleEnd);
    return t;
  }();
  return type;
}
SCOPELINE_REGISTER(Splash);

void Splash::Start() {
  if (auto* anim = gameObject().GetComponent<Animator>()) anim->Play("Splash");
}

void Splash::TitleEnd(std::string Level) {
  engine().LoadScene(Level);
}

const TypeInfo& GameTitle::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("GameTitle");
    t.Op("loadSplashScreen", &GameTitle::loadSplashScreen)
        .Op("LoadSplashWithDelay", &GameTitle::LoadSplashWithDelay);
    return t;
  }();
  return type;
}
SCOPELINE_REGISTER(GameTitle);

void GameTitle::loadSplashScreen() {
  if (GoogleAds::instance) GoogleAds::instance->ShowInterstitial();
  Invoke("LoadSplashWithDelay", 0.02f);
}

void GameTitle::LoadSplashWithDelay() {
  engine().LoadScene("splashScene");
}

const TypeInfo& SplashScene::Type() {
  static const TypeInfo type("SplashScene");
  return type;
}
SCOPELINE_REGISTER(SplashScene);

void SplashScene::Start() {
  engine().store().SetInt(keys::kDailyBonusMultiplePanel, 1);
  Delay(3.0f, [this] { engine().LoadScene("MainMenu"); });
}

const TypeInfo& LoadingScene::Type() {
  static const TypeInfo type("LoadingScene");
  return type;
}
SCOPELINE_REGISTER(LoadingScene);

void LoadingScene::Start() {
  engine().SetTimeScale(1.0f);
  engine().LoadScene("GamePlay");
}

}  // namespace scopeline
