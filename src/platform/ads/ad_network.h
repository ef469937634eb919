#pragma once
// The advertising packages the game uses: the ad network (interstitial and rewarded video
// adverts with load, show and events) and a second, multi-network package that is only asked
// whether a rewarded video is available. Every event reaches the game on the game thread.

#include <functional>
#include <memory>
#include <string>

namespace scopeline {

class Engine;

// A default advert request: no keywords, no targeting.
struct AdRequest {};

struct AdError {
  std::string message;
};

struct AdReward {
  std::string type;
  double amount = 0.0;
};

class InterstitialAd {
 public:
  // Subscribe by setting these; each is called on the game thread.
  struct Events {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
  };
  virtual ~InterstitialAd() = default;
  virtual Events& events() = 0;
  // Later, either `loaded` or `failedToLoad`.
  virtual void LoadAd(const AdRequest& request) = 0;
  // True once `loaded` has come, until the advert is shown.
  virtual bool IsLoaded() const = 0;
  // The advert covers the game: `opening`, then `closed` when the player leaves it.
  virtual void Show() = 0;
  // Releases the advert's resources; no event follows.
  virtual void Destroy() = 0;
};

class RewardedAd {
 public:
  struct Events {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const AdError&)> failedToShow;
    std::function<void(const AdReward&)> userEarnedReward;
    std::function<void()> closed;
  };
  virtual ~RewardedAd() = default;
  virtual Events& events() = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // `opening`, then `userEarnedReward` if the video was watched to the end, then `closed`;
  // `failedToShow` instead when it cannot be shown.
  virtual void Show() = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual std::unique_ptr<InterstitialAd> NewInterstitial(const std::string& adUnitId) = 0;
  virtual std::unique_ptr<RewardedAd> NewRewarded(const std::string& adUnitId) = 0;
  // The sandbox network of the engine.
  static std::unique_ptr<AdNetwork> MakeDefault(Engine& engine);
};

class AdMediator {
 public:
  virtual ~AdMediator() = default;
  virtual bool IsRewardedVideoAvailable() const = 0;
  static std::unique_ptr<AdMediator> MakeDefault(Engine& engine);
};

}  // namespace scopeline
