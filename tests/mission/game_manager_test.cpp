// The mission controller: the won and lost state machine, opening missions, Next, the chapter
// achievements, pause and the advert requests.

#include "mission/game_manager.h"

#include <gmock/gmock.h>

#include "support/mission_fixture.h"
#include "services/achievement_ids.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using testing::MissionTest;

// Puts the mission controller through whole missions: Play starts one with a given mission number
// and newest open mission, the test calls gm() as the game or a button would, and time is then run
// forward by frames or seconds. Results are read from the store, the visible panels, the log and
// the active scene. A new Play begins each table case, so earlier cases should not affect later
// ones.
class GameManagerTest : public MissionTest {};

TEST_F(GameManagerTest, WonOrLostOnceWhicheverComesFirst) {
  enum Event { kWin, kDie };
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<std::string> log;
    bool wonPanel;
    bool lostPanel;
  };
  // The first event decides the panel. A later opposite event still logs its "Fun" line but not
  // the line that marks a result, so a win followed by a death ends without "IS Over : True".
  // Repeating the same event logs nothing more.
  const std::vector<Case> cases = {
      {"win", {kWin}, {"Level Complete Fun", "Level Complete"}, true, false},
      {"death", {kDie}, {"Game Over Fun", "IS Over : True"}, false, true},
      {"win then death",
       {kWin, kDie},
       {"Level Complete Fun", "Level Complete", "Game Over Fun"},
       true,
       false},
      {"death then win",
       {kDie, kWin},
       {"Game Over Fun", "IS Over : True", "Level Complete Fun"},
       false,
       true},
      {"death on every frame",
       {kDie, kDie, kDie},
       {"Game Over Fun", "IS Over : True"},
       false,
       true},
      {"win twice", {kWin, kWin}, {"Level Complete Fun", "Level Complete"}, true, false},
  };
  for (const Case& c : cases) {
    Play(3, 3);
    for (Event e : c.events) {
      if (e == kWin) {
        gm().LevelComplete();
      } else {
        gm().GameOver();
      }
      engine.Frame();
    }
    Run(0.1);
    std::vector<std::string> mine;
    for (const std::string& l : log) {
      // rfind with position 0 tests for a prefix, so unrelated log lines are left out. Nothing
      // here empties the log, so the exact comparison relies on Play starting a fresh one.
      if (l.rfind("Level Complete", 0) == 0 || l.rfind("Game Over", 0) == 0 ||
          l.rfind("IS Over", 0) == 0) {
        mine.push_back(l);
      }
    }
    EXPECT_EQ(mine, c.log) << c.name;
    EXPECT_EQ(Shown("pnLevelComplete"), c.wonPanel) << c.name;
    EXPECT_EQ(Shown("pnGameOver"), c.lostPanel) << c.name;
    // The playing panel must give way to either result, so exactly one of the three panels is
    // visible.
    EXPECT_EQ(Shown("pnGamePlay"), !c.wonPanel && !c.lostPanel) << c.name;
  }
}

TEST_F(GameManagerTest, WinningTheNewestMissionOpensTheNext) {
  struct Case {
    int level;
    int unlock;
    int unlockAfter;
  };
  // Winning 5 with 5 open moves the record to 6; replaying 3 with 7 open leaves 7; 40 is the last
  // mission, so the record stays at 40 and the completion text replaces Next.
  for (const Case c : {Case{5, 5, 6}, Case{3, 7, 7}, Case{40, 40, 40}}) {
    Play(c.level, c.unlock);
    gm().LevelComplete();
    EXPECT_EQ(engine.store().GetInt(keys::kLevelUnlock), c.unlockAfter) << c.level;
    const bool last = c.level == 40;
    EXPECT_EQ(Shown("btn_Next"), !last) << c.level;
    EXPECT_EQ(Shown("GameComp"), last) << c.level;
    EXPECT_EQ(Shown("levelComp"), !last) << c.level;
  }
}

TEST_F(GameManagerTest, NextStoresTheChapterFlagAndTheMissionKey) {
  struct Case {
    int from;
    int level;
    std::vector<std::string> keys;  // the keys Next writes besides the record
  };
  // Next from 8 or 16 writes only a chapter flag, while the other rows also get a key with the new
  // mission's number. From 40 there is nowhere further to go, so the mission stays at 40.
  const std::vector<Case> cases = {
      {8, 9, {"EliteMissionPanel1"}},
      {9, 10, {"EliteMissionPanel1", "level10"}},
      {16, 17, {"EliteMissionPanel2"}},
      {31, 32, {"RoyaleBattlePanel", "level32"}},
      {40, 40, {"CombatFieldPanel", "level40"}},
  };
  for (const Case& c : cases) {
    Play(c.from, 40);
    // Taken after Play, so that keys written by the mission start are not credited to Next.
    const auto before = engine.store().Entries();
    gm().btn_Next();
    std::vector<std::string> written;
    for (const auto& e : engine.store().Entries()) {
      const bool recordKey = e.key == keys::kLevel || e.key == keys::kLevelUnlock ||
                             e.key == keys::kScore || e.key == keys::kRateUs ||
                             e.key == keys::kControl || e.key.rfind("sword", 0) == 0;
      // A key counts as written if it is new or its value changed; one rewritten with the same
      // value goes unnoticed.
      const bool existed = std::any_of(before.begin(), before.end(), [&](const auto& b) {
        return b.key == e.key && b.value == e.value;
      });
      if (!recordKey && !existed) written.push_back(e.key);
    }
    EXPECT_EQ(written, c.keys) << "Next after " << c.from;
    EXPECT_EQ(engine.store().GetInt(keys::kLevel), c.level);
    // The scene change takes effect on the next frame, not inside btn_Next.
    engine.Frame();
    EXPECT_EQ(engine.activeScene()->name(), "MainMenu");
    // The first two cases both write EliteMissionPanel1, and a value left over from one could hide
    // the write of the other.
    engine.store().DeleteAll();
  }
}

