#pragma once
// The game's one advert controller. It keeps one interstitial and one rewarded video loaded,
// shows them on request, reloads each after it closes or fails, shows an interstitial after a
// number of main-menu taps, and pays one rewarded-video point per video watched to the end.
// It also keeps the points: the stored "RewardedVideoPoints" and its copy in memory.

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/engine/object.h"

namespace scopeline {

// What a rewarded video pays for. Only the points are paid by the ads manager itself; a video
// for anything else is paid by whoever asked for it, told how the video ended.
enum class RewardedVideoType {
  RewardedVideoPoint = 0,
  Grenade = 1,
  SkipLevel = 2,
  Coins = 3,
  Health = 4,
};

// How a rewarded video asked for a reward ended: watched to the end, closed before it, or never
// shown (none loaded, or it failed to show).
enum class RewardOutcome { kEarned, kClosedEarly, kNotAvailable };

class GoogleAds : public Component {
 public:
  SCOPELINE_COMPONENT(GoogleAds)

  static GoogleAds* instance;

  std::string GoogleMobileAdsAppID;
  std::string inter;  // ad unit of the interstitial
  std::string Video;  // ad unit of the rewarded video
  RewardedVideoType RewardedType = RewardedVideoType::RewardedVideoPoint;
  int32_t RewardedVideoPoint = 0;
  bool isRewardedAdsShow = false;
  int32_t touchCount = 0;
  int32_t maximumAdstouchcount = 0;
  std::unique_ptr<InterstitialAd> interstitial;
  std::unique_ptr<RewardedAd> rewardedAd;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void RequestInterstitial();
  void RequestRewardedVideo();
  // Shows the interstitial if one is loaded; otherwise does nothing.
  void ShowInterstitial();
  // Shows the rewarded video for `type` if one is loaded. Otherwise the player asked for one in
  // vain: a reload starts now unless one is under way, and if that load fails the player is told
  // once to check the connection.
  void ShowRewardedVideo(RewardedVideoType type);
  // Shows the rewarded video for `type` and tells `done` how it ended, exactly once, on the game
  // thread: at once with kNotAvailable when none is loaded (or another is showing), and when the
  // video closes with kEarned if it was watched to the end, kClosedEarly if not. The caller pays the
  // reward; `done` must not reach a caller that may be gone by then (guard it with a reference).
  void ShowRewardedVideoFor(RewardedVideoType type, std::function<void(RewardOutcome)> done);

  // The points store.
  void LoadRewardedVideoPoints();
  void SaveRewardedVideoPoints(int32_t rewardedVideoPoints);
  int32_t GetRewardedVideoPoints() const;

  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const AdError& error);
  void HandleOnAdOpening();
  void HandleOnAdClosed();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const AdError& error);
  void HandleUserEarnedReward(const AdReward& reward);
  void HandleRewardedAdClosed();

 // How long the next failed rewarded load waits before trying again: 1 s, doubled on each
  // failure up to a minute, back to 1 s when a video loads or the network returns.
  static constexpr double kFirstRetrySeconds = 1.0;
  static constexpr double kLongestRetrySeconds = 60.0;
  double rewardedRetryWait() const { return retryWait_; }
  bool rewardedRetryPending() const { return retryAt_ >= 0.0; }

 private:
  Task OnGetRewarded(std::string name);
  void ToastCheckInternet();
  // Tells the waiting caller of the video now showing how it ended, once.
  void Finish(RewardOutcome outcome);

  std::function<void(RewardOutcome)> rewardDone_;
  bool rewardEarned_ = false;  // the video now showing for rewardDone_ was watched to the end

  void RetryRewardedLater();
  void StepRewardedRetry();

  // The reload waits on the unscaled clock, so a paused mission or the final shot's slow motion
  // does not hold it up.
  double retryAt_ = -1.0;  // unscaled time of the next reload; negative when none is waiting
  double retryWait_ = kFirstRetrySeconds;
  bool wasOffline_ = false;
  // The player asked for a video that was not there; the next failure tells them, once.
  bool playerWaiting_ = false;
};

}  // namespace scopeline
