// The ads manager: one for the run, adverts kept loaded, taps on the main menu, points for
// videos watched to the end, and what the player is told when adverts cannot be had.

#include "services/google_ads.h"

#include <gmock/gmock.h>

#include <limits>

#include "platform/i18n/localizer.h"
#include "services/achievement_ids.h"
#include "support/services_fixture.h"
#include "state/keys.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using testing::ServicesTest;

class GoogleAdsTest : public ServicesTest {};

TEST_F(GoogleAdsTest, TheTitleLoadsBothAdvertsAndLaterScenesKeepTheFirstManager) {
  engine.store().SetInt(keys::kRewardedVideoPoints, 12);
  Load("GameTitle");
  GoogleAds* first = GoogleAds::instance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->RewardedVideoPoint, 12);
  Run(0.6);
  EXPECT_THAT(adEvents, ElementsAre("interstitial loaded", "rewarded loaded"));
  first->touchCount = 3;
  first->RewardedVideoPoint = 40;

  Load("GameTitle");  // a second title brings a second manager
  Run(0.6);
  EXPECT_EQ(GoogleAds::instance, first);
  EXPECT_EQ(first->touchCount, 3);
  EXPECT_EQ(first->RewardedVideoPoint, 40);
  EXPECT_TRUE(first->interstitial->IsLoaded());
  int managers = 0;
  engine.ForEachObject([&](GameObject& o) {
    managers += o.GetComponent<GoogleAds>() ? 1 : 0;
    return true;
  });
  EXPECT_EQ(managers, 1);
  // The first manager asked again at its own start only; the duplicate asked for nothing.
  EXPECT_EQ(Count(adEvents, "interstitial loaded"), 1);
}

TEST_F(GoogleAdsTest, AnotherFirstSceneAsksOnlyForTheInterstitial) {
  engine.RegisterScene("Elsewhere", [](Scene& s) { content::AddAdsManager(s); });
  Load("Elsewhere");
  Run(0.6);
  EXPECT_THAT(adEvents, ElementsAre("interstitial loaded"));
}

TEST_F(GoogleAdsTest, EveryFifthFingerDownOnTheMainMenuShowsAnInterstitial) {
  Load("GameTitle");
  Run(0.6);
  Load("MainMenu");
  for (int i = 0; i < 4; ++i) Tap();
  EXPECT_EQ(Count(adEvents, "interstitial shown"), 0);
  Tap();
  EXPECT_EQ(Count(adEvents, "interstitial shown"), 1);
  EXPECT_EQ(GoogleAds::instance->touchCount, 0);
  Tap();
  EXPECT_EQ(GoogleAds::instance->touchCount, 1) << "the sixth starts a new count";
}

TEST_F(GoogleAdsTest, TapsThatDoNotCount) {
  struct Case {
    const char* name;
    int maxTaps;
    std::function<void(ServicesTest&)> tap;
    int counted;
  };
  const Case cases[] = {
      {"a count of 0 counts but never triggers", 0, [](ServicesTest& t) { t.Tap(); }, 21},
      {"a second finger while the first is held",
       5,
       [](ServicesTest& t) {
         t.engine.input().TouchDown(0, {1, 1});
         t.engine.Frame();
         for (int i = 0; i < 3; ++i) {
           t.engine.input().TouchDown(1, {2, 2});
           t.engine.Frame();
           t.engine.input().TouchUp(1, {2, 2});
           t.engine.Frame();
         }
         t.engine.input().TouchUp(0, {1, 1});
         t.engine.Frame();
       },
       1},
      {"while the points panel is shown",
       5,
       [](ServicesTest& t) {
         GameObject* panel = nullptr;
         t.engine.ForEachObject([&](GameObject& o) {
           if (o.name == "Rewarded Video Point Panel") panel = &o;
           return panel == nullptr;
         });
         panel->SetActive(true);
         t.Tap();
         t.Tap();
         panel->SetActive(false);
         t.Tap();
       },
       1},
  };
  for (const Case& c : cases) {
    maxTaps = c.maxTaps;
    Load("GameTitle");
    if (GoogleAds::instance) GoogleAds::instance->maximumAdstouchcount = c.maxTaps;
    GoogleAds::instance->touchCount = 0;
    Load("MainMenu");
    for (int i = 0; i < 20 && c.maxTaps == 0; ++i) Tap();
    c.tap(*this);
    EXPECT_EQ(GoogleAds::instance->touchCount, c.counted) << c.name;
  }
  EXPECT_EQ(Count(adEvents, "interstitial shown"), 0);
}

