// The game's steps inside the kit that a mission shows only now and then: head-shot banners,
// enemy shots on the player, the statistics panel, and the small motion components.

#include <gmock/gmock.h>

#include <cstdint>
#include <limits>

#include "mission/fade_away.h"
#include "mission/motion.h"
#include "mission/score_script.h"
#include "support/mission_fixture.h"
#include "platform/kit/slow_motion.h"

namespace scopeline {
namespace {

using testing::MissionTest;

class KitHooksTest : public MissionTest {
 public:
  // The head zone of the mission's first ragdoll.
  MissionHitZone* Head() {
    MissionHitZone* head = nullptr;
    engine.ForEachObject([&](GameObject& o) {
      if (o.name == "Head" && o.activeInHierarchy()) head = o.GetComponent<MissionHitZone>();
      return head == nullptr;
    });
    return head;
  }
};

TEST_F(KitHooksTest, AHeadShotShowsTheBannerOnlyWhenTheDrawWins) {
  struct Case {
    float chance;
    bool fromPlayer;
    bool banner;
    bool sound;
  };
  for (const Case c : {Case{1.0f, true, true, true}, Case{0.0f, true, false, true},
                       Case{1.0f, false, false, false}}) {
    Play(1, 1);
    MissionHitZone* head = Head();
    ASSERT_NE(head, nullptr);
    head->slowMotionChance = c.chance;
    head->TakeHit(1.0f, {0, 0, 1}, {}, nullptr, c.fromPlayer);
    EXPECT_EQ(Shown("HeadShot"), c.banner) << c.chance << " " << c.fromPlayer;
    EXPECT_LT(head->receiver->hitPoints, 100.0f) << "the hit reaches the enemy first";
    EXPECT_EQ(engine.timeScale() < 1.0f, c.banner) << "the kit's slow motion follows the banner";
  }
}

// The banner and the reward pop-ups fade and go about 1.5 s of real time after they show, at any
// game speed; a new kill while one still shows gives it its full time again.
TEST_F(KitHooksTest, KillFeedbackFadesOnTheRealClockAndANewKillRestartsIt) {
  for (const float speed : {1.0f, 0.2f, 0.0f}) {
    Play(1, 1);
    ScoreScript& score = *ScoreScript::instance;
    engine.SetTimeScale(speed);
    score.HeadShots();
    score.NewRandomObject();
    GameObject* popup = score.scoreobjects[static_cast<size_t>(score.curentindex)];
    const auto* fade = score.HeadShot->GetComponent<FadeAway>();
    ASSERT_NE(fade, nullptr);
    Run(0.9);
    EXPECT_TRUE(Shown("HeadShot")) << speed;
    EXPECT_TRUE(popup->activeInHierarchy()) << speed;
    EXPECT_FLOAT_EQ(fade->opacity(), 1.0f) << speed;
    // Again while shown: the banner starts over; the pop-up keeps its time.
    score.HeadShots();
    Run(0.4);
    EXPECT_FLOAT_EQ(fade->opacity(), 1.0f) << speed << ": the banner's time starts over";
    Run(0.4);
    EXPECT_FALSE(popup->activeInHierarchy()) << speed << ": the pop-up went in its own time";
    EXPECT_TRUE(Shown("HeadShot")) << speed;
    Run(0.5);
    EXPECT_GT(fade->opacity(), 0.0f) << speed;
    EXPECT_LT(fade->opacity(), 1.0f) << speed << ": fading";
    Run(0.3);
    EXPECT_FALSE(Shown("HeadShot")) << speed;
    // A pause hides the HUD with a banner on it; back after its time, the banner is gone.
    score.HeadShots();
    Run(0.5);
    gm().btn_pause();
    Run(2.0);
    gm().btn_resume();
    engine.Frame();
    EXPECT_FALSE(Shown("HeadShot")) << speed << ": an old banner came back with the HUD";
    // Shown again later, it shows whole.
    score.HeadShots();
    engine.Frame();
    EXPECT_TRUE(Shown("HeadShot"));
    EXPECT_FLOAT_EQ(fade->opacity(), 1.0f);
    engine.SetTimeScale(1.0f);
  }
}

// A head shot's slow motion ends at normal speed, unless another speed was set meanwhile (the
// final shot's, a pause), which it leaves alone.
TEST_F(KitHooksTest, TheKitsSlowMotionLeavesAnotherSpeedAlone) {
  Play(1, 1);
  SlowMotion::Begin(engine, 0.5f);
  EXPECT_EQ(engine.timeScale(), 0.3f);
  Run(0.6);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  SlowMotion::Begin(engine, 0.5f);
  engine.SetTimeScale(0.2f);
  Run(0.6);
  EXPECT_EQ(engine.timeScale(), 0.2f);
}

TEST_F(KitHooksTest, EnemyShotsLowerTheHitPointsOfThePlayerOnly) {
  Play(1, 1);
  GameObject* wall = nullptr;
  engine.ForEachObject([&](GameObject& o) {
    if (o.name == "Cover" && o.activeInHierarchy()) wall = &o;
    return wall == nullptr;
  });
  struct Soldier : MissionSoldier {
    void Hit(const RaycastHit& h) { OnShotHit(h); }
  };
  GameObject* holder = engine.CreateObject("Shooter");
  auto* soldier = holder->AddComponent<Soldier>();
  FpsPlayer* player = FpsPlayer::instance;
  Collider* playerBody = player->gameObject().GetComponent<Collider>();
  struct Case {
    int damage;
    Collider* target;
    float left;
  };
  for (const Case c : {Case{25, playerBody, 75.0f}, Case{0, playerBody, 100.0f},
                       Case{25, wall->GetComponent<Collider>(), 100.0f}}) {
    player->hitPoints = 100.0f;
    soldier->damage = c.damage;
    soldier->Hit(RaycastHit{c.target, {}, {}, 1.0f});
    EXPECT_EQ(player->hitPoints, c.left) << c.damage;
  }
}

TEST_F(KitHooksTest, TheStatisticsPanelCountsAndShows) {
  engine.store().SetInt(keys::kScore, 340);
  engine.RegisterScene("Stats", [](Scene& s) {
    auto* stats = s.CreateObject("Statistics")->AddComponent<Statistics>();
    stats->scores = s.CreateObject("scores")->AddComponent<Text>();
    stats->scores2 = s.CreateObject("scores2")->AddComponent<Text>();
    stats->KilledEnemies1 = s.CreateObject("KilledEnemies1")->AddComponent<Text>();
    stats->HeadShoots = s.CreateObject("HeadShoots")->AddComponent<Text>();
    stats->TotalEnemiess2 = s.CreateObject("TotalEnemiess2")->AddComponent<Text>();
    stats->TotalEnmiies = 9;
  });
  engine.LoadScene("Stats");
  engine.ApplyPendingLoad();
  Statistics* stats = Statistics::instance;
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(FindText("scores"), "340");
  EXPECT_EQ(FindText("scores2"), "340");
  EXPECT_EQ(engine.store().GetInt(keys::kDiamond), 1);
  EXPECT_EQ(stats->dimaonds, 1);
  engine.store().SetInt(keys::kScore, 500);
  stats->killingEnemies();
  stats->killingEnemies();
  stats->Headshots();
  stats->TotalEnemies();
  EXPECT_EQ(FindText("KilledEnemies1"), "2");
  EXPECT_EQ(FindText("scores"), "500");
  EXPECT_EQ(FindText("HeadShoots"), "1");
  EXPECT_EQ(FindText("TotalEnemiess2"), "9");
  EXPECT_EQ(stats->Scores1(), nullptr);
}

// A player at the top of the int range who kills once keeps the largest balance and count,
// never a debt.
TEST_F(KitHooksTest, AKillAtTheTopOfTheRangeKeepsTheCountsThere) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  Play(1);
  ASSERT_NE(ScoreScript::instance, nullptr);
  engine.store().SetInt(keys::kScore, kTop - 50);
  engine.Frame();
  ScoreScript::instance->Coinsadd();  // pays 100 to 199
  EXPECT_EQ(engine.store().GetInt(keys::kScore), kTop);
  EXPECT_EQ(ScoreScript::instance->score, kTop);
  engine.store().SetInt(keys::kNumberOfTheKilledEnemy, kTop);
  CountKilledEnemy(engine);
  EXPECT_EQ(engine.store().GetInt(keys::kNumberOfTheKilledEnemy), kTop);
  engine.Frame();
  EXPECT_EQ(engine.store().GetInt(keys::kScore), kTop) << "the shop's check left it as it was";
}

TEST_F(KitHooksTest, RotatorsFollowGameTimeAndWheelsTurnEveryFrame) {
  engine.RegisterScene("Motion", [](Scene& s) {
    auto* rotator = s.CreateObject("Rotator")->AddComponent<CameraRotator>();
    rotator->speedRotatory = 90.0f;
    auto* wheel = s.CreateObject("Wheel")->AddComponent<WheelMover>();
    wheel->Y = true;
    wheel->turnSpeed = 3.0f;
    s.CreateObject("Still")->AddComponent<WheelMover>();
    s.CreateObject("Point")->AddComponent<Ponit>()->Assigned = true;
  });
  engine.LoadScene("Motion");
  engine.ApplyPendingLoad();
  EXPECT_FALSE(engine.Find("Point")->GetComponent<Ponit>()->Assigned);
  const auto yaw = [&](const char* name) {
    const Vec3 f = engine.Find(name)->transform.forward();
    return glm::degrees(std::atan2(f.x, f.z));
  };
  Run(0.5);  // 30 frames
  EXPECT_NEAR(yaw("Rotator"), 45.0f, 0.01f);
  EXPECT_NEAR(yaw("Wheel"), 90.0f, 0.01f);
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i)
    engine.Frame();
  EXPECT_NEAR(yaw("Rotator"), 45.0f, 0.01f) << "a pause stops the rotator";
  EXPECT_NEAR(yaw("Wheel"), 120.0f, 0.01f) << "but not the wheel";
  EXPECT_NEAR(yaw("Still"), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace scopeline
