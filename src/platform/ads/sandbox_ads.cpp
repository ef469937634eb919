#include "platform/ads/sandbox_ads.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui.h"
#include "platform/i18n/localizer.h"

namespace scopeline {
namespace {

// An advert handle's state. The work it hands to later frames (the network's answer, the end
// of its advert's screen) is posted under its `posts`, so work arriving after the game dropped
// or destroyed the advert is dropped with it.
struct AdState {
  AdState(Engine& e, AdKind k, std::string adUnit, AdPolicy& p, AdObserver* const& o)
      : engine(e), kind(k), unit(std::move(adUnit)), policy(p), observer(o), posts(e) {}

  Engine& engine;
  AdKind kind;
  std::string unit;
  AdPolicy& policy;
  AdObserver* const& observer;  // the network's, as it is when something happens
  bool loaded = false;
  bool destroyed = false;
  InterstitialAd::Events interstitial;
  RewardedAd::Events rewarded;
  PostOwner posts;

  void Report(AdEventKind event) const {
    if (observer) observer->OnAdEvent(kind, event);
  }
};

// Calls an event handler with a copy of it: the handler may drop the advert it belongs to.
template <class F, class... A>
void Fire(const F& handler, const A&... args) {
  F copy = handler;
  if (copy) copy(args...);
}

// The test advert's words in the player's language, from the game's term tables ("Ads....");
// the English ones where there is no term.
std::string AdvertWords(Engine& engine, const std::string& term, std::string_view english,
                        std::initializer_list<std::string_view> values = {}) {
  Localizer* localizer = engine.FindService<Localizer>();
  const std::string text =
      localizer && localizer->Knows(term) ? localizer->Translate(term) : std::string(english);
  return FillPlaceholders(text, values);
}

// The test advert covering the game while an advert shows; it leaves after its time.
class TestAdvertOverlay : public Component {
 public:
  double remaining = 0.0;
  std::function<void()> finish;
  Text* countdown = nullptr;  // how long until the game comes back, in whole seconds

  void Update() override {
    remaining -= engine().unscaledDeltaTime();
    ShowCountdown();
    if (remaining > 1e-6) return;
    auto done = std::move(finish);
    finish = nullptr;
    engine().Destroy(gameObject());
    if (done) done();
  }

  void ShowCountdown() {
    if (!countdown) return;
    const int seconds = std::max(1, static_cast<int>(std::ceil(remaining - 1e-6)));
    if (seconds == shown_) return;
    shown_ = seconds;
    countdown->text = AdvertWords(engine(), "Ads.BackIn", "Back to the game in {0} s",
                                  {std::to_string(seconds)});
  }

 private:
  int shown_ = 0;
};

void ShowOverlay(Engine& engine, double seconds, std::function<void()> finish) {
  GameObject* overlay = engine.CreateObject("TestAdvert");
  engine.DontDestroyOnLoad(*overlay);
  // The whole reference canvas, drawn: like a real advert's screen it takes every finger, so
  // nothing of the game under it can be pressed while it shows.
  const Vec2 size{static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight)};
  overlay->transform.SetPosition(Vec3(size / 2.0f, 0.0f));
  overlay->AddComponent<RectTransform>()->size = size;
  overlay->AddComponent<Image>()->color = Color::Hex(0x0B0F13);
  // And the back key: an advert's screen is closed by its own time, not by the game beneath.
  overlay->AddComponent<BackTarget>()->holdsBackKey = true;
  GameObject* label = engine.CreateObject("TestAdvertText", overlay);
  label->transform.SetPosition(Vec3(size / 2.0f, 0.0f));
  label->AddComponent<RectTransform>()->size = {1200, 120};
  Text* text = label->AddComponent<Text>();
  text->text = AdvertWords(engine, "Ads.TestAdvert", "Test advert");
  text->fontSize = 64;
  text->bold = true;
  GameObject* waiting = engine.CreateObject("TestAdvertCountdown", overlay);
  waiting->transform.SetPosition(Vec3(size.x / 2.0f, size.y / 2.0f - 110.0f, 0.0f));
  waiting->AddComponent<RectTransform>()->size = {1200, 60};
  Text* countdown = waiting->AddComponent<Text>();
  countdown->fontSize = 32;
  countdown->color = Color::Hex(0x9AA7B4);
  auto* o = overlay->AddComponent<TestAdvertOverlay>();
  o->remaining = seconds;
  o->countdown = countdown;
  o->ShowCountdown();
  o->finish = std::move(finish);
}

void Load(AdState& state) {
  if (state.destroyed) return;
  Engine& engine = state.engine;
  const bool online = engine.reachability() != NetworkReachability::kNotReachable;
  AdPolicy* policy = &state.policy;
  AdState* s = &state;
  engine.Async(state.posts, SandboxAdNetwork::kLoadSeconds,
               [s, policy, online]() -> std::function<void()> {
                 // The network's answer: an advert when it fills and the device can reach it.
                 const bool filled = online && policy->fill.load();
                 return [s, filled, online] {
                   if (filled) {
                     s->loaded = true;
                     s->Report(AdEventKind::kLoaded);
                     if (s->kind == AdKind::kInterstitial) {
                       Fire(s->interstitial.loaded);
                     } else {
                       Fire(s->rewarded.loaded);
                     }
                     return;
                   }
                   s->Report(AdEventKind::kFailed);
                   const AdError error{online ? "No fill" : "Network error"};
                   if (s->kind == AdKind::kInterstitial) {
                     Fire(s->interstitial.failedToLoad, error);
                   } else {
                     Fire(s->rewarded.failedToLoad, error);
                   }
                 };
               });
}

class SandboxInterstitial : public InterstitialAd {
 public:
  explicit SandboxInterstitial(std::unique_ptr<AdState> state) : state_(std::move(state)) {}
  Events& events() override { return state_->interstitial; }
  void LoadAd(const AdRequest&) override { Load(*state_); }
  bool IsLoaded() const override { return state_->loaded && !state_->destroyed; }
  void Destroy() override {
    state_->destroyed = true;
    state_->loaded = false;
    state_->posts.Cancel();
  }
  void Show() override {
    if (!IsLoaded()) return;
    state_->loaded = false;
    AdState* s = state_.get();
    state_->Report(AdEventKind::kShown);
    Fire(state_->interstitial.opening);
    ShowOverlay(s->engine, SandboxAdNetwork::kInterstitialSeconds, s->engine.Guarded(s->posts, [s] {
      s->Report(AdEventKind::kClosed);
      Fire(s->interstitial.closed);
    }));
  }

