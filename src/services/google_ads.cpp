/*
 * Runs each advert through a cycle of request, load, show and close, with the network's events
 * leading back to the next request. A failed interstitial is requested again directly, while a
 * failed rewarded video sets a time that Update polls. Rewarded videos are shown in two ways:
 * ShowRewardedVideo leaves a point to be paid in HandleUserEarnedReward, and ShowRewardedVideoFor
 * keeps a callback that Finish answers. The earned event only marks the reward for such a caller;
 * the close event delivers it.
 */
#include "services/google_ads.h"

#include <algorithm>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/i18n/localizer.h"
#include "services/achievement_ids.h"
#include "services/google_play_service.h"
#include "services/toast.h"
#include "state/counts.h"
#include "state/keys.h"

namespace scopeline {

GoogleAds* GoogleAds::instance = nullptr;

const TypeInfo& GoogleAds::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("GoogleAds");
    t.Op("ShowInterstitial", &GoogleAds::ShowInterstitial)
        .Op("ShowRewardedVideo", &GoogleAds::ShowRewardedVideo)
        .Op("RequestInterstitial", &GoogleAds::RequestInterstitial)
        .Op("RequestRewardedVideo", &GoogleAds::RequestRewardedVideo)
        .Op("LoadRewardedVideoPoints", &GoogleAds::LoadRewardedVideoPoints)
        .Op("SaveRewardedVideoPoints", &GoogleAds::SaveRewardedVideoPoints)
        .Instance([] { return instance; });
    return t;
  }();
  return type;
}

void GoogleAds::Awake() {
  if (engine().store().HasKey(keys::kRewardedVideoPoints)) {
    LoadRewardedVideoPoints();
  } else {
    RewardedVideoPoint = 0;
  }
  if (instance && instance != this) {
    // The first ads manager of the run stays the only one, with its adverts and counters.
    engine().Destroy(gameObject());
    // Leaving here keeps the duplicate from taking over instance or being kept across scenes.
    return;
  }
  instance = this;
  engine().DontDestroyOnLoad(gameObject());
}

void GoogleAds::OnDestroy() {
  // A duplicate destroyed by Awake also comes through here and must not clear the survivor's
  // pointer.
  if (instance == this) instance = nullptr;
}

void GoogleAds::Start() {
  isRewardedAdsShow = false;
  RequestInterstitial();
  const Scene* scene = engine().activeScene();
  if (scene && scene->name() == "GameTitle") RequestRewardedVideo();
}

void GoogleAds::Update() {
  const Input& input = engine().input();
  const Scene* scene = engine().activeScene();
  // The count is tested before touches()[0] is read, so an empty list is not indexed. Requiring
  // kBegan makes a held finger count once.
  if (scene && scene->name() == "MainMenu" && !isRewardedAdsShow && input.touchCount() > 0 &&
      input.touches()[0].phase == TouchPhase::kBegan) {
    ++touchCount;
    // With a maximum of 3, the third tap asks for the advert and the count restarts at 0, whether
    // or not one was loaded. A maximum of 0 is not met, as the first tap already makes the count
    // 1.
    if (touchCount == maximumAdstouchcount) {
      touchCount = 0;
      ShowInterstitial();
    }
  }
  // Developer reload: fresh adverts and normal speed.
  if (engine().developerAids() && input.GetKeyDown(keycode::kUp)) {
    if (interstitial) interstitial->Destroy();
    engine().SetTimeScale(1.0f);
    RequestInterstitial();
    RequestRewardedVideo();
  }
  StepRewardedRetry();
}

void GoogleAds::StepRewardedRetry() {
  const bool offline = engine().reachability() == NetworkReachability::kNotReachable;
  const bool back = wasOffline_ && !offline;
  // Updated before the early returns below, so a change of network is noticed even when no reload
  // is waiting.
  wasOffline_ = offline;
  if (back) retryWait_ = kFirstRetrySeconds;
  if (retryAt_ < 0.0) return;
  // The network's return overrides the remaining wait; otherwise the set time must have come. The
  // request then clears retryAt_, so this fires once per failure.
  if (!back && engine().unscaledTime() < retryAt_) return;
  RequestRewardedVideo();
}

