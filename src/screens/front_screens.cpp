/*
 * Moves the game from one scene to the next around the main menu and sets global state such as the
 * time scale and stored flags on the way. The splash is driven by animation events that call its
 * operations by name, while the other screens act in Start or on a button. Scene changes go
 * through the engine's LoadScene, some after a short delay.
 */
#include "screens/front_screens.h"

#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "services/google_ads.h"
#include "state/keys.h"

namespace scopeline {

// ---- Splash ----

const TypeInfo& Splash::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("Splash");
    // Events find these operations by their strings, so the spelling is part of the contract with
    // the animation clip. The cast on the last one picks the string overload of PlayAudioClip.
    t.Op("Games", &Splash::Games)
        .Op("Backspace", &Splash::Backspace)
        .Op("PlayBackGroundMusic", &Splash::PlayBackGroundMusic)
        .Op("ScreenOrienationCheck", &Splash::ScreenOrienationCheck)
        .Op("SplashEnd", &Splash::SplashEnd)
        .Op("TitleEnd", &Splash::TitleEnd)
        .Op("PlayAudioClip", static_cast<void (Splash::*)(std::string)>(&Splash::PlayAudioClip));
    return t;
  }();
  return type;
}

void Splash::Start() {
  // Without an Animator nothing plays, and the steps that hang on the clip's events don't come.
  if (auto* anim = gameObject().GetComponent<Animator>()) anim->Play("Splash");
}

std::string Splash::FullAddress() const {
  return addressPrefix + finalWord + addressSuffix;
}

void Splash::PlayOnce(const AudioClip& clip) {
  PlayOneShotOn(gameObject(), clip);
}

void Splash::Games(std::string Games) {
  if (SplashText) SplashText->text = addressPrefix + Games + addressSuffix;
  // Only an exact match with finalWord gets the closing click, so the clip's last typing event
  // must pass that very text.
  PlayOnce(Games == finalWord ? KeySoundEnd : KeySound);
}

void Splash::Backspace() {
  if (SplashText) SplashText->text = FullAddress();
  PlayOnce(BackSpace);
}

void Splash::PlayBackGroundMusic() {
  PlayOnce(BackGroundSFX);
}

void Splash::ScreenOrienationCheck() {
  // Reads the size at the moment of the call; a later rotation changes the layout only when this
  // is called again.
  const bool portrait = engine().screenWidth() < engine().screenHeight();
  const float backScale = portrait ? 0.28f : 0.42f;
  const float textScale = portrait ? 0.24f : 0.42f;
  const float textY = portrait ? -38.0f : -83.0f;
  if (Back) {
    Back->transform().localPosition = Vec3(0.0f, 29.0f, 0.0f);
    Back->transform().localScale = Vec3(backScale);
  }
  if (Text) {
    Text->transform().localPosition = Vec3(0.0f, textY, 0.0f);
    Text->transform().localScale = Vec3(textScale);
  }
}

void Splash::SplashEnd() {
  PlayOnce(Title);
}

void Splash::TitleEnd(std::string Level) {
  engine().LoadScene(Level);
}

void Splash::PlayAudioClip(AudioClip SFX) {
  PlayOnce(SFX);
}

void Splash::PlayAudioClip(std::string SFX) {
  PlayOnce(AudioClip{std::move(SFX)});
}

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
  // The ad is optional: with no ads manager the step is skipped, and the scene change is scheduled
  // either way.
  if (GoogleAds::instance) GoogleAds::instance->ShowInterstitial();
  // The call is made by name, so the string has to stay equal to the one registered in Type().
  Invoke("LoadSplashWithDelay", 0.02f);
}

void GameTitle::LoadSplashWithDelay() {
  engine().LoadScene("splashScene");
}

// ---- PrivacyPolicy ----

const TypeInfo& PrivacyPolicy::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("PrivacyPolicy");
    t.Op("btn_Accept", &PrivacyPolicy::btn_Accept).Op("btn_Policy", &PrivacyPolicy::btn_Policy);
    return t;
  }();
  return type;
}

void PrivacyPolicy::Start() {
  // Any stored value other than 1 shows the panel, so acceptance must be written as exactly 1.
  if (PrivacyPolicyPan) PrivacyPolicyPan->SetActive(engine().store().GetInt(keys::kAccept) != 1);
}

void PrivacyPolicy::btn_Accept() {
  engine().store().SetInt(keys::kAccept, 1);
  if (PrivacyPolicyPan) PrivacyPolicyPan->SetActive(false);
}

void PrivacyPolicy::btn_Policy() {
  engine().OpenURL(policyUrl);
}

// ---- SplashScene ----

const TypeInfo& SplashScene::Type() {
  static const TypeInfo type("SplashScene");
  return type;
}

void SplashScene::Start() {
  // Stored before the wait begins, so the value is in place by the time the main menu loads.
  engine().store().SetInt(keys::kDailyBonusMultiplePanel, 1);
  Delay(3.0f, [this] { engine().LoadScene("MainMenu"); });
}

// ---- LoadingScene ----

const TypeInfo& LoadingScene::Type() {
  static const TypeInfo type("LoadingScene");
  return type;
}

void LoadingScene::Start() {
  engine().SetTimeScale(1.0f);
  engine().LoadScene("GamePlay");
}

// ---- KeyPressPaused ----

const TypeInfo& KeyPressPaused::Type() {
  static const TypeInfo type("KeyPressPaused");
  return type;
}

void KeyPressPaused::Update() {
  const Input& input = engine().input();
  // The chain makes the order matter: if the keys for 0 and for 1 go down in the same frame, the
  // scale becomes 0.
  if (input.GetKeyDown(motionSlow0)) {
    engine().SetTimeScale(0.0f);
  } else if (input.GetKeyDown(motionSlow1)) {
    engine().SetTimeScale(0.05f);
  } else if (input.GetKeyDown(motionMedium)) {
    engine().SetTimeScale(0.3f);
  } else if (input.GetKeyDown(motionFast)) {
    engine().SetTimeScale(1.0f);
  }
}

// ---- PersistAcrossScenes ----

bool PersistAcrossScenes::created = false;

const TypeInfo& PersistAcrossScenes::Type() {
  static const TypeInfo type("PersistAcrossScenes");
  return type;
}

void PersistAcrossScenes::Awake() {
  engine().Log("Dont destroy : " + gameObject().name);
  // `created` is static and so outlives scene changes: a carrier that comes with a reloaded scene
  // finds it set and removes itself. The return keeps that object from also being marked to
  // survive.
  if (created) {
    engine().Destroy(gameObject());
    return;
  }
  engine().DontDestroyOnLoad(gameObject());
  created = true;
}

}  // namespace scopeline