TEST_F(GoogleAdsTest, TapsCountOnlyOnTheMainMenu) {
  Load("GameTitle");
  for (int i = 0; i < 6; ++i) Tap();
  EXPECT_EQ(GoogleAds::instance->touchCount, 0);
}

TEST_F(GoogleAdsTest, TheHundredthPointAndEveryLaterOneReportTheAchievement) {
  engine.store().SetInt(keys::kRewardedVideoPoints, 98);
  Load("GameTitle");
  Run(0.6);
  const std::string id(AchievementIds::achievement_get_100_rewarded_video_points);
  WatchVideo();  // 99
  EXPECT_THAT(achievements, ElementsAre());
  WatchVideo();  // 100
  WatchVideo();  // 101
  EXPECT_THAT(achievements, ElementsAre(id, id));
  EXPECT_EQ(engine.store().GetInt(keys::kRewardedVideoPoints), 101);
  // Spent below a hundred, the reports stop until the points are back at a hundred.
  GoogleAds::instance->SaveRewardedVideoPoints(50);
  WatchVideo();
  EXPECT_EQ(achievements.size(), 2u);
  EXPECT_EQ(GoogleAds::instance->RewardedVideoPoint, 51);
}

TEST_F(GoogleAdsTest, PointsAtTheTopOfTheRangeStayThere) {
  engine.store().SetInt(keys::kRewardedVideoPoints, std::numeric_limits<int32_t>::max());
  Load("GameTitle");
  Run(0.6);
  WatchVideo();
  EXPECT_EQ(engine.store().GetInt(keys::kRewardedVideoPoints),
            std::numeric_limits<int32_t>::max());
  EXPECT_EQ(GoogleAds::instance->RewardedVideoPoint, std::numeric_limits<int32_t>::max());
}

TEST_F(GoogleAdsTest, AVideoClosedEarlyPaysNothingAndTheNextIsRequested) {
  Load("GameTitle");
  Run(0.6);
  ads->policy().watchFull = false;
  WatchVideo();
  EXPECT_EQ(engine.store().HasKey(keys::kRewardedVideoPoints), false);
  EXPECT_EQ(GoogleAds::instance->RewardedVideoPoint, 0);
  EXPECT_TRUE(GoogleAds::instance->rewardedAd->IsLoaded());
  EXPECT_EQ(Count(adEvents, "rewarded loaded"), 2);
}

// Nobody is told of failed loads until the player asks for a video; then the failure that
// follows the ask is told once, in the player's language.
TEST_F(GoogleAdsTest, AFailureAfterThePlayersAskIsToldOnceInTheirLanguage) {
  struct Case {
    const char* language;
    const char* toast;
  };
  const Case cases[] = {
      {"English", "THE AD COULD NOT BE LOADED. PLEASE CHECK YOUR INTERNET CONNECTION."},
      {"Persian", nullptr},  // the corrected Persian text, unchanged by the capitals
  };
  ads->policy().fill = false;
  for (const Case& c : cases) {
    toasts.clear();
    Localizer& localizer = engine.Service<Localizer>();
    localizer.SetCurrentLanguage(c.language);
    const std::string wanted = c.toast ? c.toast : localizer.Translate("Game.CheckInternet");
    EXPECT_NE(wanted, "Game.CheckInternet");
    Load("GameTitle");
    Run(5.0);
    EXPECT_GE(Count(adEvents, "rewarded failed"), 2) << c.language;
    EXPECT_TRUE(toasts.empty()) << c.language << ": told though nobody asked";
    // Asked twice while one load is under way: one failure, one toast.
    GoogleAds::instance->ShowRewardedVideo(RewardedVideoType::RewardedVideoPoint);
    Run(0.1);
    GoogleAds::instance->ShowRewardedVideo(RewardedVideoType::RewardedVideoPoint);
    Run(0.6);
    ASSERT_EQ(toasts.size(), 1u) << c.language;
    EXPECT_EQ(toasts[0], wanted) << c.language;
    // The retries that follow are not told.
    Run(10.0);
    EXPECT_EQ(toasts.size(), 1u) << c.language;
  }
}

