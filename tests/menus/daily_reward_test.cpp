// The reward chests: the daily chest and the seven-day chain, on a clock the tests set.

#include "menus/daily_reward.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/scenes/chests.h"
#include "content/ui_builder.h"
#include "menus/deduction_money.h"
#include "menus/main_menu_ui.h"
#include "platform/engine/engine.h"
#include "platform/i18n/localizer.h"
#include "state/keys.h"

namespace scopeline::testing {
namespace {

// A tick is 100 nanoseconds, so 5001 ms is 50,010,000 ticks. Stamps and the clock count in ticks
// while MsToWait counts in milliseconds, and this factor joins the two.
constexpr int64_t kTicksPerMs = 10'000;

// Lets the fixture build its engine in the constructor's initializer list with the clock already
// set; the other settings keep their defaults.
EngineConfig ConfigAt(LocalDateTime start) {
  EngineConfig config;
  config.clockStart = start;
  return config;
}

// Every key a chest keeps, for telling which chest changed what.
std::vector<std::string_view> ChestKeys() {
  // The arrays are indexed differently. kLastChestOpenDay goes by day - 1, while kCallchestonce
  // and kValueOnceSet go by day - 2, because day 1 has no priming flags. Day 3 therefore owns
  // stamp [2] and flags [1].
  std::vector<std::string_view> all{keys::kLastChestOpen, keys::kNewValueDay1};
  for (std::string_view k : keys::kLastChestOpenDay) all.push_back(k);
  for (std::string_view k : keys::kCallchestonce) all.push_back(k);
  for (std::string_view k : keys::kValueOnceSet) all.push_back(k);
  return all;
}

// Runs a real engine from a fixed noon and rebuilds the menu scene on every load, while the store
// and the clock carry on, so a second StartMenu acts as a later run of the game. The panel
// pointers are filled anew by each load. A chest fetched through Daily() or Day() belongs to the
// scene it came from, so fetch it again after StartMenu. The fixture also observes the engine to
// keep its log lines for Logged.
class ChestsTest : public ::testing::Test, public EngineObserver {
 public:
  ChestsTest() : engine(ConfigAt({2024, 3, 10, 12, 0, 0})) {
    engine.AddObserver(this);
    content::ConfigureServices(engine);
    engine.RegisterScene("MainMenu", [this](Scene& s) {
      GameObject* canvas = content::Element(
          s, nullptr, "Canvas", {.at = content::kCanvasCentre, .size = content::kCanvasSize});
      menu = canvas->AddComponent<MainMenuUI>();
      menu->MainmenuPanel = content::Panel(s, canvas, "MainmenuPanel");
      s.CreateObject("Shop")->AddComponent<DeductionMoney>();
      content::AddDailyChest(s, canvas);
      sevenDayPanel = content::Panel(s, canvas, "DaiyBonusMultiplePanel", {.hidden = true});
      menu->DaiyBonusMultiplePanel = sevenDayPanel;
      content::AddSevenDayChests(s, sevenDayPanel);
      // Cleared before the search, so that a scene without this panel leaves null here and not a
      // pointer into the scene before it.
      dailyPanel = nullptr;
      for (const auto& child : canvas->children())
        if (child->name == "DaiyBonusPanel") dailyPanel = child.get();
    });
  }
  // Members are destroyed in reverse order, so logs goes before engine. The observer must be gone
  // by then, or a line logged while the engine shuts down would reach a destroyed vector.
  ~ChestsTest() override { engine.RemoveObserver(this); }

  void OnLog(std::string_view line) override { logs.emplace_back(line); }

