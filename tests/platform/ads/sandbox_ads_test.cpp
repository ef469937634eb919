// The sandbox ad network: loads on a worker, events on the game thread, fill policy, test
// advert overlay, rewards only for videos watched to the end.

#include "platform/ads/sandbox_ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;

// Two records are kept side by side. The fixture is the network's observer, so `lines` gets the
// kind and event of the whole network's adverts, while Watch hooks one advert's own handlers and
// fills `events`. A test can compare what the game heard with what the network reported.
class SandboxAdsTest : public ::testing::Test, public AdObserver {
 protected:
  SandboxAdsTest() {
    engine.RegisterScene("A", [](Scene&) {});
    engine.RegisterScene("B", [](Scene&) {});
    engine.LoadScene("A");
    engine.ApplyPendingLoad();
    network = std::make_unique<SandboxAdNetwork>(engine);
    network->SetObserver(this);
  }
  void OnAdEvent(AdKind kind, AdEventKind event) override {
    lines.push_back(std::string(AdKindName(kind)) + " " + std::string(AdEventName(event)));
  }
  // Frames stand in for time at 60 to the second, and the added half rounds to the nearest frame:
  // 0.45 s gives 27 frames, 0.1 s gives 6. Without it a product a hair below 6 would be cut to 5.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) engine.Frame();
  }
  // Records each event as it arrives, with the thread it arrived on.
  void Watch(RewardedAd& ad) {
    // The handlers outlive this call, so they hold `note` by value. It carries just the fixture
    // pointer, so the fixture must outlive the watched advert.
    auto note = [this](std::string what) {
      events.push_back(std::move(what));
      threads.push_back(std::this_thread::get_id());
    };
    ad.events().loaded = [note] { note("loaded"); };
    ad.events().failedToLoad = [note](const AdError& e) { note("failed: " + e.message); };
    ad.events().opening = [note] { note("opening"); };
    ad.events().failedToShow = [note](const AdError&) { note("failed to show"); };
    ad.events().userEarnedReward = [note](const AdReward&) { note("reward"); };
    ad.events().closed = [note] { note("closed"); };
  }

  std::vector<std::string> lines;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  // Declared before the network, which is built on it, so that the network is destroyed first.
  Engine engine;
  std::unique_ptr<SandboxAdNetwork> network;
};

// The two waits bracket the load: still pending after 27 frames, filled by frame 33. The recorded
// thread id shows that the result was handed over to the game thread before the handler ran.
TEST_F(SandboxAdsTest, ALoadFillsAfterItsDelayOnTheGameThread) {
  auto ad = network->NewRewarded("unit");
  Watch(*ad);
  ad->LoadAd({});
  Run(0.45);
  EXPECT_FALSE(ad->IsLoaded());
  Run(0.1);
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_THAT(events, ElementsAre("loaded"));
  EXPECT_THAT(threads, ElementsAre(std::this_thread::get_id()));
  EXPECT_THAT(lines, ElementsAre("rewarded loaded"));
}

TEST_F(SandboxAdsTest, NoFillOrNoNetworkFailsTheLoad) {
  struct Case {
    const char* name;
    bool fill;
    NetworkReachability net;
    const char* error;
  };
  // One condition fails in each case while the other holds, so the error text shows which one
  // stopped the load.
  for (const Case& c : {Case{"no fill", false, NetworkReachability::kViaLocalAreaNetwork, "No fill"},
                        Case{"offline", true, NetworkReachability::kNotReachable, "Network error"}}) {
    events.clear();
    network->policy().fill = c.fill;
    engine.SetReachability(c.net);
    auto ad = network->NewRewarded("unit");
    Watch(*ad);
    ad->LoadAd({});
    Run(0.6);
    EXPECT_FALSE(ad->IsLoaded()) << c.name;
    EXPECT_THAT(events, ElementsAre(std::string("failed: ") + c.error)) << c.name;
  }
}

