// The shop: rifles bought with coins, packs exchanged for rewarded-video points, the grants the
// menus use, the per-frame clamp of the balance and the rifle price labels.

#include "menus/deduction_money.h"

#include <gmock/gmock.h>

#include <limits>
#include <string>
#include <vector>

#include "support/services_fixture.h"
#include "content/scenes/shop.h"
#include "menus/main_menu_ui.h"
#include "platform/i18n/localizer.h"
#include "services/achievement_ids.h"
#include "state/keys.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks the shop on a small live scene: a test seeds balances in the store, reaches a
// DeductionMoney operation by a scene button or by its registered name, then reads back the store,
// toasts, sounds, achievements and animation triggers. ShopTest builds the scene and finds the
// shop, and RifleTest and PackTest reuse it once per row of their tables. The shop pointer is null
// until SetUp has loaded the scenes. Purchases through a button follow one order: seed the
// balance, show the panel, run a frame, press, compare.
class ShopTest : public testing::ServicesTest {
 public:
  // The constructor only registers the builder; the objects come into being when SetUp loads
  // "Shop" by that name.
  ShopTest() {
    // A small main menu: the canvas with its points counter, and the shop on it.
    engine.RegisterScene("Shop", [](Scene& s) {
      GameObject* canvas = content::Element(
          s, nullptr, "Canvas", {.at = content::kCanvasCentre, .size = content::kCanvasSize});
      auto* menu = canvas->AddComponent<MainMenuUI>();
      // PackTest reads this label through counter() to see the points balance the player would
      // see.
      menu->TotalRWP = content::Label(s, canvas, "TotalRWP", "",
                                      {.at = content::OnScreen({1780, 1020}), .size = {300, 60}});
      content::AddShop(s, canvas);
    });
  }

  // A fatal failure in SetUp keeps googletest from running the test body, so the tests use shop
  // without checking it for null.
  void SetUp() override {
    Load("GameTitle");
    Load("Shop");
    engine.Frame();
    shop = DeductionMoney::instance;
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(engine.Find("DeductionMoney"), &shop->gameObject());
    // Tests compare the whole list with ElementsAre, so a clip played while the scenes loaded
    // would break them if it stayed here.
    sounds.clear();
  }

  // The view is copied into an owned string, because the list is read long after the callback has
  // returned.
  void OnSound(std::string_view clip) override { sounds.emplace_back(clip); }
  // The base handler runs first so that its own record of the achievement is still made;
  // progresses adds the value beside it.
  void OnAchievementReported(std::string_view id, double progress) override {
    ServicesTest::OnAchievementReported(id, progress);
    progresses.push_back(progress);
  }

  // Through the registered operation, as a button or the console reaches it.
  void Call(const std::string& op, OpArg arg = {}) {
    // A failed ASSERT in this helper, as in Press, leaves only the helper; the calling test goes
    // on and fails there as well.
    const Operation* o = DeductionMoney::Type().FindOperation(op);
    ASSERT_NE(o, nullptr) << op << " is not registered";
    o->call(*shop, arg);
  }
  // The frame lets everything that follows the panel's visibility catch up before the next step,
  // such as the shop's isGunPanel flag.
  void Show(GameObject* panel, bool shown) {
    panel->SetActive(shown);
    engine.Frame();
  }
  // Goes through the scene button, so a missing button or a press that is not accepted fails here
  // and not in a later balance check.
  void Press(const std::string& button) {
    GameObject* o = engine.Find(button);
    ASSERT_NE(o, nullptr) << button << " is not shown";
    ASSERT_TRUE(o->GetComponent<Button>()->Press());
  }
  // Tests rely on a key that was never written reading as 0: a rifle not bought is expected to be
  // 0 without any setup.
  int Stored(std::string_view key) { return engine.store().GetInt(key); }
  // Toasts are expected in upper case, so the translated term is converted the same way and no
  // sentence is spelled out in the tests.
  std::string Toast(const char* term) {
    return ToUpperCase(engine.Service<Localizer>().Translate(term));
  }
  std::vector<std::string> Triggers(const Animator* anim) { return anim->firedTriggers(); }

  DeductionMoney* shop = nullptr;
  std::vector<std::string> sounds;
  std::vector<double> progresses;
};

