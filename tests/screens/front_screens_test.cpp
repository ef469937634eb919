// The front screens as content builds them: the studio splash and its timeline, the title with
// its consent panel, the hold before the main menu, the loading screen, and the development
// aids for the game speed and the object kept across scenes.

#include "screens/game_title.h"
#include "screens/key_press_paused.h"
#include "screens/loading_scene.h"
#include "screens/persist_across_scenes.h"
#include "screens/privacy_policy.h"
#include "screens/splash.h"
#include "screens/splash_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "content/data_files.h"
#include "content/scenes/builders.h"
#include "platform/ads/sandbox_ads.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "state/keys.h"
#include "support/temp_folder.h"

namespace scopeline {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using ::scopeline::testing::TempFolder;

// Drives the front screens through an engine and checks what a player would see, hear or be sent
// to. The fixture registers itself as observer of both the engine and the advert network, so each
// report lands in a list that a test compares in order. Start builds an engine on a given store,
// Load switches scene at once, and Frames advances the game in steps of 1/60 s. Stop must come
// before another Start when both use the same save folder. The lists outlive a restart, so a test
// that restarts clears those it compares from scratch.
class FrontScreensTest : public ::testing::Test, public EngineObserver, public AdObserver {
 protected:
  // The record of which object is kept across scenes is static and outlives an engine. Without the
  // reset, an object kept by an earlier test would make this test's first one give way.
  FrontScreensTest() {
    PersistAcrossScenes::Reset();
    Start(SettingsStore::InMemory());
  }
  ~FrontScreensTest() override {
    // The engine goes while the lists its callbacks write to still exist, and only then is the
    // static record cleared.
    Stop();
    PersistAcrossScenes::Reset();
  }

  // A run of the game on `store`, with the front screens as content builds them and stand-ins
  // for the scenes they lead to.
  void Start(std::unique_ptr<SettingsStore> store, int width = 1920, int height = 1080) {
    EngineConfig config;
    config.store = std::move(store);
    config.screenWidth = width;
    config.screenHeight = height;
    engine = std::make_unique<Engine>(std::move(config));
    engine->AddObserver(this);
    auto network = std::make_unique<SandboxAdNetwork>(*engine);
    // The plain pointer is taken before the move below, which leaves the local owner empty. The
    // tests use it to steer the adverts.
    ads = network.get();
    ads->SetObserver(this);
    engine->Provide<AdNetwork>(std::move(network));
    engine->RegisterScene("StudioSplash", content::BuildStudioSplash);
    engine->RegisterScene("GameTitle", content::BuildGameTitle);
    engine->RegisterScene("splashScene", content::BuildSplashScene);
    engine->RegisterScene("LoadingScene", content::BuildLoadingScene);
    engine->RegisterScene("MainMenu", [](Scene&) {});
    // The builder notes the time scale while the scene is being built, so a speed restored only
    // after the build would show up as a wrong entry.
    engine->RegisterScene(
        "GamePlay", [this](Scene& s) { timeScaleAtMission.push_back(s.engine().timeScale()); });
  }
  // Does nothing when no engine exists, so it can be called twice in a row. After it, the advert
  // pointer is stale until the next Start.
  void Stop() {
    if (engine) engine->RemoveObserver(this);
    engine.reset();
  }

  void OnLog(std::string_view line) override { logs.emplace_back(line); }
  void OnSceneLoaded(std::string_view name) override { scenes.emplace_back(name); }
  void OnSound(std::string_view clip) override { sounds.emplace_back(clip); }
  void OnOpenUrl(std::string_view url) override { urls.emplace_back(url); }
  // Joins the two names with a space, giving entries such as "interstitial shown", which the tests
  // count by exact text.
  void OnAdEvent(AdKind kind, AdEventKind event) override {
    adEvents.push_back(std::string(AdKindName(kind)) + " " + std::string(AdEventName(event)));
  }

  // LoadScene only asks for the change. Applying it here builds the scene without running a frame,
  // so a test can look at its objects before any time has passed.
  void Load(const char* name) {
    engine->LoadScene(name);
    engine->ApplyPendingLoad();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine->Frame();
  }
  std::string SceneName() const { return engine->activeScene()->name(); }
  template <class T>
  T* Find() const {
    return engine->FindObjectOfType<T>();
  }
  // Returns false when no object of that name is found. An object that is found must carry a
  // Button, because the component is used without a check.
  bool Press(const char* button) {
    GameObject* o = engine->Find(button);
    return o && o->GetComponent<Button>()->Press();
  }

