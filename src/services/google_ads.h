#pragma once
// The game's one advert controller. It keeps one interstitial and one rewarded video loaded,
// shows them on request, reloads each after it closes or fails, shows an interstitial after a
// number of main-menu taps, and pays one rewarded-video point per video watched to the end.
// It also keeps the points: the stored "RewardedVideoPoints" and its copy in memory.

#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/engine/object.h"

namespace scopeline {

enum class RewardedVideoType { RewardedVideoPoint = 0 };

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