TEST_F(SandboxAdsTest, AnAdvertDroppedBeforeItsLoadEndsHearsNothing) {
  auto ad = network->NewInterstitial("unit");
  bool called = false;
  ad->events().loaded = [&] { called = true; };
  ad->LoadAd({});
  // No frame has run since LoadAd, so the result has not been delivered yet. When it comes there
  // is no advert to tell, and the observer must stay silent too.
  ad.reset();
  Run(1.0);
  EXPECT_FALSE(called);
  EXPECT_TRUE(lines.empty());
}

TEST_F(SandboxAdsTest, AnInterstitialCoversTheGameThenCloses) {
  auto ad = network->NewInterstitial("unit");
  std::vector<std::string> seen;
  ad->events().opening = [&] { seen.push_back("opening"); };
  ad->events().closed = [&] { seen.push_back("closed"); };
  ad->Show();  // not loaded yet: nothing
  EXPECT_EQ(engine.Find("TestAdvert"), nullptr);
  ad->LoadAd({});
  Run(0.5);
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded()) << "an advert shows once";
  EXPECT_NE(engine.Find("TestAdvert"), nullptr);
  // It says how long until the game comes back, in whole seconds, never 0.
  const Text* countdown = engine.Find("TestAdvertCountdown")->GetComponent<Text>();
  EXPECT_EQ(countdown->text, "Back to the game in 1 s");
  engine.LoadScene("B");  // the overlay stays over a scene change
  // With the next wait this brackets the advert's time: still up after 54 frames, gone after 66.
  // The fraction of a second left is rounded up, which is why the countdown still reads 1.
  Run(0.9);
  EXPECT_NE(engine.Find("TestAdvert"), nullptr);
  EXPECT_EQ(engine.Find("TestAdvertCountdown")->GetComponent<Text>()->text, "Back to the game in 1 s");
  EXPECT_THAT(seen, ElementsAre("opening"));
  Run(0.2);
  EXPECT_EQ(engine.Find("TestAdvert"), nullptr);
  EXPECT_THAT(seen, ElementsAre("opening", "closed"));
  EXPECT_THAT(lines, ElementsAre("interstitial loaded", "interstitial shown", "interstitial closed"));
}

TEST_F(SandboxAdsTest, TheTestAdvertTakesTheFingersMeantForTheGame) {
  GameObject* play = engine.CreateObject("btn_Play");
  play->transform.SetPosition({960, 200, 0});
  play->AddComponent<RectTransform>()->size = {240, 90};
  Button* button = play->AddComponent<Button>();
  auto ad = network->NewInterstitial("unit");
  ad->LoadAd({});
  Run(0.5);
  ad->Show();
  // The touch goes to the button's own position. The same touch presses it at the end, which shows
  // that it was the advert that kept this one away.
  engine.input().TouchDown(0, {960, 200});
  engine.Frame();
  EXPECT_FALSE(button->pressed()) << "the finger landed on the advert";
  engine.input().TouchUp(0, {960, 200});
  Run(1.0);
  EXPECT_EQ(engine.Find("TestAdvert"), nullptr);
  engine.input().TouchDown(0, {960, 200});
  engine.Frame();
  EXPECT_TRUE(button->pressed()) << "once it has gone, the game is there again";
}

TEST_F(SandboxAdsTest, ARewardIsPaidOnlyForAVideoWatchedToTheEnd) {
  // In both rounds 3.1 s is enough for the screen to close, so a video cut short still reports
  // closed. The reward is the one difference, and when it is paid it comes before closed.
  for (const bool full : {true, false}) {
    events.clear();
    network->policy().watchFull = full;
    auto ad = network->NewRewarded("unit");
    Watch(*ad);
    ad->LoadAd({});
    Run(0.5);
    ad->Show();
    Run(3.1);
    if (full) {
      EXPECT_THAT(events, ElementsAre("loaded", "opening", "reward", "closed"));
    } else {
      EXPECT_THAT(events, ElementsAre("loaded", "opening", "closed"));
    }
  }
}

