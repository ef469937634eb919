/*
 * Supplies the steps of an animated intro: Start plays the clip, and the operations registered in
 * Type let its events type text, play sounds, fit the layout and load a scene. Each text step
 * rebuilds the whole line instead of appending, so no typing position is kept between events.
 */
#include "screens/splash.h"

#include "platform/engine/engine.h"

namespace scopeline {

// ---- Splash ----

const TypeInfo& Splash::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("Splash");
    // PlayAudioClip is overloaded, so the cast below selects the version that takes a string.
    t.Clip(&Splash::KeySound)
        .Clip(&Splash::KeySoundEnd)
        .Clip(&Splash::BackSpace)
        .Clip(&Splash::BackGroundSFX)
        .Clip(&Splash::Title)
        .Op("Games", &Splash::Games)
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
  // Without an Animator no clip plays, and its events, including the one that loads the next
  // scene, do not come.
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
  // With "abc" as the final word, a step of "ab" gets the ordinary click and "abc" the closing
  // one.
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
  // The orientation is read only when this is called; after a later rotation the layout stays as
  // it is until the next call.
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

}  // namespace scopeline