  std::unique_ptr<Engine> engine;
  SandboxAdNetwork* ads = nullptr;
  std::vector<std::string> logs;
  std::vector<std::string> scenes;
  std::vector<std::string> sounds;
  std::vector<std::string> urls;
  std::vector<std::string> adEvents;
  std::vector<float> timeScaleAtMission;
};

// ---- the studio splash ----

TEST_F(FrontScreensTest, TheSplashTypesTheAddressWithClicksAndThenLoadsTheTitle) {
  Load("StudioSplash");
  const Splash& splash = *Find<Splash>();
  // These are copies because they are still compared after the splash scene, and the component
  // that owns the originals, has been left.
  const std::string prefix = splash.addressPrefix;
  const std::string word = splash.finalWord;
  const std::string suffix = splash.addressSuffix;
  ASSERT_FALSE(word.empty());
  EXPECT_EQ(splash.FullAddress(), prefix + word + suffix);

  // Every text the address shows on its way, and the frames the splash lasts.
  std::vector<std::string> shown;
  int frames = 0;
  // The cap of 600 frames, ten seconds, turns a splash that never ends into a failed check instead
  // of an endless loop.
  while (SceneName() == "StudioSplash" && frames < 10 * 60) {
    engine->Frame();
    ++frames;
    // The frame just run may have loaded the title. The splash reference belongs to the old scene,
    // so it must not be read past this point.
    if (SceneName() != "StudioSplash") break;
    const std::string& text = splash.SplashText->text;
    // Records a text only when it differs from the last one, since each piece stays up for several
    // frames. The blank text before typing starts is skipped.
    if (!text.empty() && (shown.empty() || shown.back() != text)) shown.push_back(text);
  }

  std::vector<std::string> pieces;
  // Builds one expected text per letter: a word "abc" would give the address around "a", "ab" and
  // "abc".
  for (size_t typed = 1; typed <= word.size(); ++typed)
    pieces.push_back(prefix + word.substr(0, typed) + suffix);
  // The backspace step writes the full address again. That equals the last piece, so it adds no
  // further entry.
  EXPECT_THAT(shown, ElementsAreArray(pieces));
  std::vector<std::string> wantSounds = {"BackGroundSFX"};
  // Every letter but the last makes the plain click, so a five-letter word gives four of them
  // before the single end click.
  wantSounds.insert(wantSounds.end(), word.size() - 1, "KeySound");
  wantSounds.insert(wantSounds.end(), {"KeySoundEnd", "BackSpace", "Title"});
  EXPECT_THAT(sounds, ElementsAreArray(wantSounds));
  EXPECT_THAT(scenes, ElementsAre("StudioSplash", "GameTitle"));
  // About three and a half seconds at 60 frames a second.
  EXPECT_GE(frames, 3 * 60);
  // The count includes the frame that loaded the title, because it is raised before the scene is
  // checked.
  EXPECT_LE(frames, 4 * 60);
}

TEST_F(FrontScreensTest, OnlyTheFinalWordPlaysTheEndClick) {
  Load("StudioSplash");
  Splash& splash = *Find<Splash>();
  const std::string word = splash.finalWord;
  // The upper-case piece tests that case matters, which needs a final word with at least one
  // lower-case letter. Otherwise it would equal the word and expect the wrong sound.
  std::string upper = word;
  for (char& ch : upper)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  struct Case {
    std::string piece;
    const char* sound;
  };
  // The near misses show that the whole piece is compared: one letter short, one letter over,
  // other case and empty all get the plain click.
  const Case cases[] = {
      {word.substr(0, 1), "KeySound"},
      {word.substr(0, word.size() - 1), "KeySound"},
      {word, "KeySoundEnd"},
      {word + word.substr(0, 1), "KeySound"},
      {upper, "KeySound"},
      {"", "KeySound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("piece \"" + c.piece + "\"");
    sounds.clear();
    splash.Games(c.piece);
    EXPECT_EQ(splash.SplashText->text, splash.addressPrefix + c.piece + splash.addressSuffix);
    EXPECT_THAT(sounds, ElementsAre(c.sound));
  }

  // The other steps, each one sound, through the operations the clip's events call.
  const TypeInfo& type = Splash::Type();
  sounds.clear();
  // Puts in a different text first, so the check below proves that the step writes the full
  // address and does not merely leave it there.
  splash.SplashText->text = "www.";
  type.FindOperation("Backspace")->call(splash, {});
  EXPECT_EQ(splash.SplashText->text, splash.FullAddress());
  type.FindOperation("PlayBackGroundMusic")->call(splash, {});
  type.FindOperation("SplashEnd")->call(splash, {});
  // The operation takes the clip's name as a string, while the direct call on the next line takes
  // an AudioClip. Both must end in one sound.
  type.FindOperation("PlayAudioClip")->call(splash, std::string("Thunder"));
  splash.PlayAudioClip(AudioClip{"Wind"});
  EXPECT_THAT(sounds, ElementsAre("BackSpace", "BackGroundSFX", "Title", "Thunder", "Wind"));

  // The operation's argument names the scene to load. It only asks for the load, so the pending
  // change has to be applied before the name is read.
  type.FindOperation("TitleEnd")->call(splash, std::string("MainMenu"));
  engine->ApplyPendingLoad();
  EXPECT_EQ(SceneName(), "MainMenu");
}

TEST_F(FrontScreensTest, TheSplashLaysItselfOutForTheScreensOrientation) {
  struct Case {
    int width;
    int height;
    float backScale;
    float textY;
    float textScale;
  };
  const Case cases[] = {
      {1080, 1920, 0.28f, -38.0f, 0.24f},  // portrait
      {1920, 1080, 0.42f, -83.0f, 0.42f},  // landscape
      {1080, 1080, 0.42f, -83.0f, 0.42f},  // square counts as landscape
      {1079, 1080, 0.28f, -38.0f, 0.24f},  // a pixel narrower than high is portrait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The size must be set before the first frame of the scene, when the layout is chosen.
    engine->SetScreenSize(c.width, c.height);
    Load("StudioSplash");
    Frames(1);  // the clip checks at its start
    const Splash& splash = *Find<Splash>();
    const Transform& back = splash.Back->transform();
    const Transform& text = splash.Text->transform();
    EXPECT_EQ(back.localPosition, Vec3(0.0f, 29.0f, 0.0f));
    EXPECT_EQ(back.localScale, Vec3(c.backScale));
    EXPECT_EQ(text.localPosition, Vec3(0.0f, c.textY, 0.0f));
    EXPECT_EQ(text.localScale, Vec3(c.textScale));
    // The typed address sits inside the text's rectangle and scales with it.
    EXPECT_EQ(splash.SplashText->gameObject().parent(), &splash.Text->gameObject());
  }
}

// ---- the title, its consent panel and the hold ----

TEST_F(FrontScreensTest, ThePrivacyPanelShowsUntilAcceptedAndNeverAgain) {
  TempFolder folder;
  Stop();
  Start(SettingsStore::Open(folder.path(), [](std::string_view) {}));
  Load("GameTitle");
  // The pointer is kept for the later checks, because a search by name passes over the panel once
  // it is hidden.
  GameObject* panel = engine->Find("PrivacyPolicyPan");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());

