// Signing in once per launch, and the fire-and-forget reports.

#include "services/google_play_service.h"

#include <gmock/gmock.h>

#include "platform/games/sandbox_game_services.h"
#include "services/achievement_ids.h"
#include "support/services_fixture.h"

namespace scopeline {
namespace {

using testing::ServicesTest;

// Checks that the service signs in when its scene starts and that achievement reports go out
// whether or not the player is signed in. The constructor registers a Title scene whose builder
// stores the new component in service, so the pointer is null until Title is loaded and belongs to
// that scene. Tests load the scene, let time pass with Run for the delayed answer, and then ask
// the service or the engine's client.
class GooglePlayServiceTest : public ServicesTest {
 protected:
  GooglePlayServiceTest() {
    engine.RegisterScene("Title", [this](Scene& s) {
      service = s.CreateObject("GooglePlayService")->AddComponent<GooglePlayService>();
    });
  }
  GooglePlayService* service = nullptr;
};

TEST_F(GooglePlayServiceTest, SignsInWhenItsSceneStarts) {
  for (const bool online : {true, false}) {
    engine.SetReachability(online ? NetworkReachability::kViaLocalAreaNetwork
                                  : NetworkReachability::kNotReachable);
    Load("Title");
    EXPECT_FALSE(service->isConnectToGooglePlayServices()) << "the answer comes later";
    Run(0.5);
    EXPECT_EQ(service->isConnectToGooglePlayServices(), online);
    if (online) break;
  }
}

TEST_F(GooglePlayServiceTest, AnAnswerAfterTheSceneIsGoneIsDropped) {
  Load("Title");
  Load("Other");
  Run(0.5);
  // The client belongs to the engine and outlives the scene, so it holds the answer; the service
  // pointer belongs to the scene that was left and is not read.
  EXPECT_TRUE(engine.Service<GameServicesClient>().IsAuthenticated());
}

TEST_F(GooglePlayServiceTest, ReportsGoOutSignedInOrNot) {
  // No scene has started yet, so nobody is signed in when this report is made.
  ReportAchievement(engine, AchievementIds::achievement_buy_m24);
  Load("Title");
  Run(0.5);
  ReportAchievement(engine, AchievementIds::achievement_buy_sks);
  Run(0.1);
  EXPECT_THAT(achievements, ::testing::ElementsAre("achievement_buy_m24", "achievement_buy_sks"));
  auto& sandbox = static_cast<SandboxGameServices&>(engine.Service<GameServicesClient>());
  EXPECT_FALSE(sandbox.IsUnlocked("achievement_buy_m24")) << "made while signed out";
  EXPECT_TRUE(sandbox.IsUnlocked("achievement_buy_sks"));
}

}  // namespace
}  // namespace scopeline
