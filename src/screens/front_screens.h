#pragma once
// The screens between launch and the main menu, the loading screen before a mission, and two
// development aids (game speed keys, one object kept across scenes).

#include <string>

#include "platform/engine/input.h"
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

// The consent panel, shown over the title until the player accepts it.
class PrivacyPolicy : public Component {
 public:
  SCOPELINE_COMPONENT(PrivacyPolicy)

  GameObject* PrivacyPolicyPan = nullptr;
  // The privacy document's address. Configuration, set by content.
  std::string policyUrl;

  // Shows PrivacyPolicyPan unless the stored "accept" is 1; hides it if it is.
  void Start() override;
  // Stores 1 under "accept" and hides PrivacyPolicyPan.
  void btn_Accept();
  // Opens policyUrl in the system browser.
  void btn_Policy();
};

// The hold in "splashScene": asks the main menu to greet with the seven-day rewards, waits 3 s
// of game time and goes on to the main menu.
class SplashScene : public Component {
 public:
  SCOPELINE_COMPONENT(SplashScene)

  // Stores 1 under "DailyBonusMultiplePanel"; loads "MainMenu" 3.0 s later.
  void Start() override;
};

// The loading screen: restores normal speed and loads the gameplay scene.
class LoadingScene : public Component {
 public:
  SCOPELINE_COMPONENT(LoadingScene)

  // Time scale 1, then loads "GamePlay".
  void Start() override;
};

// Development aid: keyboard keys that set the game speed.
class KeyPressPaused : public Component {
 public:
  SCOPELINE_COMPONENT(KeyPressPaused)

  // Key codes (input.h); the digits 7, 8, 9 and 0 of the main row by default.
  int motionSlow0 = keycode::kAlpha7;   // time scale 0
  int motionSlow1 = keycode::kAlpha8;   // 0.05
  int motionMedium = keycode::kAlpha9;  // 0.3
  int motionFast = keycode::kAlpha0;    // 1

  // Sets the time scale for the first of the four keys, in the order above, that went down in
  // this frame; at most one change a frame, none when no key went down.
  void Update() override;
};

// Development aid: keeps the first object that carries it alive for the whole run; every later
// one, whatever object it is, is destroyed as it is created.
class PersistAcrossScenes : public Component {
 public:
  SCOPELINE_COMPONENT(PersistAcrossScenes)

  // Whether an object was kept; false at program start, shared by every carrier.
  static bool created;
  // Forgets the kept object, so the next carrier is kept again (for tests).
  static void Reset() { created = false; }

  // Logs "Dont destroy : " + the object's name; destroys the object at once when `created`,
  // otherwise keeps it across every later scene change and sets `created`.
  void Awake() override;
};

}  // namespace scopeline
