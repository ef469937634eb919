// The main menu's start, its panel switches, the showroom and the character carousel, on the
// game's own MainMenu scene.

#include "menus/main_menu_ui.h"

#include <gmock/gmock.h>

#include <limits>

#include "support/services_fixture.h"
#include "platform/i18n/localizer.h"
#include "services/achievement_ids.h"
#include "state/keys.h"
#include "state/preferences.h"

namespace scopeline {
namespace {

// Drives the game's registered MainMenu scene through repeated visits. The store outlives a scene
// load, so a test seeds keys, calls Menu() to start the menu afresh, and reads which panels are
// shown, what was logged and which keys were changed. Between visits the menu learns of missions,
// greetings and purchases through those keys. Other tests call the panel methods directly on one
// visit and check the result after each step.
class MainMenuTest : public testing::ServicesTest {
 public:
  MainMenuTest() {
    content::RegisterScenes(engine);
    content::CreateRunObjects(engine);
  }
  // LoadScene only asks for the change and ApplyPendingLoad carries it out, so the menu can be
  // read without running a frame. The reference belongs to this visit; take a new one after the
  // next Menu().
  MainMenuUI& Menu() {
    engine.LoadScene("MainMenu");
    engine.ApplyPendingLoad();
    return *MainMenuUI::instance;
  }
  // Asks about the whole chain of parents, so a panel under a hidden parent counts as hidden. A
  // null panel does too, which means EXPECT_FALSE(On(...)) also passes for a panel that was never
  // assigned.
  static bool On(const GameObject* o) { return o && o->activeInHierarchy(); }
};

// HasKey is checked on its own because a missing key reads as 0 too, and GetInt alone could not
// tell the two apart.
TEST_F(MainMenuTest, AFirstStartCreatesAndReportsTheKillCount) {
  Menu();
  EXPECT_TRUE(engine.store().HasKey(keys::kNumberOfTheKilledEnemy));
  EXPECT_EQ(engine.store().GetInt(keys::kNumberOfTheKilledEnemy), 0);
}

// The smallest 32-bit value is in the list because negating it overflows, so flipping the sign
// would be no way to avoid a negative score. The expected reports are 0, 0 and 12, exactly one per
// visit.
TEST_F(MainMenuTest, TheLeaderboardNeverHearsANegativeKillCount) {
  const std::string board(AchievementIds::leaderboard_number_of_the_killed_enemy);
  for (const int32_t stored : {-7, std::numeric_limits<int32_t>::min(), 12}) {
    scores.clear();
    engine.store().SetInt(keys::kNumberOfTheKilledEnemy, stored);
    Menu();
    EXPECT_THAT(scores, ::testing::ElementsAre(std::pair<std::string, int64_t>(
                            board, std::max<int64_t>(0, stored))))
        << stored;
  }
}

TEST_F(MainMenuTest, EachChapterFlagOpensItsChapterAndIsCleared) {
  struct Case {
    std::vector<int> flags;  // chapters 1-5 flagged
    // With several flags set the highest chapter wins: {1, 4} opens list 4 and {4, 5} opens list
    // 5.
    int shownList;           // 1-5, or 0 for none
    // The main panel stays visible behind lists 2 and 3 and is hidden behind 1, 4 and 5.
    bool mainPanel;
  };
  // Chapter 5's list is the scene's own, apart from the menu's four; back from one of its
  // missions the player finds it open, not an empty screen.
  const std::vector<Case> cases = {
      {{}, 0, true},  {{1}, 1, false}, {{2}, 2, true}, {{3}, 3, true},
      {{4}, 4, false}, {{5}, 5, false}, {{1, 4}, 4, false}, {{2, 3}, 3, true}, {{4, 5}, 5, false}};
  for (const Case& c : cases) {
    for (int chapter : c.flags) engine.store().SetInt(keys::kChapterFlags[chapter - 1], 1);
    MainMenuUI& m = Menu();
    // The order must match the chapter numbers, since index i stands for shownList i + 1.
    const GameObject* lists[] = {m.EliteMissionPanel, m.EliteMissionPanel1, m.EliteMissionPanel2,
                                 m.RoyaleBattlePanel, m.CombatFieldPanel};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(On(lists[i]), c.shownList == i + 1) << c.shownList;
    EXPECT_EQ(On(m.MainmenuPanel), c.mainPanel) << c.shownList;
    // The menu itself has to clear the flags. The loop does not reset them, so one left set would
    // also open the wrong list in a later case.
    for (std::string_view flag : keys::kChapterFlags) EXPECT_EQ(engine.store().GetInt(flag), 0);
  }
}

// The second visit proves that showing the panel does not use up the key: the greeting returns
// until the key is set to 0.
TEST_F(MainMenuTest, TheGreetingShowsTheSevenDayPanelUntilAMissionStarts) {
  engine.store().SetInt(keys::kDailyBonusMultiplePanel, 1);
  for (int visit = 0; visit < 2; ++visit) {
    MainMenuUI& m = Menu();
    EXPECT_TRUE(On(m.DaiyBonusMultiplePanel));
    EXPECT_FALSE(On(m.MainmenuPanel));
  }
  engine.store().SetInt(keys::kDailyBonusMultiplePanel, 0);  // as a mission start does
  MainMenuUI& m = Menu();
  EXPECT_FALSE(On(m.DaiyBonusMultiplePanel));
  EXPECT_TRUE(On(m.MainmenuPanel));
}

TEST_F(MainMenuTest, EveryEighthVisitLogsInRateus) {
  // The first visit of a fresh store is expected to log 2, so the loop starts there. Of the visits
  // 2 to 17 only 8 and 16 divide by eight.
  for (int visit = 2; visit <= 17; ++visit) {
    logs.clear();
    Menu();
    EXPECT_EQ(Count(logs, std::to_string(visit)), 1) << visit;
    EXPECT_EQ(Count(logs, "in rateus"), visit % 8 == 0 ? 1 : 0) << visit;
  }
}

TEST_F(MainMenuTest, PanelSwitchesShowAndHideWhatTheyShould) {
  MainMenuUI& m = Menu();
  m.ShopPan();
  m.RewardedVideoPointPan();
  m.ShopPan();
  EXPECT_TRUE(On(m.ShopPanel));
  EXPECT_FALSE(On(m.Watch3DoBjectsCamera));
  // Opened directly so that both panels are up at once; each back press may then close only one,
  // the shop before the points panel.
  m.RewardedVideoPointPanel->SetActive(true);
  m.ShopBacktoMainMenuPan();
  EXPECT_FALSE(m.ShopPanel->activeSelf()) << "the shop closes first";
  EXPECT_TRUE(m.RewardedVideoPointPanel->activeSelf()) << "only one panel per press";
  EXPECT_TRUE(On(m.Watch3DoBjectsCamera));
  m.ShopBacktoMainMenuPan();
  EXPECT_FALSE(m.RewardedVideoPointPanel->activeSelf());

  // Hidden by hand first, since otherwise a page that shows the main panel could not be told from
  // one that leaves it alone.
  m.MainmenuPanel->SetActive(false);
  m.HealthPan();
  EXPECT_FALSE(m.MainmenuPanel->activeSelf()) << "the health page leaves the main panel alone";
  m.CoinPan();
  EXPECT_TRUE(m.MainmenuPanel->activeSelf()) << "the coin page shows it behind the shop";

  m.Thousndcoin();
  EXPECT_TRUE(On(m.ThousandCoinsGets));
  EXPECT_FALSE(On(m.Watch3DoBjectsCamera));
  m.backOffromPanel();
  EXPECT_TRUE(On(m.Watch3DoBjectsCamera));
  // The fifth chapter's list opens on its button and closes with the others.
  m.CombatFieldPan();
  EXPECT_TRUE(On(m.CombatFieldPanel));
  m.EliteMissionPan();
  EXPECT_FALSE(On(m.CombatFieldPanel));
  m.CombatFieldPan();
  m.BacktoMainMenuPan();
  EXPECT_FALSE(On(m.CombatFieldPanel));
  EXPECT_TRUE(On(m.MainmenuPanel));

  m.OneGrenade();
  EXPECT_TRUE(On(m.OneGrenadeGets));
  EXPECT_TRUE(On(m.Watch3DoBjectsCamera)) << "the grenade popup leaves the 3D view";
  EXPECT_FALSE(On(m.ThousandCoinsGets));
}

TEST_F(MainMenuTest, EachShopTabShowsItsPageAloneAndStandsOutWhileItIsShown) {
  MainMenuUI& m = Menu();
  m.ShopPan();
  engine.Frame();
  const struct {
    // The operation's name is also the name of the tab object under ShopPanel, so one string finds
    // the button and labels a failure.
    const char* op;
    GameObject* page;
  } tabs[] = {{"RiflesPan", m.GunPanel},
              {"CoinPan", m.CoinPanel},
              {"HealthPan", m.HealthPanel},
              {"GrenadesPan", m.GrenadesPanel}};
  // Looks the colour up again on every call, because a tab's fill changes as pages open.
  auto fillOf = [&](const char* tab) {
    return m.ShopPanel->FindChild(tab)->GetComponent<Image>()->color;
  };
  // The shop opens on its rifles.
  EXPECT_TRUE(On(m.GunPanel));
  // The two colours are sampled from the opening state, not written down, so a restyled shop still
  // passes as long as the current tab differs from the rest.
  const Color current = fillOf("RiflesPan");
  const Color other = fillOf("CoinPan");
  EXPECT_NE(current, other);
  for (const auto& shown : tabs) {
    ASSERT_TRUE(m.ShopPanel->FindChild(shown.op)->GetComponent<Button>()->Press()) << shown.op;
    engine.Frame();
    // After each press all four tabs are checked, which catches an old page left open or an old
    // tab still highlighted.
    for (const auto& tab : tabs) {
      EXPECT_EQ(On(tab.page), tab.page == shown.page) << shown.op << " " << tab.op;
      EXPECT_EQ(fillOf(tab.op), tab.page == shown.page ? current : other)
          << shown.op << " " << tab.op;
    }
  }
}

TEST_F(MainMenuTest, TheCarouselStopsAtBothEnds) {
  MainMenuUI& m = Menu();
  // The position is static and so outlives the scene and earlier tests; it has to be set before
  // counting steps.
  MainMenuUI::numbers = 1;
  m.ForwareCharacterCheck(1);
  m.ForwareCharacterCheck(1);
  // The steps go 1 to 2, 2 to 3, and the third finds no fourth character and stays at 3.
  m.ForwareCharacterCheck(1);
  EXPECT_EQ(MainMenuUI::numbers, 3);
  EXPECT_TRUE(On(m.Character3) && On(m.GreenHole3));
  EXPECT_FALSE(On(m.Character2));
  for (int i = 0; i < 3; ++i) m.BackwardCharacterCheck(1);
  EXPECT_EQ(MainMenuUI::numbers, 1);
  EXPECT_TRUE(On(m.Character1));
  logs.clear();
  m.BackwardCharacterCheck(1);
  EXPECT_EQ(Count(logs, "0"), 1) << "it logs the number before it stops";
  EXPECT_EQ(MainMenuUI::numbers, 1);
}

// Writes the key straight to the store, so the showroom must pick up ownership from there on its
// next frame without being told. Only the owned rifle's arrangement may change.
TEST_F(MainMenuTest, TheShowroomFollowsAPurchaseWithinAFrame) {
  MainMenuUI& m = Menu();
  EXPECT_FALSE(m.SksEquiped->activeSelf());
  engine.store().SetInt(keys::kSks, 1);
  engine.Frame();
  EXPECT_TRUE(m.SksEquiped->activeSelf());
  EXPECT_FALSE(m.SksBuy->activeSelf());
  EXPECT_FALSE(m.SksBuybt->activeSelf());
  EXPECT_FALSE(m.m24Equiped->activeSelf()) << "a rifle not owned keeps its arrangement";
  m.Awmro91Pan();
  EXPECT_TRUE(m.awmro91InfoPanel->activeSelf());
  EXPECT_FALSE(m.m24InfoPanel->activeSelf());
}

TEST_F(MainMenuTest, TheLanguageButtonSwitchesBackAndForth) {
  MainMenuUI& m = Menu();
  Localizer& localizer = engine.Service<Localizer>();
  EXPECT_EQ(localizer.CurrentLanguage(), "English");
  m.OnLanguageChange();
  EXPECT_EQ(localizer.CurrentLanguage(), "Persian");
  m.OnLanguageChange();
  EXPECT_EQ(localizer.CurrentLanguage(), "English");
  // German is neither language of the pair, so the button must leave it as it is and not force
  // English or Persian.
  localizer.SetCurrentLanguage("German");
  m.OnLanguageChange();
  EXPECT_EQ(localizer.CurrentLanguage(), "German");
}

}  // namespace
}  // namespace scopeline
