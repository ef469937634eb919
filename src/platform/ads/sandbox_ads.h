#pragma once
// The sandbox advertising packages: adverts load after a short delay on a worker thread and fill
// or fail on a policy; a shown advert covers the game with a test-advert overlay for a few
// seconds; a rewarded video pays only when watched to the end.

#include <atomic>
#include <string_view>

#include "platform/ads/ad_network.h"

namespace scopeline {

enum class AdKind { kInterstitial, kRewarded };
enum class AdEventKind { kLoaded, kFailed, kShown, kClosed, kRewarded };

// What the sandbox network reports as it goes, for the console.
class AdObserver {
 public:
  virtual ~AdObserver() = default;
  virtual void OnAdEvent(AdKind kind, AdEventKind event) = 0;
};

// How the sandbox behaves; the console's `ad fill` and `ad watch` change it.
struct AdPolicy {
  std::atomic<bool> fill{true};       // loads fill (when the device has a network)
  std::atomic<bool> watchFull{true};  // a rewarded video shown is watched to the end
};

class SandboxAdNetwork : public AdNetwork {
 public:
  // Seconds of unscaled time a load takes, and an advert stays on screen.
  static constexpr double kLoadSeconds = 0.5;
  static constexpr double kInterstitialSeconds = 1.0;
  static constexpr double kVideoSeconds = 3.0;
  static constexpr double kSkipSeconds = 1.0;

  explicit SandboxAdNetwork(Engine& engine);
  std::unique_ptr<InterstitialAd> NewInterstitial(const std::string& adUnitId) override;
  std::unique_ptr<RewardedAd> NewRewarded(const std::string& adUnitId) override;

  AdPolicy& policy() { return policy_; }
  void SetObserver(AdObserver* observer) { observer_ = observer; }

 private:
  Engine& engine_;
  AdPolicy policy_;
  AdObserver* observer_ = nullptr;
};

// Has a rewarded video whenever the sandbox network would fill one.
class SandboxAdMediator : public AdMediator {
 public:
  SandboxAdMediator(Engine& engine, const AdPolicy& policy) : engine_(engine), policy_(policy) {}
  bool IsRewardedVideoAvailable() const override;

 private:
  Engine& engine_;
  const AdPolicy& policy_;
};

std::string_view AdKindName(AdKind kind);
std::string_view AdEventName(AdEventKind event);

}  // namespace scopeline
