// The platform's own screens: overlay objects over the game that follow its records, survive
// scene changes and go when the player closes them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "games_test_util.h"
#include "platform/engine/ui.h"
#include "platform/games/game_services_screen.h"

namespace scopeline {
namespace {
using testing::CountNamed;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::LogCapture;
using testing::SignIn;
using Kind = GameServicesEntry::Kind;

// What a screen shows, read back from its objects.
struct Shown {
  // TextOf fills both this and the status, so a missing label reads as "<no text>" and fails a
  // comparison instead of crashing the test.
  std::string title;
  std::string status;
  std::vector<std::pair<std::string, std::string>> rows;  // row name, text
};

// Takes null, so the result of FindChild can be passed in unchecked. The placeholder also keeps a
// missing label apart from one that is there but empty.
std::string TextOf(const GameObject* o) {
  const Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->text : "<no text>";
}

// Copies the texts out, so a Shown does not follow later changes: read again after each step that
// should alter the screen. A screen without a list object gives empty rows, the same as an empty
// list.
Shown Read(const GameObject& root) {
  Shown shown{
      TextOf(root.FindChild(kGameServicesTitle)), TextOf(root.FindChild(kGameServicesStatus)), {}};
  if (const GameObject* list = root.FindChild(kGameServicesList)) {
    for (const auto& row : list->children()) {
      // A destroyed row can still be among the children, and counting it would report an entry the
      // screen has already dropped.
      if (!row->isDestroyed()) shown.rows.emplace_back(row->name, TextOf(row.get()));
    }
  }
  return shown;
}

// Each screen, with the call that opens it.
struct Screen {
  const char* name;
  std::string_view root;
  // A member pointer, so that one loop body can open either screen on whichever sandbox the
  // fixture holds.
  void (SandboxGameServices::*show)();
};
const Screen kScreens[] = {
    {"achievements", kGameServicesAchievementsScreen, &SandboxGameServices::ShowAchievementsUI},
    {"leaderboard", kGameServicesLeaderboardScreen, &SandboxGameServices::ShowLeaderboardUI},
};

class ScreenTest : public ::testing::Test {
 protected:
  // The leaderboard sits between achievements on purpose: a screen that failed to filter by kind
  // would show four rows, or get the "of 3" totals wrong.
  ScreenTest() {
    engine.AddObserver(&log);
    sandbox->SetCatalogue({{"achievement_first_blood", "First Blood", Kind::kAchievement},
                           {"achievement_buy_m24", "Long Reach", Kind::kAchievement},
                           {"lifetime_kills", "Lifetime kills", Kind::kLeaderboard},
                           {"achievement_headshots", "Sharpshooter", Kind::kAchievement}});
    // Each scene makes one marker object, so a test can tell by name which scene's objects are
    // present.
    engine.RegisterScene("Mission1", [](Scene& s) { s.CreateObject("Mission1Marker"); });
    engine.RegisterScene("Mission2", [](Scene& s) { s.CreateObject("Mission2Marker"); });
  }
  // LoadScene only asks for the change; ApplyPendingLoad carries it out, so the new scene is
  // active on return. A failed ASSERT here leaves this helper only, and the calling test goes on.
  void Load(std::string_view scene) {
    engine.LoadScene(scene);
    engine.ApplyPendingLoad();
    ASSERT_EQ(engine.activeScene()->name(), scene);
  }
  // The raw pointer is needed because unique_ptr has no ->* operator, and the outer parentheses
  // because a call binds tighter than ->*.
  void Show(const Screen& screen) { (sandbox.get()->*screen.show)(); }

