#pragma once
// The studio splash between launch and the title.

#include <string>

#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

// The studio splash: it types the studio's web address letter by letter with key clicks, lays
// itself out for the screen's orientation, plays the title sound and loads the next scene.
// Everything but the start is called by events of its animation clip "Splash".
class Splash : public Component {
 public:
  SCOPELINE_COMPONENT(Splash)

  // The typed address is addressPrefix + the piece typed so far + addressSuffix; the full
  // address ends with finalWord. Configuration, set by content.
  std::string addressPrefix;
  std::string finalWord;
  std::string addressSuffix;

  ::scopeline::Text* SplashText = nullptr;  // the typed address
  AudioClip KeySound;                       // a click for each typed step
  AudioClip KeySoundEnd;                    // the click of the final step
  AudioClip BackSpace;                      // the backspace step
  AudioClip BackGroundSFX;                  // the background sound
  AudioClip Title;                          // the title sound at the end
  RectTransform* Back = nullptr;            // the logo
  RectTransform* Text = nullptr;            // the text's rectangle

  // Plays the clip "Splash" on the object's Animator.
  void Start() override;
  // One typing step: SplashText := prefix + Games + suffix; plays KeySoundEnd once when Games
  // is the final word, KeySound once otherwise.
  void Games(std::string Games);
  // SplashText := the full address; plays BackSpace once.
  void Backspace();
  // Plays BackGroundSFX once.
  void PlayBackGroundMusic();
  // Back at local (0, 29, 0). A screen narrower than high (portrait): Back scaled by 0.28, Text
  // at local (0, -38, 0) scaled by 0.24; otherwise (landscape, square): Back scaled by 0.42,
  // Text at local (0, -83, 0) scaled by 0.42. Scales are uniform.
  void ScreenOrienationCheck();
  // Plays Title once.
  void SplashEnd();
  // Loads the scene named `Level`.
  void TitleEnd(std::string Level);
  // Plays `SFX` once; the operation registered for events takes the clip's name.
  void PlayAudioClip(AudioClip SFX);
  void PlayAudioClip(std::string SFX);

  // prefix + final word + suffix.
  std::string FullAddress() const;

 private:
  // Every sound of the splash plays once, overlapping, on the object's AudioSource.
  void PlayOnce(const AudioClip& clip);
};

}  // namespace scopeline