void GoogleAds::RetryRewardedLater() {
  // The current wait is used before it is doubled, so failures in a row wait 1, 2, 4, 8, 16, 32
  // and then 60 seconds, as 64 is cut to the limit.
  retryAt_ = engine().unscaledTime() + retryWait_;
  retryWait_ = std::min(retryWait_ * 2.0, kLongestRetrySeconds);
}

void GoogleAds::RequestInterstitial() {
  interstitial = engine().Service<AdNetwork>().NewInterstitial(inter);
  InterstitialAd::Events& e = interstitial->events();
  // The handlers are attached before LoadAd, so an event raised during the call still finds them.
  e.loaded = [this] { HandleOnAdLoaded(); };
  e.failedToLoad = [this](const AdError& err) { HandleOnAdFailedToLoad(err); };
  e.opening = [this] { HandleOnAdOpening(); };
  e.closed = [this] { HandleOnAdClosed(); };
  interstitial->LoadAd(AdRequest{});
}

void GoogleAds::RequestRewardedVideo() {
  // A video dropped while it showed (the developer reload) pays its caller nothing.
  Finish(RewardOutcome::kClosedEarly);
  // Negative means no reload is waiting, which keeps StepRewardedRetry from asking again while
  // this load is under way.
  retryAt_ = -1.0;
  rewardedAd = engine().Service<AdNetwork>().NewRewarded(Video);
  RewardedAd::Events& e = rewardedAd->events();
  e.loaded = [this] { HandleRewardedAdLoaded(); };
  e.failedToLoad = [this](const AdError& err) { HandleRewardedAdFailedToLoad(err); };
  e.opening = [this] { HandleRewardedAdOpening(); };
  e.failedToShow = [this](const AdError& err) { HandleRewardedAdFailedToShow(err); };
  e.userEarnedReward = [this](const AdReward& reward) { HandleUserEarnedReward(reward); };
  e.closed = [this] { HandleRewardedAdClosed(); };
  rewardedAd->LoadAd(AdRequest{});
}

void GoogleAds::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void GoogleAds::ShowRewardedVideo(RewardedVideoType type) {
  if (!rewardedAd || !rewardedAd->IsLoaded()) {
    // Read by HandleRewardedAdFailedToLoad, which shows the toast only when this is set and then
    // clears it.
    playerWaiting_ = true;
    // The player's own ask is worth a try at once rather than at the end of a long wait.
    if (retryAt_ >= 0.0) RequestRewardedVideo();
    return;
  }
  playerWaiting_ = false;
  RewardedType = type;
  rewardedAd->Show();
}

void GoogleAds::ShowRewardedVideoFor(RewardedVideoType type,
                                     std::function<void(RewardOutcome)> done) {
  // A filled rewardDone_ means a video is already out for another caller; replacing it would lose
  // that caller's answer.
  if (rewardDone_ || !rewardedAd || !rewardedAd->IsLoaded()) {
    if (done) done(RewardOutcome::kNotAvailable);
    return;
  }
  rewardDone_ = std::move(done);
  // Set up before Show, so that events of this video find a clean flag and the right type.
  rewardEarned_ = false;
  RewardedType = type;
  rewardedAd->Show();
}

void GoogleAds::Finish(RewardOutcome outcome) {
  // Taken out first: the caller may ask for the next video from inside.
  auto done = std::move(rewardDone_);
  // A moved-from std::function may still hold something, so it is emptied explicitly;
  // ShowRewardedVideoFor takes an empty one as free.
  rewardDone_ = nullptr;
  rewardEarned_ = false;
  if (done) done(outcome);
}

void GoogleAds::LoadRewardedVideoPoints() {
  RewardedVideoPoint = engine().store().GetInt(keys::kRewardedVideoPoints);
}

void GoogleAds::SaveRewardedVideoPoints(int32_t rewardedVideoPoints) {
  engine().store().SetInt(keys::kRewardedVideoPoints, rewardedVideoPoints);
  // Reading the value back keeps the copy in memory equal to the store.
  LoadRewardedVideoPoints();
}