  // Members are destroyed in reverse order: the sandbox goes before the engine it was given, and
  // the engine before the log that observes it. Keep log, engine and sandbox in this order.
  LogCapture log;
  Engine engine;
  std::unique_ptr<SandboxGameServices> sandbox =
      std::make_unique<SandboxGameServices>(engine, std::filesystem::path());
};

TEST_F(ScreenTest, AchievementsScreenListsEveryCatalogueAchievementWithWhetherItIsEarned) {
  SignIn(engine, *sandbox);
  sandbox->ReportProgress("achievement_first_blood", 100.0, {});
  // 40.9 must show as 40%: the fraction is cut off, not rounded up to 41.
  sandbox->ReportProgress("achievement_buy_m24", 40.9, {});
  // An id outside the catalogue gets no row and does not count as earned, so the status below
  // stays at 1 of 3 although two reports reached 100.
  sandbox->ReportProgress("achievement_not_listed", 100.0, {});
  sandbox->ShowAchievementsUI();

  GameObject* root = engine.Find(kGameServicesAchievementsScreen);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(engine.IsPersistent(*root));
  EXPECT_NE(root->GetComponent<GameServicesScreen>(), nullptr);
  const Shown shown = Read(*root);
  EXPECT_EQ(shown.title, "Achievements");
  EXPECT_EQ(shown.status, "1 of 3 earned");
  // ElementsAre also checks the order, which is the catalogue's with the leaderboard left out. An
  // achievement with no progress shows no percentage at all, rather than 0%.
  EXPECT_THAT(shown.rows, ElementsAre(std::pair<std::string, std::string>("achievement_first_blood",
                                                                          "First Blood — earned"),
                                      std::pair<std::string, std::string>(
                                          "achievement_buy_m24", "Long Reach — not earned (40%)"),
                                      std::pair<std::string, std::string>(
                                          "achievement_headshots", "Sharpshooter — not earned")));
  const GameObject* close = root->FindChild(kGameServicesClose);
  ASSERT_NE(close, nullptr);
  EXPECT_NE(close->GetComponent<Button>(), nullptr);
  EXPECT_EQ(TextOf(close), "Close");
}

TEST_F(ScreenTest, LeaderboardScreenListsTheBestScores) {
  // Replaces the fixture's catalogue, so that an achievement now stands between two leaderboards
  // and must be skipped.
  sandbox->SetCatalogue({{"lifetime_kills", "Lifetime kills", Kind::kLeaderboard},
                         {"achievement_first_blood", "First Blood", Kind::kAchievement},
                         {"longest_shot", "Longest shot", Kind::kLeaderboard}});
  SignIn(engine, *sandbox);
  sandbox->ReportScore(310, "lifetime_kills", {});
  // The lower score comes second, so a screen showing the latest score would say 120 instead of
  // 310.
  sandbox->ReportScore(120, "lifetime_kills", {});
  sandbox->ShowLeaderboardUI();

  GameObject* root = engine.Find(kGameServicesLeaderboardScreen);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(engine.IsPersistent(*root));
  const Shown shown = Read(*root);
  EXPECT_EQ(shown.title, "Leaderboards");
  EXPECT_THAT(
      shown.rows,
      ElementsAre(
          std::pair<std::string, std::string>("lifetime_kills", "Lifetime kills — best 310"),
          std::pair<std::string, std::string>("longest_shot", "Longest shot — no score yet")));
  EXPECT_EQ(engine.Find(kGameServicesAchievementsScreen), nullptr);
}

TEST_F(ScreenTest, SignedOutScreensOpenAndSaySoThenFollowTheSignIn) {
  // Neither screen is closed in this loop; the steps after it rely on both still being open.
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Show(screen);
    GameObject* root = engine.Find(screen.root);
    ASSERT_NE(root, nullptr);
    Shown shown = Read(*root);
    EXPECT_THAT(shown.status, HasSubstr("Not signed in"));
    // The catalogue already has entries for both screens, so the empty list comes from being
    // signed out.
    EXPECT_THAT(shown.rows, IsEmpty());
  }
  // A sign-in that fails must leave the open screen saying the same as before.
  engine.SetReachability(NetworkReachability::kNotReachable);
  sandbox->Authenticate({});
  testing::Settle(engine);
  EXPECT_THAT(Read(*engine.Find(kGameServicesAchievementsScreen)).status,
              HasSubstr("Not signed in"));

  // Signed in while they are open: they show the records at once.
  engine.SetReachability(NetworkReachability::kViaLocalAreaNetwork);
  SignIn(engine, *sandbox);
  // Read straight after SignIn, with no Show call in between: the screens already open have to
  // update themselves.
  EXPECT_EQ(Read(*engine.Find(kGameServicesAchievementsScreen)).status, "0 of 3 earned");
  EXPECT_EQ(Read(*engine.Find(kGameServicesLeaderboardScreen)).rows.size(), 1u);
}

TEST_F(ScreenTest, OpenScreensFollowNewRecordsAndCatalogues) {
  SignIn(engine, *sandbox);
  sandbox->ShowAchievementsUI();
  sandbox->ShowLeaderboardUI();
  GameObject* achievements = engine.Find(kGameServicesAchievementsScreen);
  GameObject* leaderboard = engine.Find(kGameServicesLeaderboardScreen);
  ASSERT_TRUE(achievements && leaderboard);
  // Keeps a pointer to one row across the next report. If the screen rebuilt its rows instead of
  // updating them, this pointer would no longer be the row on show.
  GameObject* row = achievements->FindChild(kGameServicesList)->FindChild("achievement_headshots");
  ASSERT_NE(row, nullptr);

  // No frame runs between the report and the checks, so the screen must be updated within the call
  // itself. The same holds for the score below.
  sandbox->ReportProgress("achievement_headshots", 100.0, {});
  EXPECT_EQ(TextOf(row), "Sharpshooter — earned");  // the same row object, brought up to date
  EXPECT_EQ(Read(*achievements).status, "1 of 3 earned");
  sandbox->ReportScore(77, "lifetime_kills", {});
  EXPECT_EQ(Read(*leaderboard).rows.at(0).second, "Lifetime kills — best 77");
  engine.Frame();

  // Drops two achievements and the only leaderboard. The record of the one that stays must survive
  // the change, which gives 1 of 1 earned.
  sandbox->SetCatalogue({{"achievement_headshots", "Sharpshooter", Kind::kAchievement}});
  engine.Frame();
  EXPECT_THAT(Read(*achievements).rows, ElementsAre(std::pair<std::string, std::string>(
                                            "achievement_headshots", "Sharpshooter — earned")));
  EXPECT_EQ(Read(*achievements).status, "1 of 1 earned");
  EXPECT_THAT(Read(*leaderboard).rows, IsEmpty());
  EXPECT_EQ(Read(*leaderboard).status, "This game lists no leaderboards");
}

TEST_F(ScreenTest, ScreensSurviveSceneChangesUntilTheCloseButtonIsPressed) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Load("Mission1");
    Show(screen);
    ASSERT_NE(engine.Find(screen.root), nullptr);

