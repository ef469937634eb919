/*
 * Runs the advert, game service and toast code in small hand-made scenes instead of the full game.
 * The constructor provides the services and registers the scenes but loads none, so a test calls
 * Load first, normally with GameTitle for the ads manager. Tap, Run and WatchVideo then drive the
 * engine frame by frame. What the services report comes back through the observer callbacks into
 * vectors, which Count searches.
 */
#pragma once
// An engine with the sandbox services, the translations and the game's toast and ads manager,
// and a record of what the services and the toast were asked.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/content.h"
#include "content/scenes/builders.h"
#include "content/ui_builder.h"
#include "menus/rewarded_video_point_manager.h"
#include "platform/ads/sandbox_ads.h"
#include "platform/engine/engine.h"
#include "platform/games/sandbox_game_services.h"
#include "screens/popup.h"
#include "services/google_ads.h"

namespace scopeline::testing {

class ServicesTest : public ::testing::Test,
                     public AdObserver,
                     public GameServicesObserver,
                     public Popup::Observer,
                     public EngineObserver {
 public:
  ServicesTest() {
    engine.AddObserver(this);
    auto network = std::make_unique<SandboxAdNetwork>(engine);
    // Taken before the move below, after which the engine owns the network.
    ads = network.get();
    ads->SetObserver(this);
    engine.Provide<AdNetwork>(std::move(network));
    auto games = std::make_unique<SandboxGameServices>(engine, std::filesystem::path());
    games->SetObserver(this);
    engine.Provide<GameServicesClient>(std::move(games));
    // The toast observer lives in the engine's state, so it can be set before any scene holds a
    // toast.
    engine.State<Toasts>().observer = this;
    content::ConfigureServices(engine);
    // The title holds the run's toast and ads manager; later scenes bring duplicates.
    auto title = [this](Scene& s) {
      content::AddToast(s);
      // maxTaps is read when the scene is built, so a test that changes it must do so before
      // loading GameTitle.
      content::AddAdsManager(s)->GetComponent<GoogleAds>()->maximumAdstouchcount = maxTaps;
      // Shows which scene was built, as its text is the scene's name.
      s.CreateObject("Marker")->AddComponent<Text>()->text = s.name();
    };
    engine.RegisterScene("GameTitle", title);
    // A minimal stand for the points panel: the manager sits on the panel and its two texts are
    // children.
    engine.RegisterScene("MainMenu", [](Scene& s) {
      GameObject* panel = s.CreateObject("Rewarded Video Point Panel");
      auto* manager = panel->AddComponent<RewardedVideoPointManager>();
      manager->txt_RewardedVideoPoint = s.CreateObject("txt", panel)->AddComponent<Text>();
      manager->TotalRWP = s.CreateObject("TotalRWP", panel)->AddComponent<Text>();
      // The panel is hidden only after its texts are wired, so a test has to activate it to see it
      // shown.
      panel->SetActive(false);
    });
    engine.RegisterScene("Other", [](Scene&) {});
  }
  ~ServicesTest() override {
    // Both observers are detached while the engine is still alive, since members are destroyed
    // after this body.
    engine.State<Toasts>().observer = nullptr;
    engine.RemoveObserver(this);
  }

  void OnAdEvent(AdKind kind, AdEventKind event) override {
    adEvents.push_back(std::string(AdKindName(kind)) + " " + std::string(AdEventName(event)));
  }
  void OnAchievementReported(std::string_view id, double) override {
    achievements.emplace_back(id);
  }
  void OnScoreReported(std::string_view id, int64_t score) override {
    scores.emplace_back(std::string(id), score);
  }
  void OnToast(Popup::ToastLength, const std::string& shown) override { toasts.push_back(shown); }
  void OnLog(std::string_view line) override { logs.emplace_back(line); }

  void Load(const char* name) {
    engine.LoadScene(name);
    engine.ApplyPendingLoad();
  }
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) engine.Frame();
  }
  // A finger down in one frame and up in the next.
  void Tap(int finger = 0) {
    engine.input().TouchDown(finger, {100, 100});
    // The frame between down and up lets the game see the touch begin; without it both events
    // would fall into one frame.
    engine.Frame();
    engine.input().TouchUp(finger, {100, 100});
    engine.Frame();
  }
  int Count(const std::vector<std::string>& list, const std::string& what) const {
    return static_cast<int>(std::count(list.begin(), list.end(), what));
  }
  // Shows a rewarded video for points and lets it play out.
  void WatchVideo() {
    // Needs the GoogleAds instance, which the title scene brings.
    GoogleAds::instance->ShowRewardedVideo(RewardedVideoType::RewardedVideoPoint);
    // At 60 frames a second this is 192 frames for the video, and the next call adds 36 for
    // loading, so repeated calls each find a video ready.
    Run(3.2);
    Run(0.6);  // the next one loads
  }

  int maxTaps = 5;
  SandboxAdNetwork* ads = nullptr;
  std::vector<std::string> adEvents;
  std::vector<std::string> achievements;
  std::vector<std::pair<std::string, int64_t>> scores;  // leaderboard, score
  std::vector<std::string> toasts;
  std::vector<std::string> logs;
  // Last member, so it is destroyed before the vectors that its services' callbacks write to.
  Engine engine;
};

}  // namespace scopeline::testing