// One name serves as the store key, as the prefix of the button ("m24Buybt") and as the prefix of
// the label ("m24Price"), so its exact spelling and case matter.
struct RifleCase {
  const char* name;
  // A pointer to member reads the price from the live shop, so the tests follow a price change
  // without an edit here.
  int DeductionMoney::*price;
  const char* achievement;  // empty: none
};

// The order of rows is part of the data: RiflePricesGrowWithTheRifle walks them and needs each
// price above the one before, so a new rifle belongs at its place by price.
const RifleCase kRifles[] = {
    {"m24", &DeductionMoney::price_M24Gun, "achievement_buy_m24"},
    {"Sks", &DeductionMoney::price_SksGun, "achievement_buy_sks"},
    {"minisniper", &DeductionMoney::price_MiniGun, "achievement_buy_mini_sniper"},
    {"vss142", &DeductionMoney::price_VSS142Gun, ""},
    {"awmr182", &DeductionMoney::price_Awmr182Gun, "achievement_buy_awm_r182"},
    {"vss199", &DeductionMoney::price_VSS199Gun, "achievement_buy_vss_199"},
};

// Only the parameter interface is added, since ShopTest already derives from the googletest base
// and TestWithParam would bring in a second one.
class RifleTest : public ShopTest, public ::testing::WithParamInterface<RifleCase> {};

// A balance equal to the price is the edge of the affordability check; a shop that demanded even
// one coin more would fail here.
TEST_P(RifleTest, AnExactBalanceBuysTheRifleAndReportsItsAchievement) {
  const RifleCase& rifle = GetParam();
  const int price = shop->*rifle.price;
  engine.store().SetInt(keys::kScore, price);
  Show(shop->GunPanel, true);
  Press(std::string(rifle.name) + "Buybt");
  EXPECT_EQ(Stored(keys::kScore), 0);
  EXPECT_EQ(Stored(rifle.name), 1);
  EXPECT_THAT(sounds, ElementsAre("buyCoin"));
  EXPECT_THAT(toasts, IsEmpty());
  if (*rifle.achievement) {
    EXPECT_THAT(achievements, ElementsAre(rifle.achievement));
    EXPECT_THAT(progresses, ElementsAre(100.0));
  } else {
    EXPECT_THAT(achievements, IsEmpty());
  }
  // Only the chosen rifle's key may change, so a mix-up between two rifles is caught even when the
  // price taken is right.
  for (const RifleCase& other : kRifles) {
    if (std::string(other.name) != rifle.name) {
      EXPECT_EQ(Stored(other.name), 0) << other.name;
    }
  }
  // One more frame shows that the per-frame clamp leaves an exact zero alone and nothing is
  // charged again.
  engine.Frame();
  EXPECT_EQ(Stored(keys::kScore), 0);
}

// The other side of the same edge: with price - 1 coins nothing may be stored, and the warning
// must play on the coin counter, not on the points counter.
TEST_P(RifleTest, OneCoinShortRefusesWithTheToastTheFailSoundAndTheCoinWarning) {
  const RifleCase& rifle = GetParam();
  const int price = shop->*rifle.price;
  engine.store().SetInt(keys::kScore, price - 1);
  Show(shop->GunPanel, true);
  Press(std::string(rifle.name) + "Buybt");
  EXPECT_EQ(Stored(keys::kScore), price - 1);
  EXPECT_EQ(Stored(rifle.name), 0);
  EXPECT_THAT(toasts, ElementsAre(Toast("Game.Notice.NoEnoughCoin")));
  EXPECT_THAT(sounds, ElementsAre("Toast", "buyFail"));  // the toast is heard as it shows
  EXPECT_THAT(Triggers(shop->CoinAnim), ElementsAre("Set Warning"));
  EXPECT_THAT(Triggers(shop->RVPanim), IsEmpty());
  EXPECT_THAT(achievements, IsEmpty());
}

// The rifle name becomes the test's suffix; googletest accepts only letters, digits and
// underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(EveryRifle, RifleTest, ::testing::ValuesIn(kRifles),
                         [](const auto& p) { return std::string(p.param.name); });

// Starting from 0 also demands that the cheapest price is positive, and the strict comparison
// rejects two equal prices.
TEST_F(ShopTest, RiflePricesGrowWithTheRifle) {
  int previous = 0;
  for (const RifleCase& rifle : kRifles) {
    EXPECT_GT(shop->*rifle.price, previous) << rifle.name;
    previous = shop->*rifle.price;
  }
}