// No frame runs here, so the failure must be reported from inside Show. The interstitial differs:
// shown before it is loaded, it puts up no screen and calls neither handler set in its test.
TEST_F(SandboxAdsTest, ShowingARewardedVideoThatIsNotReadyFailsToShow) {
  auto ad = network->NewRewarded("unit");
  Watch(*ad);
  ad->Show();
  EXPECT_THAT(events, ElementsAre("failed to show"));
}

TEST_F(SandboxAdsTest, ADestroyedInterstitialNeitherLoadsNorShows) {
  auto ad = network->NewInterstitial("unit");
  bool loaded = false;
  ad->events().loaded = [&] { loaded = true; };
  ad->LoadAd({});
  ad->Destroy();
  Run(1.0);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(ad->IsLoaded());
}

// The test advert's screen outlives the advert the game dropped: it still goes after its time,
// and nothing of the advert is heard any more.
TEST_F(SandboxAdsTest, AnAdvertDroppedWhileItShowsHearsNoMore) {
  enum class Gone { kDropped, kDestroyed, kDroppedByItsRewardHandler };
  struct Case {
    const char* name;
    bool rewarded;
    Gone how;
    // What the observer should have heard by the end. No case lists a closed event, although the
    // screen does go away; the reward is listed where it was paid before the advert went.
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"interstitial dropped",
       false,
       Gone::kDropped,
       {"interstitial loaded", "interstitial shown"}},
      {"interstitial destroyed",
       false,
       Gone::kDestroyed,
       {"interstitial loaded", "interstitial shown"}},
      {"rewarded dropped", true, Gone::kDropped, {"rewarded loaded", "rewarded shown"}},
      {"rewarded dropped by its reward handler",
       true,
       Gone::kDroppedByItsRewardHandler,
       {"rewarded loaded", "rewarded shown", "rewarded rewarded"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    // Declared before the adverts, whose handlers refer to it, so it is destroyed after them.
    std::vector<std::string> seen;
    std::unique_ptr<InterstitialAd> interstitial;
    std::unique_ptr<RewardedAd> rewarded;
    if (c.rewarded) {
      rewarded = network->NewRewarded("unit");
      rewarded->events().userEarnedReward = [&](const AdReward&) {
        seen.push_back("reward");
        // This deletes the advert whose handler is running, so the reset stands last: the captures
        // may be gone once it returns.
        if (c.how == Gone::kDroppedByItsRewardHandler) rewarded.reset();
      };
      rewarded->events().closed = [&] { seen.push_back("closed"); };
      rewarded->LoadAd({});
    } else {
      interstitial = network->NewInterstitial("unit");
      interstitial->events().closed = [&] { seen.push_back("closed"); };
      interstitial->LoadAd({});
    }
    Run(0.5);
    if (c.rewarded) {
      rewarded->Show();
      // In the reward handler's case the advert stays for now and goes during the wait below.
      if (c.how == Gone::kDropped) rewarded.reset();
    } else {
      interstitial->Show();
      if (c.how == Gone::kDestroyed) {
        interstitial->Destroy();
      } else {
        interstitial.reset();
      }
    }
    Run(3.1);
    EXPECT_EQ(engine.Find("TestAdvert"), nullptr) << "the screen went after its time";
    EXPECT_EQ(lines, c.heard);
    if (c.how == Gone::kDroppedByItsRewardHandler) {
      EXPECT_THAT(seen, ElementsAre("reward"));
    } else {
      EXPECT_THAT(seen, ::testing::IsEmpty());
    }
  }
}

TEST_F(SandboxAdsTest, TheMediatorHasAVideoWhenTheNetworkWouldFillOne) {
  // The mediator is built once and must follow later changes to the network's policy and to
  // reachability. Fill is turned back on before the network goes, so that the last refusal has a
  // single cause.
  SandboxAdMediator mediator(engine, network->policy());
  EXPECT_TRUE(mediator.IsRewardedVideoAvailable());
  network->policy().fill = false;
  EXPECT_FALSE(mediator.IsRewardedVideoAvailable());
  network->policy().fill = true;
  engine.SetReachability(NetworkReachability::kNotReachable);
  EXPECT_FALSE(mediator.IsRewardedVideoAvailable());
}

}  // namespace
}  // namespace scopeline