// Without a network the reload waits 1 s, then twice as long after each failure, up to a minute;
// every failure is logged. The network coming back loads at once, and the waits start over.
TEST_F(GoogleAdsTest, TheRewardedReloadBacksOffOfflineAndRetriesAsTheNetworkReturns) {
  engine.SetReachability(NetworkReachability::kNotReachable);
  Load("GameTitle");
  GoogleAds& manager = *GoogleAds::instance;
  // The time of each failure; between two of them lie the wait and the half second of a load.
  std::vector<double> failedAt;
  while (failedAt.size() < 9 && engine.unscaledTime() < 400.0) {
    const int before = Count(adEvents, "rewarded failed");
    engine.Frame();
    if (Count(adEvents, "rewarded failed") > before) failedAt.push_back(engine.unscaledTime());
  }
  ASSERT_EQ(failedAt.size(), 9u);
  const double waits[] = {1, 2, 4, 8, 16, 32, 60, 60};
  for (size_t i = 0; i + 1 < failedAt.size(); ++i) {
    EXPECT_NEAR(failedAt[i + 1] - failedAt[i], waits[i] + SandboxAdNetwork::kLoadSeconds, 0.05)
        << "after failure " << i;
  }
  int logged = 0;
  for (const std::string& line : logs)
    logged += line.rfind("Rewarded video failed to load: Network error; next try in ", 0) == 0;
  EXPECT_EQ(logged, Count(adEvents, "rewarded failed"));
  ASSERT_TRUE(manager.rewardedRetryPending());
  // Back online in the middle of a minute's wait: a load at once, and it fills.
  engine.SetReachability(NetworkReachability::kViaLocalAreaNetwork);
  Run(0.7);
  EXPECT_EQ(Count(adEvents, "rewarded loaded"), 1);
  EXPECT_TRUE(manager.rewardedAd->IsLoaded());
  EXPECT_EQ(manager.rewardedRetryWait(), GoogleAds::kFirstRetrySeconds);
}

TEST_F(GoogleAdsTest, ARewardArrivingWhileASceneLoadsIsPaidOnce) {
  Load("GameTitle");
  Run(0.6);
  Load("MainMenu");
  GoogleAds::instance->ShowRewardedVideo(RewardedVideoType::RewardedVideoPoint);
  // The video ends in the very frame whose flush point loads another scene.
  const int videoFrames = static_cast<int>(SandboxAdNetwork::kVideoSeconds * 60.0 + 0.5);
  for (int i = 1; i < videoFrames; ++i) engine.Frame();
  EXPECT_EQ(Count(adEvents, "rewarded rewarded"), 0);
  engine.LoadScene("Other");
  engine.Frame();
  EXPECT_EQ(Count(adEvents, "rewarded rewarded"), 1);
  EXPECT_EQ(engine.activeScene()->name(), "Other");
  Run(2.0);
  EXPECT_EQ(engine.store().GetInt(keys::kRewardedVideoPoints), 1);
  EXPECT_EQ(GoogleAds::instance->RewardedVideoPoint, 1);
}