// The names differ from real ones only by case or a trailing space, or are empty, so matching must
// be exact. The large balance and the shown panel rule out other reasons for a refusal, and not
// even a toast may appear.
TEST_F(ShopTest, NamesThatAreNoRifleBuyNothing) {
  engine.store().SetInt(keys::kScore, 1'000'000);
  Show(shop->GunPanel, true);
  for (const char* name : {"M24", "sks", "MiniSniper", "VSS142", "Awmr182", "VSS199", "m24 ", ""}) {
    Call("DeductCoin", std::string(name));
  }
  EXPECT_EQ(Stored(keys::kScore), 1'000'000);
  for (const RifleCase& rifle : kRifles)
    EXPECT_EQ(Stored(rifle.name), 0) << rifle.name;
  EXPECT_THAT(sounds, IsEmpty());
  EXPECT_THAT(toasts, IsEmpty());
  EXPECT_THAT(achievements, IsEmpty());
}

// Uses Call because a hidden button cannot be pressed; the operation itself has to refuse, both
// before the panel was ever shown and after it was hidden again.
TEST_F(ShopTest, NothingIsBoughtWhileTheRifleShopIsHidden) {
  engine.store().SetInt(keys::kScore, 1'000'000);
  Call("DeductCoin", std::string("m24"));  // never shown yet
  Show(shop->GunPanel, true);
  Show(shop->GunPanel, false);
  Call("DeductCoin", std::string("Sks"));  // shown, then hidden again
  EXPECT_EQ(Stored(keys::kScore), 1'000'000);
  EXPECT_EQ(Stored(keys::kM24), 0);
  EXPECT_EQ(Stored(keys::kSks), 0);
  EXPECT_THAT(sounds, IsEmpty());
  EXPECT_FALSE(shop->isGunPanel);
}

// The clamp works from below only: -250 becomes 0, while 40 passes through a frame unchanged.
TEST_F(ShopTest, ANegativeBalanceIsZeroByTheNextFrame) {
  engine.store().SetInt(keys::kScore, -250);
  engine.Frame();
  EXPECT_EQ(Stored(keys::kScore), 0);
  engine.store().SetInt(keys::kScore, 40);
  engine.Frame();
  EXPECT_EQ(Stored(keys::kScore), 40);
}

TEST_F(ShopTest, PackPriceLabelsShowTheirPricesFromTheStart) {
  // Without these checks an empty label list would let the loops below pass without comparing
  // anything.
  ASSERT_FALSE(shop->txt_CoinPrice.empty());
  ASSERT_FALSE(shop->txt_HealthPrice.empty());
  // Labels and prices pair up by index, and the loop runs over the labels, so there must be at
  // least as many prices as labels.
  for (size_t i = 0; i < shop->txt_CoinPrice.size(); ++i) {
    EXPECT_EQ(shop->txt_CoinPrice[i]->text, std::to_string(shop->coinPrice[i]));
  }
  for (size_t i = 0; i < shop->txt_HealthPrice.size(); ++i) {
    EXPECT_EQ(shop->txt_HealthPrice[i]->text, std::to_string(shop->HealthPrice[i]));
  }
}

// Pack numbers start at 1 and list indexes at 0. With distinct entries a wrong index shows in the
// sums: pack 1 leaves 12 - 7 = 5 points and gives 5 + 100 = 105 coins, where the second entry
// would leave 1 point and give 205.
TEST_F(ShopTest, CoinPackOneUsesTheFirstEntries) {
  shop->coinPrice = {7, 11, 13};
  shop->coinReward = {100, 200, 300};
  GoogleAds::instance->SaveRewardedVideoPoints(12);
  engine.store().SetInt(keys::kScore, 5);
  Call("GetCoinByRewardedVideoPoints", 1);
  EXPECT_EQ(Stored(keys::kScore), 105);
  EXPECT_EQ(Stored(keys::kRewardedVideoPoints), 5);
  EXPECT_THAT(sounds, ElementsAre("buyCoin"));
}

struct PackCase {
  const char* kind;  // "Coin" or "Health"
  // Counted from 1 as on the buttons; price() and reward() subtract 1 to index the lists.
  int pack;
};

