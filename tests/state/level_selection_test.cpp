// The level-selection screen: which missions open, and starting the chosen one.

#include "state/level_selection.h"

#include <gmock/gmock.h>

#include <set>

#include "platform/engine/media.h"
#include "state/keys.h"
#include "state_fixture.h"

namespace scopeline {
namespace {

using testing::StateTest;

// Checks which mission buttons open for a given record and what the screen's buttons do. The build
// function makes forty buttons, each with a lock child, and reads multipleLocks and pictures as
// the scene is made, so tests set these and the store before Boot and Start. OpenMissions then
// turns the buttons back into a set of mission numbers to compare with Range. The later tests call
// the button handlers directly and step frames to see a scene change arrive.
class LevelSelectionTest : public StateTest {
 protected:
  LevelSelectionTest() {
    build = [this](Scene& s) {
      selection = s.CreateObject("LevelSelection")->AddComponent<LevelSelection>();
      selection->lockSprite = "lock";
      selection->multipleLocks = multipleLocks;
      selection->multipleLockSprite = pictures;
      for (int m = 1; m <= 40; ++m) {
        GameObject* b = s.CreateObject("Level" + std::to_string(m));
        s.CreateObject("lock", b)->AddComponent<Image>();
        selection->levels.push_back(b->AddComponent<Button>());
      }
      selection->startmission = s.CreateObject("startmission");
      selection->startmission->AddComponent<Animator>();
      // Starts hidden, so a test can see that choosing a mission shows it.
      selection->startmission->SetActive(false);
    };
  }

  // The missions whose button can be pressed, checking that exactly those hide their lock.
  std::set<int> OpenMissions() const {
    std::set<int> open;
    for (int m = 1; m <= 40; ++m) {
      const Button* b = selection->levels[static_cast<size_t>(m - 1)];
      const bool lockShown = b->gameObject().FindChild("lock")->activeSelf();
      // The two must be opposites: an open button with its lock showing, or a shut one without it,
      // fails here with its mission number.
      EXPECT_NE(b->interactable, lockShown) << "mission " << m;
      if (b->interactable) open.insert(m);
    }
    return open;
  }

  // Spans include both ends: {{1, 3}, {9, 12}} gives 1, 2, 3, 9, 10, 11 and 12.
  static std::set<int> Range(std::initializer_list<std::pair<int, int>> spans) {
    std::set<int> s;
    for (auto [a, b] : spans) {
      for (int m = a; m <= b; ++m)
        s.insert(m);
    }
    return s;
  }