  // The document opens in the browser and the panel stays until the player accepts.
  std::string error;
  // The expected address comes from the same content file the game ships, so changing the link
  // there does not break this test.
  const auto links = content::LoadJson("links.json", error);
  ASSERT_TRUE(links) << error;
  const std::string link = links->at("privacyPolicy").get<std::string>();
  EXPECT_TRUE(link.starts_with("https://")) << link;
  EXPECT_TRUE(Press("btn_Policy"));
  EXPECT_THAT(urls, ElementsAre(link));
  EXPECT_TRUE(panel->activeSelf());

  EXPECT_TRUE(Press("btn_Accept"));
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine->store().GetInt(keys::kAccept), 1);
  Frames(1);
  // A second title in the same run reads the answer from the open store. The restart below reads
  // it back from the folder, which shows that it was saved.
  Load("GameTitle");
  EXPECT_FALSE(engine->Find("PrivacyPolicyPan"));
  // The old engine has to let go of its store first: the argument of Start opens the folder before
  // Start's own body runs.
  Stop();
  Start(SettingsStore::Open(folder.path(), [](std::string_view) {}));
  Load("GameTitle");
  EXPECT_FALSE(engine->Find("PrivacyPolicyPan"));
}

TEST_F(FrontScreensTest, OnlyAStoredOneCountsAsConsent) {
  struct Case {
    int stored;
    bool shown;
  };
  // The value is stored before the load and no frame is run, so the panel's state must already be
  // settled when the scene is loaded.
  for (const Case c : {Case{0, true}, Case{2, true}, Case{-1, true}, Case{1, false}}) {
    SCOPED_TRACE(c.stored);
    engine->store().SetInt(keys::kAccept, c.stored);
    Load("GameTitle");
    // Goes through the component's own pointer, since the panel still exists when hidden but
    // cannot be found by name.
    EXPECT_EQ(Find<PrivacyPolicy>()->PrivacyPolicyPan->activeSelf(), c.shown);
  }
}