    Load("Mission2");
    engine.Frame();
    EXPECT_EQ(engine.Find("Mission1Marker"), nullptr);
    GameObject* root = engine.Find(screen.root);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(engine.IsPersistent(*root));
    Load("Mission1");
    // Comparing pointers shows that the same object lived through both loads, not that a new
    // screen was opened under the same name.
    ASSERT_EQ(engine.Find(screen.root), root);

    GameObject* close = root->FindChild(kGameServicesClose);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->GetComponent<Button>()->Press());
    EXPECT_EQ(engine.Find(screen.root), nullptr);  // gone for every find at once
    engine.Frame();
    EXPECT_EQ(CountNamed(engine, screen.root), 0);
    // Both screens name their button alike, so this count is zero only if the other screen is
    // closed too.
    EXPECT_EQ(CountNamed(engine, kGameServicesClose), 0);
    EXPECT_NE(engine.Find("Mission1Marker"), nullptr);  // the game under it is untouched

    // Shown again, it is a new screen.
    Show(screen);
    EXPECT_EQ(CountNamed(engine, screen.root), 1);
    // Closes the second screen as well; left open, its button would break the zero count of close
    // buttons in the next turn of the loop.
    engine.Find(screen.root)->FindChild(kGameServicesClose)->GetComponent<Button>()->Press();
    engine.Frame();
  }
}

TEST_F(ScreenTest, ShowingAnOpenScreenOpensNoSecondOne) {
  Load("Mission1");
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Show(screen);
    engine.Frame();
    // Asks again at two different moments: after a frame in the same scene, then right after a
    // scene load before any frame has run. On the second turn Mission2 is already active, so that
    // load is a reload.
    Show(screen);
    Load("Mission2");
    Show(screen);
    engine.Frame();
    EXPECT_EQ(CountNamed(engine, screen.root), 1);
  }
  // The two screens are apart: closing one leaves the other.
  engine.Find(kGameServicesAchievementsScreen)
      ->FindChild(kGameServicesClose)
      ->GetComponent<Button>()
      ->Press();
  engine.Frame();
  EXPECT_EQ(CountNamed(engine, kGameServicesAchievementsScreen), 0);
  EXPECT_EQ(CountNamed(engine, kGameServicesLeaderboardScreen), 1);
  // Closed and shown again within one frame: still only one.
  engine.Find(kGameServicesLeaderboardScreen)
      ->FindChild(kGameServicesClose)
      ->GetComponent<Button>()
      ->Press();
  // The closed screen is already hidden from Find but no frame has passed since. Showing must open
  // a new screen rather than take the closing one for an open one, and after the frame just the
  // new one may be left.
  sandbox->ShowLeaderboardUI();
  engine.Frame();
  EXPECT_EQ(CountNamed(engine, kGameServicesLeaderboardScreen), 1);
}

TEST_F(ScreenTest, ScreenOutlivesTheSandboxAndStillCloses) {
  // With logging on, closing a screen normally writes a line, so the empty log at the end means
  // something.
  sandbox->SetDebugLogging(true);
  sandbox->ShowAchievementsUI();
  sandbox.reset();
  // Cleared after the reset, so that only lines written once the sandbox is gone are checked.
  log.lines.clear();
  Load("Mission1");
  GameObject* root = engine.Find(kGameServicesAchievementsScreen);
  ASSERT_NE(root, nullptr);
  // The button must work with no sandbox behind it: the screen may not depend on the object that
  // opened it.
  EXPECT_TRUE(root->FindChild(kGameServicesClose)->GetComponent<Button>()->Press());
  engine.Frame();
  EXPECT_EQ(CountNamed(engine, kGameServicesAchievementsScreen), 0);
  EXPECT_THAT(log.With("GameServices"), IsEmpty());
}

}  // namespace
}  // namespace scopeline