 private:
  std::unique_ptr<AdState> state_;
};

class SandboxRewarded : public RewardedAd {
 public:
  explicit SandboxRewarded(std::unique_ptr<AdState> state) : state_(std::move(state)) {}
  Events& events() override { return state_->rewarded; }
  void LoadAd(const AdRequest&) override { Load(*state_); }
  bool IsLoaded() const override { return state_->loaded && !state_->destroyed; }
  void Show() override {
    if (!IsLoaded()) {
      Fire(state_->rewarded.failedToShow, AdError{"The advert is not ready"});
      return;
    }
    state_->loaded = false;
    const bool full = state_->policy.watchFull.load();
    AdState* s = state_.get();
    state_->Report(AdEventKind::kShown);
    Fire(state_->rewarded.opening);
    const double seconds = full ? SandboxAdNetwork::kVideoSeconds : SandboxAdNetwork::kSkipSeconds;
    // Guarded apart: the reward handler may have dropped this advert.
    std::function<void()> close = s->engine.Guarded(s->posts, [s] {
      s->Report(AdEventKind::kClosed);
      Fire(s->rewarded.closed);
    });
    ShowOverlay(s->engine, seconds,
                s->engine.Guarded(s->posts, [s, full, close = std::move(close)] {
                  if (full) {
                    s->Report(AdEventKind::kRewarded);
                    Fire(s->rewarded.userEarnedReward, AdReward{"Reward", 1.0});
                  }
                  close();
                }));
  }

 private:
  std::unique_ptr<AdState> state_;
};

}  // namespace

SandboxAdNetwork::SandboxAdNetwork(Engine& engine) : engine_(engine) {
  if (engine.reachability() == NetworkReachability::kNotReachable) policy_.fill = false;
}

std::unique_ptr<InterstitialAd> SandboxAdNetwork::NewInterstitial(const std::string& adUnitId) {
  return std::make_unique<SandboxInterstitial>(
      std::make_unique<AdState>(engine_, AdKind::kInterstitial, adUnitId, policy_, observer_));
}

std::unique_ptr<RewardedAd> SandboxAdNetwork::NewRewarded(const std::string& adUnitId) {
  return std::make_unique<SandboxRewarded>(
      std::make_unique<AdState>(engine_, AdKind::kRewarded, adUnitId, policy_, observer_));
}

bool SandboxAdMediator::IsRewardedVideoAvailable() const {
  return engine_.reachability() != NetworkReachability::kNotReachable && policy_.fill.load();
}

std::unique_ptr<AdNetwork> AdNetwork::MakeDefault(Engine& engine) {
  return std::make_unique<SandboxAdNetwork>(engine);
}

std::unique_ptr<AdMediator> AdMediator::MakeDefault(Engine& engine) {
  if (auto* sandbox = dynamic_cast<SandboxAdNetwork*>(&engine.Service<AdNetwork>())) {
    return std::make_unique<SandboxAdMediator>(engine, sandbox->policy());
  }
  static const AdPolicy& noNetwork = *[] {
    static AdPolicy p;
    p.fill = false;
    return &p;
  }();
  return std::make_unique<SandboxAdMediator>(engine, noNetwork);
}

std::string_view AdKindName(AdKind kind) {
  return kind == AdKind::kInterstitial ? "interstitial" : "rewarded";
}

std::string_view AdEventName(AdEventKind event) {
  switch (event) {
    case AdEventKind::kLoaded:
      return "loaded";
    case AdEventKind::kFailed:
      return "failed";
    case AdEventKind::kShown:
      return "shown";
    case AdEventKind::kClosed:
      return "closed";
    case AdEventKind::kRewarded:
      return "rewarded";
  }
  return "";
}

}  // namespace scopeline