  // A start of the main menu, its panels as the scene leaves them.
  void StartMenu() {
    // The frame runs before a test shows a chest panel, which leaves room to change a chest's
    // fields or its button before the chest's first shown frame.
    engine.LoadScene("MainMenu");
    engine.ApplyPendingLoad();
    engine.Frame();
  }
  void ShowDaily() {
    dailyPanel->SetActive(true);
    engine.Frame();
  }
  void ShowSevenDays() {
    sevenDayPanel->SetActive(true);
    engine.Frame();
  }
  DailyReward* Daily() const {
    return dailyPanel->FindChild("DailyReward")->GetComponent<DailyReward>();
  }
  // The component is matched as a SevenDayChest by dynamic_cast, since each day reports a type
  // name of its own. Here n is the day, 1 to 7, and null means the object carries no such chest.
  SevenDayChest* Day(int n) const {
    GameObject* o = sevenDayPanel->FindChild("DailyRewardPanelsDay" + std::to_string(n));
    for (const auto& c : o->components())
      if (auto* chest = dynamic_cast<SevenDayChest*>(c.get())) return chest;
    return nullptr;
  }
  int Coins() const { return engine.store().GetInt(keys::kScore); }
  // Each value is kept in both its string and its integer reading, so a change to a key of either
  // kind shows. An unset key reads "absent", which tells it apart from one that was created
  // holding an empty string or zero.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> values;
    for (std::string_view key : ChestKeys()) {
      const SettingsStore& store = engine.store();
      values[std::string(key)] =
          store.HasKey(key) ? store.GetString(key, "") + "|" + std::to_string(store.GetInt(key))
                            : "absent";
    }
    return values;
  }
  // Searches everything logged since the fixture was built or logs was last cleared, so a negative
  // check covers the earlier starts of the same test too.
  bool Logged(std::string_view part) const {
    for (const std::string& line : logs)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  Engine engine;
  MainMenuUI* menu = nullptr;
  GameObject* dailyPanel = nullptr;
  GameObject* sevenDayPanel = nullptr;
  std::vector<std::string> logs;
};

// The seconds round to the nearest whole one, and a minute's last half second carries into the
// minutes (and hours), as a clock reads: never "60s".
TEST(ChestCountdownText, ReadsHoursMinutesAndRoundedSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  // The total is rounded before it is split: 59.5 becomes 60 and reads 0h 01m 00s, where splitting
  // first would give 60s. Halves go up, so 2.5 reads 3. Hours never turn into days, so a week of
  // 604800 seconds reads 168h.
  const Case cases[] = {
      {3725.4f, "1h 02m 05s"},     {0.0f, "0h 00m 00s"},      {0.49f, "0h 00m 00s"},
      {0.5f, "0h 00m 01s"},        {2.5f, "0h 00m 03s"},      {64.5f, "0h 01m 05s"},
      {59.49f, "0h 00m 59s"},      {59.5f, "0h 01m 00s"},     {59.7f, "0h 01m 00s"},
      {600.0f, "0h 10m 00s"},      {3600.0f, "1h 00m 00s"},   {86399.5f, "24h 00m 00s"},
      {119.6f, "0h 02m 00s"},      {3599.5f, "1h 00m 00s"},
      {604800.0f, "168h 00m 00s"}, {36005.0f, "10h 00m 05s"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChestCountdownText(c.seconds), c.text) << c.seconds;
}

TEST(ChestCountdownText, TakesTheWordsOfTheLanguage) {
  // Persian writes the wait as a clock; the numbers go where the format puts them.
  EXPECT_EQ(ChestCountdownText(3725.4f, "{0}:{1}:{2}"), "1:02:05");
  // The two-digit padding belongs to the number and not to its place: {1} and {2} are padded and
  // {0} is not, in whatever order the format names them.
  EXPECT_EQ(ChestCountdownText(59.7f, "{2}s {1}m {0}h"), "00s 01m 0h");
}

TEST_F(ChestsTest, DailyChestOpensAtOnceOnAFirstRunPaysAndGoesBackToTheMenu) {
  StartMenu();
  // Hidden first, so that finding the main panel active after the press proves the press brought
  // it back.
  menu->MainmenuPanel->SetActive(false);
  ShowDaily();
  DailyReward* chest = Daily();
  EXPECT_TRUE(Logged("\"LastChestOpen\" holds no opening time"));
  ASSERT_TRUE(chest->ChestButton->interactable);
  EXPECT_EQ(chest->MsToWait, 86400000.0f);

  const int before = Coins();
  ASSERT_TRUE(chest->ChestButton->Press());
  EXPECT_EQ(Coins(), before + 2000);
  EXPECT_EQ(engine.store().GetString(keys::kLastChestOpen),
            std::to_string(engine.clock().NowTicks()));
  EXPECT_FALSE(chest->ChestButton->interactable);
  EXPECT_TRUE(menu->MainmenuPanel->activeSelf());

  // Closed, the label counts the day down from the whole of it; a second press does nothing.
  engine.Frame();
  EXPECT_EQ(chest->ChestTimer->text, "24h 00m 00s");
  EXPECT_FALSE(chest->ChestButton->Press());
  EXPECT_EQ(Coins(), before + 2000);

  // A later start keeps it closed until the day is over, then the frame opens it.
  StartMenu();
  ShowDaily();
  EXPECT_FALSE(Daily()->ChestButton->interactable);
  // A chest needs more than its wait, not just the whole of it. This advance is exactly a day, and
  // the frames run since the press supply the excess.
  engine.clock().Advance(86400.0);
  engine.Frame();
  EXPECT_TRUE(Daily()->ChestButton->interactable);
  EXPECT_EQ(Daily()->ChestTimer->text, "Ready to open!");
  EXPECT_TRUE(Daily()->ChestButton->Press());
  EXPECT_EQ(Coins(), before + 4000);
}

TEST_F(ChestsTest, DailyChestSaysWhatItPaidOverTheMenuInThePlayersLanguage) {
  std::vector<std::string> said;
  for (const char* language : {"English", "Persian"}) {
    engine.Service<Localizer>().SetCurrentLanguage(language);
    // Without its stamp the chest is ready again. The first language's claim would otherwise keep
    // it closed for the second.
    engine.store().DeleteKey(keys::kLastChestOpen);
    StartMenu();
    ShowDaily();
    DailyReward* chest = Daily();
    EXPECT_FALSE(chest->PaidPopup->activeSelf());
    ASSERT_TRUE(chest->ChestButton->Press());
    EXPECT_TRUE(chest->PaidPopup->activeInHierarchy()) << language;
    said.push_back(chest->PaidText->text);
    chest->PaidPopupOff();
    EXPECT_FALSE(chest->PaidPopup->activeSelf());
  }
  EXPECT_EQ(said[0], "You got 2000 coins!");
  EXPECT_NE(said[1], said[0]);
  EXPECT_EQ(said[1].find("You"), std::string::npos) << said[1];
}

TEST_F(ChestsTest, AClaimedDayCardShowsItsTickAndTheOpenChestUntilItIsReadyAgain) {
  StartMenu();
  ShowSevenDays();
  SevenDayChest* day1 = Day(1);
  // Day 1 is ready, while day 2 has just been closed by its priming. The pair shows that the tick
  // and the open picture follow claimed() and not merely a closed button.
  SevenDayChest* day2 = Day(2);
  engine.Frame();
  // Ready, and priming quietly: neither is claimed.
  for (SevenDayChest* chest : {day1, day2}) {
    EXPECT_FALSE(chest->claimed()) << chest->day();
    EXPECT_FALSE(chest->claimedTick->activeSelf()) << chest->day();
    EXPECT_EQ(chest->chestPicture->sprite, "chest") << chest->day();
  }
  ASSERT_TRUE(day1->ChestButton->Press());
  engine.Frame();
  EXPECT_TRUE(day1->claimed());
  EXPECT_TRUE(day1->claimedTick->activeInHierarchy());
  EXPECT_EQ(day1->chestPicture->sprite, "chest_open");
  EXPECT_FALSE(day2->claimedTick->activeSelf());

  // Day 2 once its wait is over and it is opened; Day 1 a week on is ready again, unticked.
  engine.clock().Advance(day2->MsToWait / 1000.0 + 1.0);
  engine.Frame();
  ASSERT_TRUE(day2->ChestButton->Press());
  engine.Frame();
  EXPECT_TRUE(day2->claimedTick->activeInHierarchy());
  EXPECT_EQ(day2->chestPicture->sprite, "chest_open");
  engine.clock().Advance(7 * 86400.0);
  engine.Frame();
  EXPECT_TRUE(day1->ChestButton->interactable);
  EXPECT_FALSE(day1->claimedTick->activeSelf());
  EXPECT_EQ(day1->chestPicture->sprite, "chest");
}

TEST_F(ChestsTest, ChestClosedByTheSceneOpensOnItsFirstFrameWhenReady) {
  StartMenu();
  // Closed before the panel is shown, so only the chest's own first frame can open it.
  Daily()->gameObject().GetComponent<Button>()->interactable = false;
  ShowDaily();
  EXPECT_TRUE(Daily()->ChestButton->interactable);
  EXPECT_EQ(Daily()->ChestTimer->text, "Ready to open!");
}

TEST_F(ChestsTest, ReadinessFollowsTheWaitToTheMillisecondAndTheClockTurnedBack) {
  StartMenu();
  ShowDaily();
  DailyReward* chest = Daily();
  struct Case {
    float msToWait;
    int64_t elapsedMs;
    bool ready;
  };
  // Near 604,800,000 a 32-bit float moves in steps of 64. An elapsed 604,800,020 ms rounds back to
  // the wait itself and is not ready, while 604,800,064 is the next value and is. At 5000 every
  // millisecond still counts.
  const Case cases[] = {
      {5000.0f, 5000, false},  // exactly the wait: not yet
      {5000.0f, 5001, true},   // a millisecond more
      {5000.0f, 4999, false},
      // The clock turned back behind the stamp: an opening now, with the whole wait to run.
      {5000.0f, -1, false},
      {5000.0f, -86400000, false},
      {604800000.0f, 604800000, false},
      // The elapsed milliseconds are a 32-bit float: 20 ms beyond a week round away.
      {604800000.0f, 604800020, false},
      {604800000.0f, 604800064, true},
  };
  // Every case sets the clock from this one stamp, so no case depends on how far an earlier one
  // moved the time.
  const int64_t stamp = engine.clock().NowTicks();
  for (const Case& c : cases) {
    chest->MsToWait = c.msToWait;
    chest->lastchestopen = static_cast<uint64_t>(stamp);
    // A marker that shows whether isChestReady wrote the label: it writes only when the chest is
    // ready, and a closed chest's label is left as it was.
    chest->ChestTimer->text = "before";
    engine.clock().Set(LocalDateTime::FromTicks(stamp + c.elapsedMs * kTicksPerMs));
    EXPECT_EQ(chest->isChestReady(), c.ready) << c.msToWait << " " << c.elapsedMs;
    EXPECT_EQ(chest->ChestTimer->text == "before", !c.ready) << c.elapsedMs;
    // With the clock behind the stamp, the stamp is moved to now both in the chest and in the
    // store. Otherwise a restart would read the later stamp again.
    if (c.elapsedMs < 0) {
      EXPECT_EQ(chest->lastchestopen, static_cast<uint64_t>(engine.clock().NowTicks()));
      EXPECT_EQ(engine.store().GetString(keys::kLastChestOpen),
                std::to_string(engine.clock().NowTicks()));
    }
  }
}

TEST_F(ChestsTest, StampLaterThanTheClockCountsAsAnOpeningNowAtStart) {
  // An hour ahead in ticks: 3600 seconds of 10,000,000 each, a product too large for 32 bits,
  // hence the LL.
  engine.store().SetString(keys::kLastChestOpen,
                           std::to_string(engine.clock().NowTicks() + 3600 * 10'000'000LL));
  StartMenu();
  // Opened by hand, so that the closed button below must be the chest's doing.
  Daily()->gameObject().GetComponent<Button>()->interactable = true;
  ShowDaily();
  EXPECT_FALSE(Daily()->ChestButton->interactable);
  EXPECT_FALSE(Logged("holds no opening time"));
  EXPECT_TRUE(Logged("DailyReward: the last opening is later than the clock"));
  EXPECT_EQ(engine.store().GetString(keys::kLastChestOpen),
            std::to_string(engine.clock().NowTicks()));
  // The whole wait runs from now, and not a moment longer.
  engine.Frame();
  EXPECT_EQ(Daily()->ChestTimer->text, "24h 00m 00s");
  // The extra 10 ms survives the float: near 86,400,000 the steps are 8 ms, so the elapsed time
  // rounds to at least 86,400,008, past the wait.
  engine.clock().Advance(86400.0 + 0.01);
  engine.Frame();
  EXPECT_TRUE(Daily()->ChestButton->interactable);
}

// Turning the clock back after a claim, once or over and over, never pays a chest twice.
TEST_F(ChestsTest, TurningTheClockBackAfterAClaimNeverPaysAgain) {
  engine.store().SetInt(keys::kValueOnceSet[0], 1);  // day 2 armed, so it pays when ready
  // Marks day 2 as already primed. Without it the first showing would stamp the chest with the
  // present time and close it.
  engine.store().SetInt(keys::kCallchestonce[0], 1);
  // A stamp of tick 0 lies so far back that the wait is long over.
  engine.store().SetString(keys::kLastChestOpenDay[1], "0");
  StartMenu();
  ShowDaily();
  ShowSevenDays();
  const int before = Coins();
  ASSERT_TRUE(Day(1)->ChestButton->Press());
  ASSERT_TRUE(Day(2)->ChestButton->Press());
  ASSERT_TRUE(Daily()->ChestButton->Press());  // last: it goes back to the main panel
  const int paid = Coins();
  ASSERT_EQ(paid, before + 2000 + Day(1)->CoinsGive + Day(2)->CoinsGive);
  // Each turn puts the clock behind the stamps again. The frames let the running chests meet that,
  // then the new start reads back what they stored, so neither path may leave a chest ready.
  for (int turn = 0; turn < 5; ++turn) {
    engine.clock().Advance(-1.0);
    for (int frame = 0; frame < 3; ++frame)
      engine.Frame();
    StartMenu();
    ShowDaily();
    ShowSevenDays();
    EXPECT_FALSE(Daily()->ChestButton->Press()) << turn;
    for (int day = 1; day <= 7; ++day)
      EXPECT_FALSE(Day(day)->ChestButton->Press()) << day;
  }
  EXPECT_EQ(Coins(), paid);
}

TEST_F(ChestsTest, DamagedStampIsLoggedAndLeavesTheChestReady) {
  // Only plain decimal digits that fit 64 unsigned bits count as a stamp. These fail by trailing
  // letters, a sign, a leading space, a fraction, or, for 18446744073709551616, by being 2^64, one
  // past the largest value.
  const char* const damaged[] = {"12ab", "-5", "+5", " 5", "18446744073709551616", "1.5"};
  for (const char* text : damaged) {
    logs.clear();
    engine.store().SetString(keys::kLastChestOpen, text);
    // Day 3 is marked as primed, so that its first showing reads the damaged stamp and does not
    // write a new one over it.
    engine.store().SetInt(keys::kCallchestonce[1], 1);
    engine.store().SetString(keys::kLastChestOpenDay[2], text);
    StartMenu();
    ShowDaily();
    ShowSevenDays();
    EXPECT_TRUE(Logged("DailyReward: \"LastChestOpen\" holds no opening time (\"" +
                       std::string(text) + "\")"))
        << text;
    EXPECT_TRUE(Logged("DailyRewardPanelsDay3: \"LastChestOpenDay3\" holds no opening time"));
    EXPECT_TRUE(Daily()->ChestButton->interactable) << text;
    // An unreadable stamp becomes 0, an opening so long ago that any wait has passed, which is why
    // the chest stays ready.
    EXPECT_EQ(Daily()->lastchestopen, 0u);
    EXPECT_TRUE(Day(3)->ChestButton->interactable) << text;
    EXPECT_TRUE(Day(3)->isChestReady());
  }
}

TEST_F(ChestsTest, DayOnePaysAtOnceThenWaitsSevenDaysOnEveryLaterStart) {
  StartMenu();
  ShowSevenDays();
  SevenDayChest* day1 = Day(1);
  ASSERT_TRUE(day1->ChestButton->interactable);
  const int coins = day1->CoinsGive;
  ASSERT_GT(coins, 0);
  const int before = Coins();
  ASSERT_TRUE(day1->ChestButton->Press());
  EXPECT_EQ(Coins(), before + coins);
  EXPECT_TRUE(day1->DailyBonusPopup->activeSelf());
  EXPECT_EQ(day1->DailyValue->text, "You got " + std::to_string(coins) + " coins!");
  // This flag records that the first opening was made; from then on day 1 waits the whole week.
  EXPECT_EQ(engine.store().GetInt(keys::kNewValueDay1), 1);
  EXPECT_EQ(day1->MsToWait, SevenDayChest::kWeekMs);
  day1->PopupOff();
  EXPECT_FALSE(day1->DailyBonusPopup->activeSelf());

  // Whatever the scene sets, the week holds on every later start.
  for (int start = 0; start < 2; ++start) {
    // StartMenu's steps without its frame, so the one-second wait set below is in place before any
    // frame runs and the chest itself has to replace it with the week.
    engine.LoadScene("MainMenu");
    engine.ApplyPendingLoad();
    Day(1)->MsToWait = 1000.0f;
    ShowSevenDays();
    EXPECT_EQ(Day(1)->MsToWait, SevenDayChest::kWeekMs);
    EXPECT_FALSE(Day(1)->ChestButton->interactable);
    // A frame into the week; the float seconds may still round to the whole week.
    const std::string& label = Day(1)->ChestTimer->text;
    EXPECT_TRUE(label == "168h 00m 00s" || label.rfind("167h 59m ", 0) == 0) << label;
  }
  // The two starts did not restamp the chest, so the week since the claim is over even though this
  // advance adds exactly seven days.
  engine.clock().Advance(7 * 86400.0);
  engine.Frame();
  EXPECT_TRUE(Day(1)->ChestButton->interactable);
  EXPECT_EQ(Day(1)->ChestTimer->text, "Ready to open!");
  EXPECT_TRUE(Day(1)->ChestButton->Press());
  EXPECT_EQ(Coins(), before + 2 * coins);
}

TEST_F(ChestsTest, DaysTwoToSevenPrimeQuietlyThenPayOnEveryReadyOpening) {
  StartMenu();
  const std::map<std::string, std::string> untouched = Snapshot();
  // Priming stamps the chests during the shown frame, so the stamp is checked between the clock
  // before and after it, not against one exact tick.
  const auto notBefore = static_cast<uint64_t>(engine.clock().NowTicks());
  ShowSevenDays();
  const uint64_t shownAt = Day(2)->lastchestopen;
  EXPECT_GE(shownAt, notBefore);
  EXPECT_LE(shownAt, static_cast<uint64_t>(engine.clock().NowTicks()));
  for (int n = 2; n <= 7; ++n) {
    SevenDayChest* chest = Day(n);
    const size_t k = static_cast<size_t>(n - 2);
    EXPECT_EQ(engine.store().GetInt(keys::kCallchestonce[k]), 1) << n;
    EXPECT_NE(engine.store().GetInt(keys::kValueOnceSet[k]), 1) << n;
    EXPECT_EQ(engine.store().GetString(keys::kLastChestOpenDay[k + 1]), std::to_string(shownAt));
    EXPECT_FALSE(chest->ChestButton->interactable) << n;
    EXPECT_FALSE(chest->DailyBonusPopup->activeSelf()) << n;
  }
  EXPECT_EQ(Coins(), 0);
  // Day 1 primes nothing.
  EXPECT_EQ(Snapshot()[std::string(keys::kLastChestOpenDay[0])],
            untouched.at(std::string(keys::kLastChestOpenDay[0])));

  // A later start does not prime again.
  engine.clock().Advance(60.0);
  // A minute later the stamps must be unchanged. Priming again at each start would restart the
  // waits, and a player who opens the menu often would never see these chests ready.
  StartMenu();
  ShowSevenDays();
  for (int n = 2; n <= 7; ++n)
    EXPECT_EQ(engine.store().GetString(keys::kLastChestOpenDay[static_cast<size_t>(n - 1)]),
              std::to_string(shownAt));

  for (int n = 2; n <= 7; ++n) {
    SevenDayChest* chest = Day(n);
    const size_t k = static_cast<size_t>(n - 2);
    // The added second is 1000 ms, well above the float's rounding even at a week's length, so the
    // chest is surely past its wait.
    engine.clock().Advance(chest->MsToWait / 1000.0 + 1.0);
    engine.Frame();
    ASSERT_TRUE(chest->ChestButton->interactable) << n;
    EXPECT_EQ(chest->ChestTimer->text, "Ready!");
    // The flag is set once the chest turns ready, before the press, so it is already in the
    // snapshot below and does not count as a change made by the opening.
    EXPECT_EQ(engine.store().GetInt(keys::kValueOnceSet[k]), 1);

    // Two ready openings in a row, both paying, each touching only this chest's keys.
    for (int opening = 0; opening < 2; ++opening) {
      const std::map<std::string, std::string> before = Snapshot();
      const int coins = Coins();
      ASSERT_TRUE(chest->ChestButton->Press()) << n << " " << opening;
      EXPECT_EQ(Coins(), coins + chest->CoinsGive);
      EXPECT_TRUE(chest->DailyBonusPopup->activeSelf());
      EXPECT_EQ(chest->DailyValue->text, "You Got " + std::to_string(chest->CoinsGive) + " Coins");
      EXPECT_FALSE(chest->ChestButton->interactable);
      std::map<std::string, std::string> after = Snapshot();
      // The chest's own stamp is the one key an opening may change. It is taken out of both maps,
      // and the rest must match exactly.
      after.erase(std::string(keys::kLastChestOpenDay[static_cast<size_t>(n - 1)]));
      std::map<std::string, std::string> expected = before;
      expected.erase(std::string(keys::kLastChestOpenDay[static_cast<size_t>(n - 1)]));
      EXPECT_EQ(after, expected) << n;
      chest->PopupOff();
      engine.clock().Advance(chest->MsToWait / 1000.0 + 1.0);
      engine.Frame();
    }
  }
}

TEST_F(ChestsTest, OpeningTheDailyChestOrDayOneLeavesTheOtherChestsAlone) {
  StartMenu();
  ShowSevenDays();
  ShowDaily();
  // Taken after both panels were shown, so the stamps and flags written by priming are already in
  // it and only the presses can make a difference.
  std::map<std::string, std::string> before = Snapshot();
  ASSERT_TRUE(Day(1)->ChestButton->Press());
  std::map<std::string, std::string> after = Snapshot();
  for (std::string_view own : {keys::kLastChestOpenDay[0], keys::kNewValueDay1}) {
    before.erase(std::string(own));
    after.erase(std::string(own));
  }
  EXPECT_EQ(after, before);

  before = Snapshot();
  ASSERT_TRUE(Daily()->ChestButton->Press());
  after = Snapshot();
  before.erase(std::string(keys::kLastChestOpen));
  after.erase(std::string(keys::kLastChestOpen));
  EXPECT_EQ(after, before);
}

TEST_F(ChestsTest, EverySevenDayChestHasItsOwnTypeWithItsOperations) {
  const char* const names[] = {"DailyRewardPanelsDay1", "DailyRewardPanelsDay2",
                               "DailyRewardPanelsDay3", "DailyRewardPanelsDay4",
                               "DailyRewardPanelsDay5", "DailyRewardPanelsDay6",
                               "DailyRewardPanelsDay7"};
  StartMenu();
  for (int n = 1; n <= 7; ++n) {
    const TypeInfo* type = Day(n)->typeInfo();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name(), names[n - 1]);
    // The same pointer, not just an equal name: the registry must hand back the very type the
    // component reports.
    EXPECT_EQ(TypeRegistry::Find(names[n - 1]), type);
    EXPECT_NE(type->FindOperation("ChestClick"), nullptr);
    EXPECT_NE(type->FindOperation("PopupOff"), nullptr);
    EXPECT_EQ(Day(n)->day(), n);
  }
  EXPECT_NE(TypeRegistry::Find("DailyReward")->FindOperation("ChestClick"), nullptr);
}

}  // namespace
}  // namespace scopeline::testing