  LevelSelection* selection = nullptr;
  bool multipleLocks = false;
  std::vector<Sprite> pictures;
};

TEST_F(LevelSelectionTest, OpensMissionsFromTheRecordAndTheMissionKeys) {
  struct Case {
    const char* name;
    int level;
    int levelUnlock;
    std::vector<std::pair<std::string_view, int>> missionKeys;
    std::set<int> open;
  };
  // The opened count opens missions from 1 up to it. A mission key set to 1 opens its chapter from
  // the first mission up to its own: level12 opens 9 to 12, level40 opens 33 to 40. The stored
  // current mission opens nothing by itself here: with level 30 and the key level27, chapter 25
  // opens only up to 27.
  const std::vector<Case> cases = {
      {"fresh installation", 1, 1, {}, {1}},
      {"twelve opened in sequence", 12, 12, {}, Range({{1, 12}})},
      {"a chapter reached with Next", 12, 3, {{"level12", 1}}, Range({{1, 3}, {9, 12}})},
      {"the last mission's key", 1, 1, {{"level40", 1}}, Range({{1, 1}, {33, 40}})},
      {"a key other than 1 opens nothing", 1, 1, {{"level12", 2}, {"level20", -1}}, {1}},
      {"keys of several chapters",
       30,
       2,
       {{"level10", 1}, {"level27", 1}},
       Range({{1, 2}, {9, 10}, {25, 27}})},
      {"everything opened in sequence", 40, 40, {}, Range({{1, 40}})},
      {"an opened count past the missions", 1, 99, {}, Range({{1, 40}})},
  };
  for (const Case& c : cases) {
    // Mission keys left from the case before would open further missions.
    store().DeleteAll();
    store().SetInt(keys::kLevel, c.level);
    store().SetInt(keys::kLevelUnlock, c.levelUnlock);
    for (auto [key, value] : c.missionKeys)
      store().SetInt(key, value);
    Boot();
    // Preferences must take in the values just written straight to the store before the screen
    // starts.
    Preferences::Instance->Load();
    Start();
    EXPECT_EQ(OpenMissions(), c.open) << c.name;
  }
}

TEST_F(LevelSelectionTest, LockedButtonsShowTheLockPicture) {
  Boot();
  Start();
  // Index 5 is mission 6, which is locked in a fresh store.
  const Button* locked = selection->levels[5];
  EXPECT_EQ(locked->gameObject().FindChild("lock")->GetComponent<Image>()->sprite, "lock");
}

TEST_F(LevelSelectionTest, OneLockPicturePerButtonOpensTheChaptersOfTheCurrentMission) {
  multipleLocks = true;
  pictures.assign(40, "");
  for (int m : {9, 17, 25})
    pictures[static_cast<size_t>(m - 1)] = "chapter";
  // Index 30 is mission 31, which stays locked and so must still show this picture.
  pictures[30] = "mission31";
  store().SetInt(keys::kLevel, 23);
  store().SetInt(keys::kLevelUnlock, 5);
  Boot();
  Start();
  // The count opens 1 to 5, and the current mission 23 opens its chapter from 17 up to itself.
  // Missions 9 and 25, which carry the same picture as 17, open alone; 33 has an empty picture and
  // stays shut.
  EXPECT_EQ(OpenMissions(), Range({{1, 5}, {9, 9}, {17, 23}, {25, 25}}));
  // The rule only opens: a locked button keeps its own picture.
  EXPECT_EQ(selection->levels[30]->gameObject().FindChild("lock")->GetComponent<Image>()->sprite,
            "mission31");
}

TEST_F(LevelSelectionTest, ShortPictureListsDoNotReachOutside) {
  multipleLocks = true;
  pictures = {"a", "b"};  // a designer's mistake: fewer pictures than buttons
  store().SetInt(keys::kLevel, 12);
  Boot();
  Start();
  // The current mission 12 still opens 9 to 12, though those buttons have no picture in the list.
  // Missions 17 and 25 lie past its end and stay shut.
  EXPECT_EQ(OpenMissions(), Range({{1, 1}, {9, 12}}));
}

TEST_F(LevelSelectionTest, ChoosingAMissionStoresItAtOnce) {
  Boot();
  Start();
  // Time stands still and no frame is run, so the mission must be stored by the call itself and
  // not by a later step.
  engine.SetTimeScale(0.0f);
  selection->btnSelectLevel(7);
  EXPECT_TRUE(selection->startmission->activeSelf());
  EXPECT_EQ(selection->mylevelselect, 7);
  EXPECT_EQ(store().GetInt(keys::kLevel), 7);
  EXPECT_EQ(Preferences::Instance->Level(), 7);
}

TEST_F(LevelSelectionTest, StartResetsTheTimeScale) {
  Boot();
  // Set after Boot, so that it is Start that has to bring the scale back to 1.
  engine.SetTimeScale(0.0f);
  Start();
  EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(LevelSelectionTest, PlayLoadsTheLoadingScreenAfterTwoSeconds) {
  Boot();
  Start();
  selection->btnSelectLevel(3);
  selection->playbutton();
  EXPECT_FALSE(selection->startmission->GetComponent<Animator>()->enabled());
  // Two seconds are 120 frames at 60 a second: after 119 the old scene must still be there, and
  // the next frame changes it.
  for (int i = 0; i < 119; ++i)
    engine.Frame();
  EXPECT_EQ(engine.activeScene()->name(), "Test");
  engine.Frame();
  EXPECT_EQ(engine.activeScene()->name(), "LoadingScene");
}

TEST_F(LevelSelectionTest, BackLoadsTheMainMenuAfterOneSecond) {
  Boot();
  Start();
  selection->btn_back();
  // One second is 60 frames, so 59 are not enough and the sixtieth loads the menu.
  for (int i = 0; i < 59; ++i)
    engine.Frame();
  EXPECT_EQ(engine.activeScene()->name(), "Test");
  engine.Frame();
  EXPECT_EQ(engine.activeScene()->name(), "MainMenu");
}

TEST_F(LevelSelectionTest, StartDialogShowsTheLargeBusyIndicator) {
  Boot();
  Start();
  // Set to small first, so the large style seen below can only come from startDialog.
  engine.SetBusyIndicatorStyle(BusyIndicatorStyle::kSmall);
  selection->startDialog();
  EXPECT_TRUE(engine.busyIndicatorShown());
  EXPECT_EQ(engine.busyIndicatorStyle(), BusyIndicatorStyle::kLarge);
}

}  // namespace
}  // namespace scopeline