TEST_F(GameManagerTest, ChapterAchievementsOnEveryWinOfTheirMission) {
  const std::pair<int, std::string_view> cases[] = {
      {8, AchievementIds::achievement_complete_civil_war},
      {16, AchievementIds::achievement_complete_death_war},
      {24, AchievementIds::achievement_complete_bootcamp},
      {32, AchievementIds::achievement_complete_missions},
      {7, ""},
      {9, ""},
      {40, ""}};
  for (const auto& [mission, id] : cases) {
    // The second round shows that a replay reports again, even though mission 40 is already open.
    // Clearing the list first keeps the earlier report from standing in for it.
    for (int replay = 0; replay < 2; ++replay) {
      achievements.clear();
      Play(mission, 40);
      gm().LevelComplete();
      if (id.empty()) {
        EXPECT_TRUE(achievements.empty()) << mission;
      } else {
        EXPECT_THAT(achievements, ElementsAre(std::string(id))) << mission;
      }
    }
  }
}

TEST_F(GameManagerTest, PauseStopsDelayedTasksAndResumeRestartsThem) {
  Play(2, 2);
  gm().LevelComplete();  // the audio pause is due 2 s later
  gm().btn_pause();
  Run(0.1);
  EXPECT_EQ(engine.timeScale(), 0.0f);
  EXPECT_TRUE(Shown("pnPause"));
  // Five seconds is well past the 2 s wait, so a delay counted in real time would have paused the
  // audio by now.
  Run(5.0);
  EXPECT_FALSE(engine.audioPaused()) << "the wait stands still while paused";
  gm().btn_resume();
  EXPECT_FALSE(Shown("pnPause"));
  // No game time passed during the pause, so the full two seconds are still due after resuming.
  Run(2.0);
  EXPECT_TRUE(engine.audioPaused());
}

TEST_F(GameManagerTest, AMissionStartResetsTheRunAndHandsOverBoughtRifles) {
  // These lines leave the state an earlier run could leave behind: a pending greeting, paused
  // audio and stopped time. Play has to undo all of it.
  engine.store().SetInt(keys::kDailyBonusMultiplePanel, 1);
  engine.store().SetInt(keys::kSks, 1);
  engine.SetAudioPaused(true);
  engine.SetTimeScale(0.0f);
  Play(1, 1);
  EXPECT_EQ(engine.store().GetInt(keys::kDailyBonusMultiplePanel), 0);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_FALSE(engine.audioPaused());
  // The value 1 under kSks is what marks the rifle as owned, so only that weapon is handed over,
  // and it is also the one in hand at the start.
  EXPECT_TRUE(gm().Sks->GetComponent<FpsWeapon>()->haveWeapon);
  EXPECT_FALSE(gm().m24->GetComponent<FpsWeapon>()->haveWeapon);
  EXPECT_EQ(FpsPlayer::instance->CurrentWeapon(), gm().Sks->GetComponent<FpsWeapon>());
}

TEST_F(GameManagerTest, SkippingNeedsANetworkAndAVideo) {
  Play(1, 1);
  Run(0.6);
  gm().LevelSkip();
  EXPECT_EQ(engine.store().GetInt(keys::kSkipLevel), 1);
  // Set back to 0 so that a skip wrongly granted without a network would show in the next check.
  engine.store().SetInt(keys::kSkipLevel, 0);
  engine.SetReachability(NetworkReachability::kNotReachable);
  gm().LevelSkip();
  EXPECT_EQ(engine.store().GetInt(keys::kSkipLevel), 0);
  EXPECT_TRUE(Shown("AdsNotAvailable"));
  gm().AdsNotAvai();
  EXPECT_FALSE(Shown("AdsNotAvailable"));
}

TEST_F(GameManagerTest, MainMenuAndReplay) {
  Play(4, 4);
  gm().btn_pause();
  Run(0.2);
  gm().btn_MainMenu();
  // Checked before any frame runs: time must be restored by the button itself, or the menu would
  // open with the clock still stopped by the pause.
  EXPECT_EQ(engine.timeScale(), 1.0f);
  Run(0.5);
  EXPECT_EQ(engine.activeScene()->name(), "MainMenu");
  Play(4, 4);
  gm().btn_Replay();
  // A replay takes two frames, the first ending in LoadingScene and the second in GamePlay, with
  // the stored mission number unchanged.
  engine.Frame();
  EXPECT_EQ(engine.activeScene()->name(), "LoadingScene");
  engine.Frame();
  EXPECT_EQ(engine.activeScene()->name(), "GamePlay");
  EXPECT_EQ(engine.store().GetInt(keys::kLevel), 4);
}

}  // namespace
}  // namespace scopeline
