// Whole missions: every one of the forty can be won by a player who aims well; kills pay and
// count; the last enemy falls to the slow-motion final shot; the won panel follows.

#include <gmock/gmock.h>

#include <map>
#include <set>

#include "mission/final_shot_camera.h"
#include "mission/score_script.h"
#include "support/mission_fixture.h"
#include "platform/engine/world.h"

namespace scopeline {
namespace {

using testing::MissionTest;

// Missions here are played by the test itself through the fixture's helpers: it looks for an enemy
// in the line of fire, shoots, and steps the engine frame by frame. Nothing runs between frames,
// so a shot, its checks and the next step come in a fixed order. Tests that need one survivor fell
// the others by direct damage and leave the last of the list to a real shot.
class MissionPlayTest : public MissionTest {
 public:
  // Plays mission `m` as a player who fires at whatever enemy is in the open; true once won.
  bool Win(int m, double maxSeconds = 240.0) {
    Play(m, m);
    // The limit counts from the frame reached after loading, because the frame counter may already
    // stand high from earlier missions. At 60 frames a second the default 240 s gives 14400
    // frames.
    const uint64_t limit = engine.frameCount() + static_cast<uint64_t>(maxSeconds * 60.0);
    while (engine.frameCount() < limit) {
      // Losing is looked at before the won panel, so a mission with both signs counts as lost.
      if (gm().isOver) return false;
      if (Shown("pnLevelComplete")) return true;
      bool fired = false;
      // While the final bullet flies nothing more is fired, but frames still pass until the won
      // panel comes or the limit is reached.
      if (!BulletInFlight()) {
        for (GameObject* e : Enemies()) {
          // The first living enemy in list order that is in the open gets the shot, and the search
          // starts over from the top of a fresh list on the next pass.
          if (Dead(*e) || !InLineOfFire(*e)) continue;
          FireAt(*e);
          fired = true;
          break;
        }
      }
      // After a shot one frame passes before looking again; with nobody to shoot at, six do, so an
      // idle wait checks the lines of fire ten times a second instead of sixty.
      for (int i = 0; i < (fired ? 1 : 6); ++i)
        engine.Frame();
    }
    return false;
  }
};

TEST_F(MissionPlayTest, EveryMissionCanBeWon) {
  for (int m = 1; m <= 40; ++m) {
    EXPECT_TRUE(Win(m)) << "mission " << m << (gm().isOver ? ": the player fell" : ": time ran out")
                        << " with " << EnemyLeft::instance->myenemiesleft << " enemies left, "
                        << FpsPlayer::instance->hitPoints << " hit points";
    EXPECT_EQ(EnemyLeft::instance->myenemiesleft, 0) << "mission " << m;
    // The store carries over from mission to mission, so winning 7 must leave 8 unlocked, while
    // winning 40 leaves 40, as there is no mission 41.
    EXPECT_EQ(engine.store().GetInt(keys::kLevelUnlock), m < 40 ? m + 1 : 40) << "mission " << m;
    // A line beginning this way is the complaint that the declared enemy total differs from the
    // enemies placed, so its absence shows that the mission's count is right.
    for (const std::string& l : log)
      EXPECT_EQ(l.find("EnemyLeft on"), std::string::npos) << l;
  }
}

TEST_F(MissionPlayTest, KillsPayCoinsForRagdollsAndCountForBoth) {
  Play(3, 3);
  engine.store().SetInt(keys::kScore, 1000);
  engine.Frame();  // the award adds to the balance as the last frame read it
  int ragdolls = 0;
  int soldiers = 0;
  int32_t coins = 1000;
  for (GameObject* e : Enemies()) {
    // Stopping with one left keeps the final shot, with its slow motion and its own pay, out of
    // these measurements.
    if (EnemyLeft::instance->myenemiesleft == 1) break;  // the last one is the final shot's
    const bool ragdoll = e->GetComponent<DamageReceiver>() != nullptr;
    const int32_t kills = engine.store().GetInt(keys::kNumberOfTheKilledEnemy);
    // A hit of 1000 kills anything, as the final bullet's volume does.
    if (ragdoll) {
      e->GetComponent<DamageReceiver>()->ApplyDamage(1000, {}, {}, nullptr, false, true, nullptr,
                                                     0);
    } else {
      e->GetComponent<SimpleEnemy>()->TakeHit(1000);
    }
    engine.Frame();
    // Pay is the change since the previous enemy, not since the start: a balance going from 1000
    // to 1150 and then to 1270 reads as 150 and then 120.
    const int32_t paid = engine.store().GetInt(keys::kScore) - coins;
    coins = engine.store().GetInt(keys::kScore);
    if (ragdoll) {
      ++ragdolls;
      EXPECT_GE(paid, 100);
      EXPECT_LE(paid, 199);
    } else {
      ++soldiers;
      // A soldier's death leaves the balance alone yet still raises the kill count checked below.
      EXPECT_EQ(paid, 0);
    }
    EXPECT_EQ(engine.store().GetInt(keys::kNumberOfTheKilledEnemy), kills + 1);
    EXPECT_EQ(Count(log, "Number of Killed Enemy : " + std::to_string(kills + 1)), 1);
  }
  EXPECT_GT(ragdolls, 0);
  EXPECT_GT(soldiers, 0);
  // A ragdoll already down takes no more hits: it pays and counts once.
  for (GameObject* e : Enemies()) {
    if (auto* r = e->GetComponent<DamageReceiver>(); r && r->isDead()) {
      const int32_t before = engine.store().GetInt(keys::kScore);
      r->ApplyDamage(1000, {}, {}, nullptr, true, false, nullptr, 0);
      EXPECT_EQ(engine.store().GetInt(keys::kScore), before);
      break;
    }
  }
}

TEST_F(MissionPlayTest, TheLastEnemyFallsToTheSlowMotionFinalShot) {
  Play(1, 1);
  std::vector<GameObject*> enemies = Enemies();
  // Comparing i + 1 with the size leaves out the last enemy without subtracting from an unsigned
  // size, which would wrap round on an empty list.
  for (size_t i = 0; i + 1 < enemies.size(); ++i) {
    enemies[i]->GetComponent<DamageReceiver>()
        ? enemies[i]->GetComponent<DamageReceiver>()->ApplyDamage(1000, {}, {}, nullptr, true,
                                                                  false, nullptr, 0)
        : enemies[i]->GetComponent<SimpleEnemy>()->TakeHit(1000);
  }
  engine.Frame();
  ASSERT_EQ(EnemyLeft::instance->myenemiesleft, 1);
  GameObject* last = enemies.back();
  // Zooming in before the shot matters: without the scope up first, finding it hidden during the
  // flight would prove nothing.
  FpsPlayer::instance->SetZoomInput(true);
  engine.Frame();
  ASSERT_TRUE(Shown("ZoomScope"));
  for (int i = 0; i < 600 && !InLineOfFire(*last); ++i)
    engine.Frame();
  const int32_t before = engine.store().GetInt(keys::kScore);
  FireAt(*last);
  EXPECT_TRUE(BulletInFlight());
  EXPECT_FALSE(Dead(*last)) << "the hit that launches the bullet deals no damage itself";
  EXPECT_NE(Find("FinalBullet"), nullptr);
  engine.Frame();
  EXPECT_EQ(engine.timeScale(), 0.2f);
  EXPECT_FALSE(Shown("ZoomScope")) << "the scope is hidden during the flight";
  int frames = 0;
  // The cap of 20000 frames keeps a bullet that never arrives from hanging the test; the assertion
  // after the loop then fails.
  while (!Dead(*last) && frames++ < 20000)
    engine.Frame();
  ASSERT_TRUE(Dead(*last));
  EXPECT_GE(Count(log, "EnemyDetected"), 1);
  EXPECT_GE(engine.store().GetInt(keys::kScore) - before, 100);
  // The bullet goes 0.2 s after the kill and the game returns to normal speed.
  Run(1.2);
  EXPECT_EQ(Find("FinalBullet"), nullptr);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_FALSE(BulletInFlight());
  // 1.5 s after the count reached 0, the won panel.
  Run(2.0);
  EXPECT_TRUE(Shown("pnLevelComplete"));
  EXPECT_EQ(FindText("finalEnemyShowText"), "0/" + std::to_string(enemies.size()));
}

// The final shot as a person sees it: on every mission the bullet's slow flight to the last
// enemy lasts between two and four seconds of real time, with the view riding behind it, and
// the view comes back to the player when the won panel shows.
TEST_F(MissionPlayTest, OnEveryMissionTheFinalBulletFliesForTwoToFourSeconds) {
  for (int m = 1; m <= 40; ++m) {
    Play(m, m);
    std::vector<GameObject*> enemies = Enemies();
    for (size_t i = 0; i + 1 < enemies.size(); ++i) {
      if (auto* r = enemies[i]->GetComponent<DamageReceiver>()) {
        r->ApplyDamage(1000, {}, {}, nullptr, true, false, nullptr, 0);
      } else {
        enemies[i]->GetComponent<SimpleEnemy>()->TakeHit(1000);
      }
    }
    engine.Frame();
    GameObject* last = enemies.back();
    for (int i = 0; i < 3000 && !InLineOfFire(*last); ++i) {
      // The wait can last 3000 frames, 50 s, under enemy fire, so the hit points are topped up
      // before every frame to keep the mission from being lost.
      FpsPlayer::instance->hitPoints = 100.0f;
      engine.Frame();
    }
    ASSERT_TRUE(InLineOfFire(*last)) << "mission " << m;
    FireAt(*last);
    ASSERT_TRUE(BulletInFlight()) << "mission " << m;
    // Looked up anew for each mission, after its scene has loaded.
    const auto* view = engine.FindObjectOfType<FinalShotCamera>();
    int frames = 0;
    bool followed = true;
    size_t trail = 0;
    while (!Dead(*last) && frames < 60 * 10) {
      engine.Frame();
      ++frames;
      // The frame in which the enemy dies is left out, so this speaks for the flight alone; one
      // frame without following makes it false for good.
      if (!Dead(*last)) followed = followed && view->isFollowing();
      if (GameObject* bullet = engine.Find("FinalBullet")) {
        // The longest trail seen is kept, since the bullet and its trail can be gone by the time
        // it is checked.
        trail = std::max(trail, bullet->GetComponent<Trail>()->points().size());
      }
    }
    EXPECT_GT(trail, 10u) << "mission " << m << ": a trail behind the bullet";
    // Frames are counted, not game time, so the slow motion does not shorten the result: 150
    // frames are 2.5 s to the person watching, though at a time scale of 0.2 the game moves on by
    // 0.5 s.
    const double seconds = frames / 60.0;
    EXPECT_GE(seconds, 2.0) << "mission " << m;
    EXPECT_LE(seconds, 4.0) << "mission " << m;
    EXPECT_TRUE(followed) << "mission " << m << ": the view rides behind the bullet";
    Run(0.5);
    EXPECT_TRUE(view->isFollowing()) << "mission " << m << ": it stays on the fallen enemy";
    Run(3.0);
    ASSERT_TRUE(Shown("pnLevelComplete")) << "mission " << m;
    engine.Frame();
    EXPECT_FALSE(view->isFollowing()) << "mission " << m;
    EXPECT_EQ(view->transform().position(),
              FpsPlayer::instance->cameraObject->transform.position());
  }
}

TEST_F(MissionPlayTest, TheCounterShowsRemainingOverTotalAndNeverGoesBelowZero) {
  Play(2, 2);
  auto* count = EnemyLeft::instance;
  const int total = count->enterTotalEnimes;
  engine.Frame();
  EXPECT_EQ(FindText("finalEnemyShowText"), std::to_string(total) + "/" + std::to_string(total));
  // Written straight into the counter; the next frame has to bring it back to 0, and the win must
  // still follow from there.
  count->myenemiesleft = -1;  // two deaths in one frame with one left
  engine.Frame();
  EXPECT_EQ(count->myenemiesleft, 0);
  EXPECT_EQ(FindText("finalEnemyShowText"), "0/" + std::to_string(total));
  Run(1.6);
  EXPECT_TRUE(Shown("pnLevelComplete"));
}

TEST_F(MissionPlayTest, EnemyFireLowersThePlayersHitPointsAndDeathLosesTheMission) {
  Play(3, 3);
  FpsPlayer::instance->hitPoints = 100.0f;
  Run(60.0);
  EXPECT_LT(FpsPlayer::instance->hitPoints, 100.0f) << "the soldiers shoot back";
  FpsPlayer::instance->hitPoints = 0.5f;
  Run(0.2);
  EXPECT_TRUE(gm().isOver);
  EXPECT_TRUE(Shown("pnGameOver"));
}

// Soldiers play fair: a soldier's first shot at the player flashes and goes wide, so no hit
// comes without a flash seen before it; wounded, it gets behind the wall beside its route.
TEST_F(MissionPlayTest, SoldiersWarnBeforeTheirFirstHitAndTakeCoverWhenWounded) {
  Play(3, 3);
  std::vector<SimpleEnemy*> soldiers;
  for (GameObject* e : Enemies()) {
    if (auto* s = e->GetComponent<SimpleEnemy>()) soldiers.push_back(s);
  }
  ASSERT_FALSE(soldiers.empty());
  std::map<SimpleEnemy*, int> shots;
  std::map<SimpleEnemy*, bool> flashing;
  int hits = 0;
  for (int frame = 0; frame < 60 * 90 && hits < 3; ++frame) {
    // The points are read before the frame and refilled after it, so a drop belongs to this very
    // frame and the player outlives the whole watch.
    const float hp = FpsPlayer::instance->hitPoints;
    engine.Frame();
    std::vector<SimpleEnemy*> firedNow;
    for (SimpleEnemy* s : soldiers) {
      ASSERT_NE(s->muzzleFlash, nullptr);
      const bool on = s->muzzleFlash->activeSelf();
      // A shot is counted when the flash goes from off to on, so one that stays lit for several
      // frames counts once: off, on, on, off, on makes two shots. Soldiers not yet in the maps
      // start at no shots and no flash.
      if (on && !flashing[s]) {
        ++shots[s];
        firedNow.push_back(s);
      }
      flashing[s] = on;
    }
    if (FpsPlayer::instance->hitPoints < hp) {
      ++hits;
      ASSERT_FALSE(firedNow.empty()) << "a hit comes with a shot's flash";
      // Which soldier's shot landed is not known here, so everyone whose flash began in this frame
      // must already be past a first shot.
      for (SimpleEnemy* s : firedNow)
        EXPECT_GE(shots[s], 2) << s->gameObject().name << " hit without a warning shot";
    }
    FpsPlayer::instance->hitPoints = 100.0f;
  }
  EXPECT_GT(hits, 0) << "the soldiers do shoot back";

  SimpleEnemy* wounded = nullptr;
  for (int i = 0; i < 3000 && !wounded; ++i) {
    engine.Frame();
    for (SimpleEnemy* s : soldiers) {
      // Cover points are required because the rest of the test follows the soldier to its wall and
      // back. If several qualify in the same frame, the last in the list is taken.
      if (!s->coverPoints.empty() && InLineOfFire(s->gameObject())) wounded = s;
    }
  }
  ASSERT_NE(wounded, nullptr);
  // Noted before the shot, as the place the soldier has to return to.
  const Vec3 hitAt = wounded->transform().position();
  FireAt(wounded->gameObject());
  ASSERT_FALSE(Dead(wounded->gameObject()));
  EXPECT_TRUE(wounded->isTakingCover());
  bool hidden = false;
  for (int i = 0; i < 60 * 20 && wounded->isTakingCover(); ++i) {
    FpsPlayer::instance->hitPoints = 100.0f;
    engine.Frame();
    // Being out of the line of fire in a single frame is enough, as the soldier may be exposed on
    // its way to the wall and back.
    hidden = hidden || !InLineOfFire(wounded->gameObject());
  }
  EXPECT_TRUE(hidden) << "behind its wall the player cannot hit it";
  EXPECT_FALSE(wounded->isTakingCover());
  Run(6.0);
  EXPECT_LT(glm::length(wounded->transform().position() - hitAt), 3.0f)
      << "it comes back out to where it was hit";
}

TEST_F(MissionPlayTest, TheHealthItemRestoresFullHealthForOneStoredItem) {
  Play(1, 1);
  engine.store().SetInt(keys::kGiveHealth, 2);
  auto* player = static_cast<MissionPlayer*>(FpsPlayer::instance);
  player->UseHealth();
  EXPECT_EQ(engine.store().GetInt(keys::kGiveHealth), 2) << "at full health nothing happens";
  player->hitPoints = 30.0f;
  player->UseHealth();
  EXPECT_EQ(player->hitPoints, 100.0f);
  EXPECT_EQ(engine.store().GetInt(keys::kGiveHealth), 1);
  // The label is compared after a frame has passed, while the store is read straight after the
  // call.
  engine.Frame();
  EXPECT_EQ(FindText("healthLabel"), "1");
}

TEST_F(MissionPlayTest, TheScopeFollowsTheZoomAndCrawlingEndsIt) {
  Play(1, 1);
  FpsPlayer* player = FpsPlayer::instance;
  EXPECT_FALSE(Shown("ZoomScope"));
  player->SetZoomInput(true);
  engine.Frame();
  EXPECT_TRUE(Shown("ZoomScope"));
  player->SetZoomInput(false);
  engine.Frame();
  EXPECT_FALSE(Shown("ZoomScope"));
  player->SetZoomInput(true);
  player->SetProne(true);
  engine.Frame();
  EXPECT_TRUE(Shown("ZoomScope")) << "lying still, the zoom stays";
  // The zoom input is still held here, so it is the crawling that ends the zoom, and not just the
  // scope's picture.
  player->SetMoving(true);
  engine.Frame();
  EXPECT_FALSE(Shown("ZoomScope"));
  EXPECT_FALSE(player->isZoomed());
}

// A mission put together wrongly by a designer: it says what is wrong and goes on.
TEST_F(MissionPlayTest, ABrokenMissionSaysWhatIsWrong) {
  engine.RegisterScene("Broken", [](Scene& s) {
    s.CreateObject("ScoreScript")->AddComponent<ScoreScript>();  // no reward pop-ups
    GameObject* mission = s.CreateObject("Mission");
    // The declared total of 3 against two enemies placed is the first mistake; the score object
    // without pop-ups is the second.
    mission->AddComponent<EnemyLeft>()->enterTotalEnimes = 3;
    for (int i = 0; i < 2; ++i)
      s.CreateObject("Enemy", mission)->AddComponent<MissionRagdoll>();
  });
  engine.LoadScene("Broken");
  // Loading is in two steps: the request waits until it is applied, so the new scene's objects can
  // be looked up only after this.
  engine.ApplyPendingLoad();
  EXPECT_EQ(Count(log, "EnemyLeft on Mission: the enemy total is 3 but 2 enemies are placed"), 1);
  engine.store().SetInt(keys::kScore, 0);
  // Both enemies bear this name and are built alike, so it does not matter which one is found.
  engine.Find("Enemy")->GetComponent<DamageReceiver>()->ApplyDamage(500, {}, {}, nullptr, true,
                                                                    false, nullptr, 0);
  EXPECT_EQ(Count(log, "ScoreScript: no reward pop-ups (scoreobjects is empty)"), 1);
  EXPECT_GE(engine.store().GetInt(keys::kScore), 100) << "the kill still pays";
}

}  // namespace
}  // namespace scopeline