int32_t GoogleAds::GetRewardedVideoPoints() const {
  return engine().store().GetInt(keys::kRewardedVideoPoints);
}

void GoogleAds::HandleOnAdLoaded() { engine().Log("HandleAdLoaded event received"); }
void GoogleAds::HandleOnAdFailedToLoad(const AdError&) { RequestInterstitial(); }
void GoogleAds::HandleOnAdOpening() { engine().Log("HandleAdOpening event received"); }
void GoogleAds::HandleOnAdClosed() { RequestInterstitial(); }

// Ends the back-off, so the next failure waits the shortest time again.
void GoogleAds::HandleRewardedAdLoaded() { retryWait_ = kFirstRetrySeconds; }

void GoogleAds::HandleRewardedAdFailedToLoad(const AdError& error) {
  // Without a network every load fails: the reload backs off instead of asking twice a second,
  // and only a player who asked for a video hears of it.
  engine().Log("Rewarded video failed to load: " + error.message + "; next try in " +
               std::to_string(static_cast<int>(retryWait_)) + " s");
  if (playerWaiting_) ToastCheckInternet();
  playerWaiting_ = false;
  // Comes after the log line because it doubles retryWait_; the log thus names the wait this
  // failure really uses.
  RetryRewardedLater();
}

void GoogleAds::HandleRewardedAdOpening() {}

void GoogleAds::HandleRewardedAdFailedToShow(const AdError& error) {
  engine().Log("Rewarded video failed to show: " + error.message);
  // A caller waiting for a reward tells the player itself, once.
  if (rewardDone_) {
    // Must come before the new request, whose own Finish would otherwise report kClosedEarly
    // instead of kNotAvailable.
    Finish(RewardOutcome::kNotAvailable);
  } else {
    ToastCheckInternet();
  }
  RequestRewardedVideo();
}

void GoogleAds::HandleUserEarnedReward(const AdReward&) {
  if (RewardedType != RewardedVideoType::RewardedVideoPoint) {
    // Paid by its caller once the player is back in the game, when the video closes.
    rewardEarned_ = true;
    return;
  }
  // AddToCount stops at the top of the int range, so a full count stays full.
  RewardedVideoPoint = AddToCount(RewardedVideoPoint, 1);
  // The 100th point reports the achievement, and so does each one after it, since the test is not
  // for equality.
  if (RewardedVideoPoint >= 100) {
    ReportAchievement(engine(), AchievementIds::achievement_get_100_rewarded_video_points);
  }
  SaveRewardedVideoPoints(RewardedVideoPoint);
  StartCoroutine(OnGetRewarded("Rewarded Video Point Panel"));
}

void GoogleAds::HandleRewardedAdClosed() {
  // The flag is read into the argument before Finish clears it. Requesting first would tell a
  // player who watched to the end kClosedEarly, because the request finishes any waiting caller
  // that way.
  Finish(rewardEarned_ ? RewardOutcome::kEarned : RewardOutcome::kClosedEarly);
  RequestRewardedVideo();
}

// The name is taken by value because the coroutine goes on after its caller's temporary string is
// gone.
Task GoogleAds::OnGetRewarded(std::string name) {
  co_await Wait(0.02f);
  if (name != "Rewarded Video Point Panel") co_return;
  // The panel shows the new count; it is reached by its operation's name, as a button would.
  if (GameObject* panel = engine().Find(name)) {
    for (const auto& c : panel->components()) {
      const TypeInfo* type = c->typeInfo();
      // A component without type information is passed over, and the search stops at the first one
      // offering the operation.
      if (const Operation* op = type ? type->FindOperation("OnSetRewardedText") : nullptr) {
        op->call(*c, {});
        break;
      }
    }
  }
}

void GoogleAds::ToastCheckInternet() {
  Toast* toast = engine().State<Toasts>().current;
  // With no live toast the message is dropped.
  if (!toast) return;
  toast->ShowToastMessage(engine().Service<Localizer>().Translate("Game.CheckInternet"),
                          Toast::ToastLength::Long);
}

}  // namespace scopeline