class PackTest : public ShopTest, public ::testing::WithParamInterface<PackCase> {
 public:
  // The comparison goes through std::string because == on two char pointers would compare
  // addresses, not text.
  bool coin() const { return std::string(GetParam().kind) == "Coin"; }
  int price() const { return (coin() ? shop->coinPrice : shop->HealthPrice)[GetParam().pack - 1]; }
  int reward() const {
    return (coin() ? shop->coinReward : shop->HealthReward)[GetParam().pack - 1];
  }
  // The store key that the pack adds to: coins for a coin pack, health for a health pack.
  std::string_view goods() const { return coin() ? keys::kScore : keys::kGiveHealth; }
  // Shows the page that holds the button, then builds the button's name from the row, for example
  // "CoinPack2Buybt".
  void Buy() {
    GameObject* panel = coin() ? engine.Find("Canvas")->FindChild("CoinPanel") : shop->HealthPanel;
    ASSERT_NE(panel, nullptr);
    Show(panel, true);
    Press(std::string(GetParam().kind) + "Pack" + std::to_string(GetParam().pack) + "Buybt");
  }
  Text* counter() { return engine.Find("Canvas")->GetComponent<MainMenuUI>()->TotalRWP; }
};

// Press runs no frame after the purchase, so the "0" must be written during the press itself.
// Points have to reach zero in both the store and the GoogleAds field, and starting the goods at 3
// tells adding from overwriting.
TEST_P(PackTest, ExactlyThePackPriceBuysItAndTheCounterShowsZeroAtOnce) {
  GoogleAds::instance->SaveRewardedVideoPoints(price());
  engine.store().SetInt(goods(), 3);
  counter()->text = "old";
  Buy();
  EXPECT_EQ(counter()->text, "0");
  EXPECT_EQ(Stored(keys::kRewardedVideoPoints), 0);
  EXPECT_EQ(GoogleAds::instance->RewardedVideoPoint, 0);
  EXPECT_EQ(Stored(goods()), 3 + reward());
  EXPECT_THAT(sounds, ElementsAre(coin() ? "buyCoin" : "buyHealth"));
  EXPECT_THAT(toasts, IsEmpty());
}

TEST_P(PackTest, OnePointShortRefusesWithThePointsWarningAndChangesNothing) {
  GoogleAds::instance->SaveRewardedVideoPoints(price() - 1);
  engine.store().SetInt(goods(), 3);
  // A marker the shop would not write, so the balance expected below proves that the label was
  // refreshed.
  counter()->text = "old";
  Buy();
  // The counter follows the store, which the refusal left as it was.
  EXPECT_EQ(counter()->text, std::to_string(price() - 1));
  EXPECT_EQ(Stored(keys::kRewardedVideoPoints), price() - 1);
  EXPECT_EQ(Stored(goods()), 3);
  EXPECT_THAT(toasts, ElementsAre(Toast("Game.Notice.NoEnoughRVP")));
  EXPECT_THAT(sounds, ElementsAre("Toast", "buyFail"));  // the toast is heard as it shows
  // The mirror of the rifle case: points are short here, so the points counter warns and the coin
  // counter stays still.
  EXPECT_THAT(Triggers(shop->RVPanim), ElementsAre("Set Warning"));
  EXPECT_THAT(Triggers(shop->CoinAnim), IsEmpty());
}

// The rows are listed by hand, so a pack added to the shop is tested only once it gets a row here.
INSTANTIATE_TEST_SUITE_P(EveryPack, PackTest,
                         ::testing::Values(PackCase{"Coin", 1}, PackCase{"Coin", 2},
                                           PackCase{"Coin", 3}, PackCase{"Health", 1},
                                           PackCase{"Health", 2}),
                         [](const auto& p) {
                           return std::string(p.param.kind) + std::to_string(p.param.pack);
                         });