TEST_F(GoogleAdsTest, ThePointsPanelShowsTheNewCountAfterAVideo) {
  Load("GameTitle");
  Run(0.6);
  Load("MainMenu");
  GameObject* panel = nullptr;
  engine.ForEachObject([&](GameObject& o) {
    if (o.name == "Rewarded Video Point Panel") panel = &o;
    return panel == nullptr;
  });
  panel->SetActive(true);
  EXPECT_TRUE(GoogleAds::instance->isRewardedAdsShow);
  auto* manager = panel->GetComponent<RewardedVideoPointManager>();
  EXPECT_EQ(manager->txt_RewardedVideoPoint->text,
            "Watch a video to earn a point. You have <color=yellow>0</color> points.");
  manager->OnPressRewardedAdsPoints();
  Run(3.1);
  EXPECT_EQ(manager->TotalRWP->text, "1");
  EXPECT_EQ(manager->txt_RewardedVideoPoint->text,
            "Watch a video to earn a point. You have <color=yellow>1</color> points.");
  panel->SetActive(false);
  EXPECT_FALSE(GoogleAds::instance->isRewardedAdsShow);
}

TEST_F(GoogleAdsTest, UpArrowDoesNothingInAPlayersGame) {
  Load("GameTitle");
  Run(0.6);
  engine.SetTimeScale(0.0f);
  engine.input().KeyDown(keycode::kUp);
  engine.Frame();
  EXPECT_EQ(engine.timeScale(), 0.0f);
  EXPECT_TRUE(GoogleAds::instance->interstitial->IsLoaded());
}

TEST_F(GoogleAdsTest, UpArrowReloadsTheAdvertsAtNormalSpeed) {
  engine.SetDeveloperAids(true);
  Load("GameTitle");
  Run(0.6);
  engine.SetTimeScale(0.0f);
  engine.input().KeyDown(keycode::kUp);
  engine.Frame();
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_FALSE(GoogleAds::instance->interstitial->IsLoaded());
  Run(0.6);
  EXPECT_EQ(Count(adEvents, "interstitial loaded"), 2);
  EXPECT_EQ(Count(adEvents, "rewarded loaded"), 2);
}

TEST_F(GoogleAdsTest, AnAdvertNotLoadedIsNotShownAndNothingIsSaid) {
  Load("GameTitle");
  GoogleAds::instance->ShowInterstitial();
  GoogleAds::instance->ShowRewardedVideo(RewardedVideoType::RewardedVideoPoint);
  Run(0.1);
  EXPECT_THAT(adEvents, ElementsAre());
  EXPECT_THAT(toasts, ElementsAre());
}

TEST_F(GoogleAdsTest, AVideoAskedForARewardTellsItsCallerHowItEndedOnce) {
  struct Case {
    bool loaded;
    bool watchFull;
    std::vector<RewardOutcome> told;
  };
  // In this order: the first video of the run is not loaded yet when asked for.
  const Case cases[] = {
      {false, true, {RewardOutcome::kNotAvailable}},
      {true, true, {RewardOutcome::kEarned}},
      {true, false, {RewardOutcome::kClosedEarly}},
  };
  for (const Case& c : cases) {
    Load("GameTitle");
    if (c.loaded) Run(0.6);
    ads->policy().watchFull = c.watchFull;
    const int32_t points = engine.store().GetInt(keys::kRewardedVideoPoints);
    std::vector<RewardOutcome> told;
    GoogleAds::instance->ShowRewardedVideoFor(RewardedVideoType::Grenade,
                                           [&told](RewardOutcome how) { told.push_back(how); });
    // A second ask while the first shows is answered at once: nothing to show.
    std::vector<RewardOutcome> second;
    GoogleAds::instance->ShowRewardedVideoFor(RewardedVideoType::Coins,
                                           [&second](RewardOutcome how) { second.push_back(how); });
    Run(3.2);
    Run(0.6);
    EXPECT_EQ(told, c.told) << c.loaded << c.watchFull;
    EXPECT_THAT(second, ElementsAre(RewardOutcome::kNotAvailable));
    // Only a video for points pays points.
    EXPECT_EQ(engine.store().GetInt(keys::kRewardedVideoPoints), points);
    EXPECT_TRUE(GoogleAds::instance->rewardedAd->IsLoaded());
    Load("MainMenu");
    engine.Frame();
  }
}

}  // namespace
}  // namespace scopeline
