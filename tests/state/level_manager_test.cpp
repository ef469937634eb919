// Mission set-up: the chosen mission's object, the spawn point, the labels and the log line.

#include "state/level_manager.h"

#include <gmock/gmock.h>

#include "state/keys.h"
#include "state_fixture.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using testing::StateTest;

// Checks how a mission is set up from the stored number, the test-mode fields and the player's
// spawn point. The constructor only stores a build function; it reads the fixture's flags when the
// scene is made, so a test sets them and the store before Boot and Start. Afterwards the tests
// look at which mission objects are active, where the player stands, what the labels and the store
// hold, and what was logged.
class LevelManagerTest : public StateTest {
 protected:
  LevelManagerTest() {
    build = [this](Scene& s) {
      GameObject* player = s.CreateObject("Player");
      player->transform.SetPosition({1, 2, 3});
      manager = s.CreateObject("LevelManager")->AddComponent<LevelManager>();
      manager->Player = withPlayer ? player : nullptr;
      manager->respawnPlayer = respawn;
      manager->testLevel = testLevel;
      manager->testLevelNum = testLevelNum;
      // Mission m sits at index m - 1 in both lists. Each spawn has its own place and turn, so a
      // wrong index shows: mission 17 has (170, 5, -1) and 17 degrees about the y axis.
      for (int m = 1; m <= 40; ++m) {
        GameObject* mission = s.CreateObject("Mission" + std::to_string(m));
        // Missions begin inactive, so any that ActiveMissions finds was switched on by the
        // manager.
        mission->SetActive(false);
        manager->Levels.push_back(mission);
        GameObject* spawn = s.CreateObject("Spawn" + std::to_string(m));
        spawn->transform.SetPosition({static_cast<float>(m) * 10.0f, 5.0f, -1.0f});
        spawn->transform.SetRotation(EulerDegrees({0, static_cast<float>(m), 0}));
        manager->playerSpawns.push_back(spawn);
      }
      manager->MissionNo1 = s.CreateObject("MissionNo1")->AddComponent<Text>();
      manager->MissionNo2 = s.CreateObject("MissionNo2")->AddComponent<Text>();
      manager->MissionNo3 = s.CreateObject("MissionNo3")->AddComponent<Text>();
    };
  }
  std::vector<int> ActiveMissions() const {
    std::vector<int> active;
    for (size_t i = 0; i < manager->Levels.size(); ++i) {
      if (manager->Levels[i]->activeSelf()) active.push_back(static_cast<int>(i) + 1);
    }
    return active;
  }
  Vec3 PlayerPosition() const { return engine.Find("Player")->transform.position(); }

  LevelManager* manager = nullptr;
  bool withPlayer = true;
  bool respawn = true;
  bool testLevel = false;
  int testLevelNum = 1;
};

TEST_F(LevelManagerTest, ActivatesTheStoredMissionAndShowsItsNumber) {
  store().SetInt(keys::kLevel, 17);
  Boot();
  Start();
  EXPECT_THAT(ActiveMissions(), ElementsAre(17));
  for (const Text* t : {manager->MissionNo1, manager->MissionNo2, manager->MissionNo3}) {
    EXPECT_EQ(t->text, "17");
  }
  EXPECT_EQ(manager->curLevel, 17);
  EXPECT_EQ(PlayerPosition(), Vec3(170, 5, -1));
  const Quat r = engine.Find("Player")->transform.rotation();
  // Two unit quaternions with a dot product of 1 are the same rotation; the tolerance allows for
  // rounding.
  EXPECT_NEAR(glm::dot(r, engine.Find("Spawn17")->transform.rotation()), 1.0f, 1e-6);
  EXPECT_THAT(log.lines, ElementsAre("level 17"));
}

TEST_F(LevelManagerTest, TestModePlaysAndStoresItsMission) {
  // Differs from the test mission, so the checks show that 5 wins over the stored 30 and also
  // replaces it in the store.
  store().SetInt(keys::kLevel, 30);
  testLevel = true;
  testLevelNum = 5;
  Boot();
  Start();
  EXPECT_THAT(ActiveMissions(), ElementsAre(5));
  EXPECT_EQ(store().GetInt(keys::kLevel), 5);
  EXPECT_THAT(log.lines, ElementsAre("level 5"));
}

TEST_F(LevelManagerTest, ThePlayerStaysPutWithoutRespawnOrPlayer) {
  // First a player with respawning off, then respawning on with no player given. In the second
  // pass the Player object is still in the scene, only the manager's pointer is null, so its
  // position can be read.
  for (const auto& [player, move] : {std::pair{true, false}, std::pair{false, true}}) {
    withPlayer = player;
    respawn = move;
    store().SetInt(keys::kLevel, 4);
    Boot();
    Start();
    EXPECT_EQ(PlayerPosition(), Vec3(1, 2, 3));
    EXPECT_THAT(ActiveMissions(), ElementsAre(4));
  }
}

TEST_F(LevelManagerTest, AMissionNumberOutsideTheMissionsPlaysMissionOne) {
  // 0 and 41 lie just outside the valid 1 to 40; the others lie further out.
  for (int stored : {0, -3, 41, 1000}) {
    store().SetInt(keys::kLevel, stored);
    // Each pass expects exactly its own two lines, so those of the pass before must go.
    log.lines.clear();
    Boot();
    // The number was written straight to the store, so Preferences has to read it again before the
    // manager starts.
    Preferences::Instance->Load();
    Start();
    EXPECT_THAT(ActiveMissions(), ElementsAre(1)) << stored;
    EXPECT_EQ(manager->MissionNo1->text, "1");
    EXPECT_EQ(store().GetInt(keys::kLevel), 1) << "the record now agrees with what is played";
    // Asserted, because the next checks index both lines: first the rejected number, then the
    // mission played.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "level " + std::to_string(stored) +
                                " is not a mission of this game (1-40); playing mission 1");
    EXPECT_EQ(log.lines[1], "level 1");
  }
}

}  // namespace
}  // namespace scopeline