TEST_F(ShopTest, APackNumberOutsideThePacksExchangesNothingAndSaysSo) {
  GoogleAds::instance->SaveRewardedVideoPoints(1000);
  const int coinPacks = static_cast<int>(shop->coinPrice.size());
  const int healthPacks = static_cast<int>(shop->HealthPrice.size());
  // Covers both edges: 0 would index -1, and one more than the size would read past the end of the
  // list.
  for (int pack : {0, -1, coinPacks + 1})
    Call("GetCoinByRewardedVideoPoints", pack);
  for (int pack : {0, healthPacks + 1})
    Call("GetHealthByRewardedVideoPoints", pack);
  // A reward list shorter than its prices leaves the unrewarded pack unsold.
  shop->coinReward.pop_back();
  // The last coin pack still has a price but no reward now, so taking the points would give
  // nothing in return.
  Call("GetCoinByRewardedVideoPoints", coinPacks);
  EXPECT_EQ(Stored(keys::kRewardedVideoPoints), 1000);
  EXPECT_EQ(Stored(keys::kScore), 0);
  EXPECT_EQ(Stored(keys::kGiveHealth), 0);
  EXPECT_THAT(sounds, IsEmpty());
  int lines = 0;
  for (const std::string& line : logs) {
    if (line.find("shop: there is no ") == 0) ++lines;
  }
  // One log line for each refused call: three coin numbers, two health numbers and the pack
  // without a reward. Matching at position 0 counts only lines that begin with the phrase.
  EXPECT_EQ(lines, 6);
}

TEST_F(ShopTest, GrantsAddToTheStoredCounts) {
  engine.store().SetInt(keys::kGrenade, 4);
  Call("GiveGrenade", 3);
  EXPECT_EQ(Stored(keys::kGrenade), 7);
  EXPECT_EQ(shop->Grenade, 7);
  // The grant must start from the store and not from the shop's Grenade field, which still holds
  // 7: 10 + 1 gives 11, where the field would give 8.
  engine.store().SetInt(keys::kGrenade, 10);  // changed elsewhere since the last grant
  Call("WatchAddforGrendae");
  EXPECT_EQ(Stored(keys::kGrenade), 11);
  // The grenade offer's button: the grenade comes with a video watched to the end, none with
  // one closed early.
  Show(shop->GrenadesPanel, true);
  Run(0.6);
  ads->policy().watchFull = false;
  Press("WatchVideoForGrenade");
  Run(1.2);
  EXPECT_EQ(Stored(keys::kGrenade), 11);
  EXPECT_THAT(toasts, ElementsAre(Toast("Game.Notice.VideoNotFinished")));
  Run(0.6);
  ads->policy().watchFull = true;
  Press("WatchVideoForGrenade");
  Press("WatchVideoForGrenade");  // a second press while the video shows asks for nothing
  Run(3.2);
  EXPECT_EQ(Stored(keys::kGrenade), 12);
  // Still the one toast of the unfinished video, so neither the full video nor the extra press
  // added another.
  EXPECT_EQ(toasts.size(), 1u);

  engine.store().SetInt(keys::kScore, 20);
  Call("GiveCoin", 30);
  EXPECT_EQ(Stored(keys::kScore), 50);
  engine.store().SetInt(keys::kGiveHealth, 2);
  Call("TransferHealth", 5);
  EXPECT_EQ(Stored(keys::kGiveHealth), 7);
}

// The balance is 5 below the 32-bit limit, so adding 100 directly would overflow, which is
// undefined for signed integers. The grant has to stop at the limit and drop the other 95.
TEST_F(ShopTest, ACoinGrantStopsAtTheLargestBalanceInsteadOfWrapping) {
  engine.store().SetInt(keys::kScore, std::numeric_limits<int32_t>::max() - 5);
  Call("GiveCoin", 100);
  EXPECT_EQ(Stored(keys::kScore), std::numeric_limits<int32_t>::max());
}

TEST_F(ShopTest, RiflePriceLabelsShowThePriceEachTimeTheyAreShown) {
  Show(shop->GunPanel, true);
  Run(0.1);
  const std::string sentence = engine.Service<Localizer>().Translate("MainMenu.GunSelection.Price");
  for (const RifleCase& rifle : kRifles) {
    GameObject* label = engine.Find(std::string(rifle.name) + "Price");
    ASSERT_NE(label, nullptr) << rifle.name;
    EXPECT_EQ(label->GetComponent<Text>()->text,
              FillPlaceholders(sentence, {std::to_string(shop->*rifle.price)}))
        << rifle.name;
  }
  Show(shop->GunPanel, false);
  // Changed while the panel is hidden, so a label filled in only once would still show the old
  // price when the panel opens again.
  shop->price_SksGun = 777;
  Show(shop->GunPanel, true);
  Run(0.1);
  EXPECT_EQ(engine.Find("SksPrice")->GetComponent<Text>()->text,
            FillPlaceholders(sentence, {"777"}));
}

}  // namespace
}  // namespace scopeline