TEST_F(FrontScreensTest, TheTitleAsksForAnInterstitialAndMovesOnAfterItsDelay) {
  for (const bool filled : {true, false}) {
    SCOPED_TRACE(filled ? "advert loaded" : "no advert");
    Stop();
    Start(SettingsStore::InMemory());
    // The list belongs to the fixture and still holds the first pass's events after the restart,
    // which would spoil the count in the second.
    adEvents.clear();
    ads->policy().fill = filled;
    Load("GameTitle");
    Frames(40);  // the adverts' loads end
    EXPECT_TRUE(Press("loadSplashScreen"));
    // The press must lead on to the next scene in both passes, so a missing advert never holds the
    // player on the title.
    EXPECT_EQ(std::count(adEvents.begin(), adEvents.end(), "interstitial shown"), filled ? 1 : 0);
    Frames(1);  // 1/60 s: the 0.02 s delay has not passed
    EXPECT_EQ(SceneName(), "GameTitle");
    // The second frame brings the wait to 2/60 s, about 0.033 s, which is past the delay.
    Frames(1);
    EXPECT_EQ(SceneName(), "splashScene");
  }
}

TEST_F(FrontScreensTest, EveryBootStoresTheGreetingFlagAndTheHoldMovesOnAfterThreeSeconds) {
  for (int boot = 1; boot <= 2; ++boot) {
    SCOPED_TRACE(boot);
    // A mission start clears the flag; the next boot sets it again.
    engine->store().SetInt(keys::kDailyBonusMultiplePanel, 0);
    Load("splashScene");
    EXPECT_EQ(engine->store().GetInt(keys::kDailyBonusMultiplePanel), 1);
    Frames(174);  // 2.9 s
    EXPECT_EQ(SceneName(), "splashScene");
    Frames(9);  // 3.05 s
    EXPECT_EQ(SceneName(), "MainMenu");
  }
  // The hold's wait runs on the game clock: stopped, it holds.
  engine->SetTimeScale(0.0f);
  Load("splashScene");
  // Five seconds of frames is well past the three-second hold, so staying here shows that the wait
  // itself has stopped.
  Frames(5 * 60);
  EXPECT_EQ(SceneName(), "splashScene");
}

TEST_F(FrontScreensTest, AReplayFromPauseOrSlowMotionRunsAtNormalSpeed) {
  for (const float paused : {0.0f, 0.05f, 0.3f}) {
    engine->SetTimeScale(paused);
    Load("LoadingScene");
    // One frame is enough even at time scale 0, so leaving the loading scene does not depend on
    // the game clock.
    Frames(1);
    EXPECT_EQ(SceneName(), "GamePlay");
  }
  // Normal speed is back before the mission builds, not after.
  EXPECT_THAT(timeScaleAtMission, ElementsAre(1.0f, 1.0f, 1.0f));
}

// ---- development aids ----

TEST_F(FrontScreensTest, OnlyTheFirstObjectKeptAcrossScenesInTheRunSurvives) {
  // Both objects ask to be kept within one scene, so the first in creation order wins and the
  // second is removed.
  engine->RegisterScene("First", [](Scene& s) {
    s.CreateObject("Music")->AddComponent<PersistAcrossScenes>();
    s.CreateObject("Jukebox")->AddComponent<PersistAcrossScenes>();
  });
  engine->RegisterScene(
      "Second", [](Scene& s) { s.CreateObject("Radio")->AddComponent<PersistAcrossScenes>(); });
  Load("First");
  GameObject* music = engine->Find("Music");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(engine->IsPersistent(*music));
  EXPECT_TRUE(PersistAcrossScenes::created);
  Frames(1);
  EXPECT_FALSE(engine->Find("Jukebox"));

  Load("Second");
  // Gone at once, though it is another object with another name.
  EXPECT_FALSE(engine->Find("Radio"));
  Frames(1);
  // Comparing pointers proves that it is the very same object, not a new one with the same name.
  EXPECT_EQ(engine->Find("Music"), music);
  // Each candidate logs its line, including the two that do not survive, so the log alone does not
  // tell which was kept.
  EXPECT_THAT(
      logs, ElementsAre("Dont destroy : Music", "Dont destroy : Jukebox", "Dont destroy : Radio"));

  // The title places one, which the next title's copy does not replace.
  logs.clear();
  Load("GameTitle");
  Frames(1);
  EXPECT_THAT(logs, Contains("Dont destroy : PersistAcrossScenes"));
  // Music already holds the place, so the title's object gives way although it logged its line.
  EXPECT_FALSE(engine->Find("PersistAcrossScenes"));
  EXPECT_EQ(engine->Find("Music"), music);
}

TEST_F(FrontScreensTest, TheTitlesKeptObjectLivesOnThroughTheScenesAfterIt) {
  Load("GameTitle");
  GameObject* kept = engine->Find("PersistAcrossScenes");
  // Here nothing was kept before, so the title's own object takes the place. This relies on the
  // reset in the fixture's constructor.
  ASSERT_NE(kept, nullptr);
  Load("splashScene");
  Load("MainMenu");
  Frames(1);
  EXPECT_EQ(engine->Find("PersistAcrossScenes"), kept);
  EXPECT_TRUE(engine->IsPersistent(*kept));
}

TEST_F(FrontScreensTest, TheSpeedKeysAreOffInAPlayersGame) {
  engine->RegisterScene(
      "Keys", [](Scene& s) { s.CreateObject("KeyPressPaused")->AddComponent<KeyPressPaused>(); });
  Load("Keys");
  ASSERT_FALSE(engine->developerAids());
  // The key '0' is left out because it sets normal speed, which could not be told apart from a key
  // that does nothing.
  for (int key : {'7', '8', '9'}) {
    engine->input().KeyDown(key);
    Frames(1);
    EXPECT_EQ(engine->timeScale(), 1.0f) << static_cast<char>(key);
    engine->input().KeyUp(key);
  }
}

TEST_F(FrontScreensTest, TheSpeedKeysSetTheTimeScaleTheFirstKeyInOrderWinning) {
  engine->SetDeveloperAids(true);
  engine->RegisterScene(
      "Keys", [](Scene& s) { s.CreateObject("KeyPressPaused")->AddComponent<KeyPressPaused>(); });
  Load("Keys");
  const KeyPressPaused& aid = *Find<KeyPressPaused>();
  EXPECT_EQ(aid.motionSlow0, '7');
  EXPECT_EQ(aid.motionSlow1, '8');
  EXPECT_EQ(aid.motionMedium, '9');
  EXPECT_EQ(aid.motionFast, '0');

  struct Case {
    std::vector<int> keys;  // pressed in one frame, in this order
    float before;
    float after;
  };
  // Priority follows the fixed order 7, 8, 9, 0 and not the order of pressing: '9' then '8' gives
  // 0.05, and '0' then '9' gives 0.3. Keys without a role, or no keys, leave the scale as it was.
  const Case cases[] = {
      {{'7'}, 1.0f, 0.0f},       {{'8'}, 1.0f, 0.05f},     {{'9'}, 1.0f, 0.3f},
      {{'0'}, 0.0f, 1.0f},       {{'7', '0'}, 1.0f, 0.0f}, {{'0', '7'}, 1.0f, 0.0f},
      {{'9', '8'}, 1.0f, 0.05f}, {{'0', '9'}, 0.0f, 0.3f}, {{'1', 'p'}, 0.3f, 0.3f},
      {{}, 0.3f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    engine->SetTimeScale(c.before);
    for (int k : c.keys)
      engine->input().KeyDown(k);
    Frames(1);
    EXPECT_EQ(engine->timeScale(), c.after);
    // A key held on changes nothing in later frames.
    engine->SetTimeScale(0.5f);
    Frames(1);
    EXPECT_EQ(engine->timeScale(), 0.5f);
    for (int k : c.keys)
      engine->input().KeyUp(k);
    // A frame with the keys up separates the cases, so that a key used again in the next one
    // counts as a new press.
    Frames(1);
  }
}

TEST_F(FrontScreensTest, TheDesignerMayChooseOtherSpeedKeys) {
  engine->SetDeveloperAids(true);
  engine->RegisterScene("Keys", [](Scene& s) {
    auto* aid = s.CreateObject("KeyPressPaused")->AddComponent<KeyPressPaused>();
    // The keys are changed while the scene is built, before the component sees its first frame.
    aid->motionSlow0 = 'p';
    aid->motionFast = keycode::kSpace;
  });
  Load("Keys");
  // '7' has lost its role to 'p', so pressing it must leave the speed at 1.
  engine->input().KeyDown('7');
  Frames(1);
  EXPECT_EQ(engine->timeScale(), 1.0f);
  engine->input().KeyDown('p');
  Frames(1);
  EXPECT_EQ(engine->timeScale(), 0.0f);
  // 'p' is still down and comes earlier in the order, yet space takes effect, because only a key
  // pressed in this frame counts.
  engine->input().KeyDown(keycode::kSpace);
  Frames(1);
  EXPECT_EQ(engine->timeScale(), 1.0f);
}

}  // namespace
}  // namespace scopeline
