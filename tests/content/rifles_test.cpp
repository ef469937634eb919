// The rifle table: the shipped one holds every rifle the controllers name, with the keys saved
// games hold; a broken row or a rifle asked for but missing is said with the file and the rifle.

#include "content/rifles.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/scenes/mission_layouts.h"

namespace scopeline::content {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the order of the list it is given, so that ElementsAre can check the order as well as the
// members.
std::vector<std::string> Names(const std::vector<const Rifle*>& rifles) {
  std::vector<std::string> names;
  for (const Rifle* r : rifles)
    names.push_back(r->name);
  return names;
}

// The first `n` of `names`: the first seven rifles keep their orders when rows are added after.
std::vector<std::string> First(std::vector<std::string> names, size_t n) {
  // Without the min, resize would pad a short list with empty strings; with it, a table of five
  // rifles gives five names and the comparison fails on the length.
  names.resize(std::min(n, names.size()));
  return names;
}

TEST(RifleTable, TheShippedTableHoldsTheSevenRiflesInTheirOrders) {
  const RifleTable& table = ShippedRifles();
  EXPECT_THAT(table.errors, IsEmpty());
  // The table has three orders, checked in turn: its rows, the showroom and the shop. The rows are
  // compared by the name carried in a mission, which can differ from the rifle's own: "StartRifle"
  // is in this list, "awmro91" in the showroom's.
  std::vector<std::string> carried;
  for (const Rifle& r : table.rifles)
    carried.push_back(r.inMission);
  EXPECT_THAT(First(carried, 7),
              ElementsAre("StartRifle", "m24", "vss142", "Sks", "minisniper", "awmr182", "vss199"));
  EXPECT_THAT(First(Names(table.Showroom()), 7),
              ElementsAre("m24", "awmro91", "vss142", "Sks", "minisniper", "awmr182", "vss199"));
  // The WeaponName numbers.
  EXPECT_THAT(First(Names(table.ForSale()), 6),
              ElementsAre("m24", "Sks", "minisniper", "vss142", "awmr182", "vss199"));
  // Whatever ForSale returns must have a sale, so it is dereferenced without a test. The whole
  // list is walked, so rows added after the first six must keep the rule too.
  for (const Rifle* r : table.ForSale())
    EXPECT_EQ(r->sale->key, r->name) << "saved games hold the rifle's name as its key";
  EXPECT_TRUE(table.Find("awmro91")->starter);
  EXPECT_FALSE(table.Find("awmro91")->sale);
  EXPECT_EQ(table.Find("vss142")->sale->achievement, "");
  EXPECT_EQ(table.Find("m24")->sale->achievement, "achievement_buy_m24");
}

// What a player expects of a heavier rifle: it sways less through the scope, kicks harder,
// cycles slower and zooms further; a bolt-action rifle among them works its bolt.
TEST(RifleTable, AHeavierRifleSwaysLessKicksHarderCyclesSlowerAndZoomsFurther) {
  // Pointers into the table are sorted, so the table's own order, which other tests check, is left
  // alone.
  std::vector<const Rifle*> byWeight;
  for (const Rifle& r : ShippedRifles().rifles)
    byWeight.push_back(&r);
  std::sort(byWeight.begin(), byWeight.end(),
            [](const Rifle* a, const Rifle* b) { return a->weight < b->weight; });
  // Guards the loop below, which would pass without comparing anything if the table held fewer
  // than two rifles.
  ASSERT_GE(byWeight.size(), 7u);
  // Comparing neighbours is enough, since each relation carries along the list: seven rifles need
  // six comparisons, not twenty-one.
  for (size_t i = 1; i < byWeight.size(); ++i) {
    const Rifle& lighter = *byWeight[i - 1];
    const Rifle& heavier = *byWeight[i];
    SCOPED_TRACE(lighter.name + " and the heavier " + heavier.name);
    // After the sort this can fail only on equal weights, which would leave it open which of the
    // two is the heavier.
    EXPECT_LT(lighter.weight, heavier.weight);
    EXPECT_GT(lighter.sway, heavier.sway);
    EXPECT_LT(lighter.kick, heavier.kick);
    EXPECT_LT(lighter.fireInterval, heavier.fireInterval);
    // "zoom" holds fields of view, so a smaller last value means a closer view; that is why the
    // heavier rifle must have the lesser number.
    EXPECT_GT(lighter.zoom.back(), heavier.zoom.back()) << "the narrowest view through the scope";
  }
  // Sway falls as weight rises, so the lightest rifle has the most of it; a zero here would mean
  // that no rifle sways at all.
  EXPECT_GT(byWeight.front()->sway, 0.0f);
  // With the next line, this asks for a mix: at least one rifle works a bolt and at least one does
  // not.
  EXPECT_TRUE(std::any_of(byWeight.begin(), byWeight.end(), [](const Rifle* r) { return r->boltAction; }));
  EXPECT_FALSE(std::all_of(byWeight.begin(), byWeight.end(), [](const Rifle* r) { return r->boltAction; }));
}

TEST(RifleTable, EveryShotIsAmongTheGamesClips) {
  std::string error;
  const auto recipes = SoundRecipes(error);
  ASSERT_TRUE(recipes) << error;
  const auto doc = nlohmann::json::parse(*recipes);
  // A shot's recipe is written in the rifle's own row, and must appear unchanged in the combined
  // recipes under the clip name that the row gives.
  for (const Rifle& r : ShippedRifles().rifles)
    EXPECT_EQ(doc["clips"][r.shotClip], r.shotRecipe) << r.name;
  EXPECT_TRUE(doc["clips"].contains("Bolt")) << "recipes.json's own clips stay";
}

// A table of rows made from one good row, each case changing one field.
class RifleRows : public ::testing::Test {
 public:
  // `place` serves for both the showroom and the shop and sets the price, so rows with different
  // names and places do not clash. Place 0 gives a price of 0, the least allowed, and place 2
  // gives 200. Fields left out here, such as "sway", "kick", "boltAction" and "starter", are
  // optional: a row without them reads without error.
  static nlohmann::json Row(const std::string& name, int place) {
    return {
        {"name", name},
        {"picture", "rifle_" + name},
        {"showroomPlace", place},
        {"sale", {{"place", place}, {"key", name}, {"price", 100 * place}}},
        {"damage", 80},
        {"fireInterval", 1.0},
        {"magazine", 5},
        {"reload", 2.0},
        {"zoom", {20, 10}},
        {"shot",
         {{"clip", "Shot_" + name},
          {"recipe", {{"length", 0.5}, {"layers", nlohmann::json::array()}}}}},
        {"model",
         {{"parts",
           {{{"name", "body"}, {"mesh", "box"}, {"center", {0, 0, 0}}, {"size", {1, 1, 1}}}}}}}};
  }
  // ReadRifleTable takes text, so the rows are written out as JSON first and go through its parser
  // as well as its checks.
  static RifleTable Read(const std::vector<nlohmann::json>& rows) {
    return ReadRifleTable("rifles.json", nlohmann::json{{"rifles", rows}}.dump());
  }
};

TEST_F(RifleRows, ABrokenRowIsLeftOutAndSaidWithTheFileAndTheRifle) {
  struct Case {
    const char* field;
    nlohmann::json value;  // null: the field is taken out
    const char* error;
  };
  // The broken row is rifles[1], named "b" except where the case renames it to "a", which the
  // message then shows. Row "a" holds place 0 and key "a", so the cases about values already taken
  // clash with it. A new "sale", "shot" or "model" replaces the whole object, so each must be
  // complete apart from its one fault.
  const Case cases[] = {
      {"picture", nullptr, "rifles.json, rifles[1] (b): needs a \"picture\""},
      {"damage", "heavy", "rifles.json, rifles[1] (b): \"damage\" must be a number of at least 1"},
      {"magazine", 0,
       "rifles.json, rifles[1] (b): \"magazine\" must be a whole number of at least 1"},
      {"zoom", nlohmann::json::array(),
       "rifles.json, rifles[1] (b): \"zoom\" must be a list of the scope's fields of view"},
      {"shot",
       {{"clip", "Shot_b"}},
       "rifles.json, rifles[1] (b): \"shot\" needs a \"clip\" name and its \"recipe\""},
      {"sale",
       {{"place", 1}, {"price", 5}},
       "rifles.json, rifles[1] (b): \"sale\" needs a \"key\", the rifle's ownership key"},
      {"sale",
       {{"place", 1}, {"key", "b"}, {"price", -5}},
       "rifles.json, rifles[1] (b): \"price\" must be a whole number of at least 0"},
      {"model",
       {{"parts", {{{"mesh", "cone"}, {"center", {0, 0, 0}}, {"size", {1, 1, 1}}}}}},
       "rifles.json, rifles[1] (b).model, parts[0]: needs a \"mesh\" (box, prism, capsule, "
       "sphere, cylinder), a \"center\" and a \"size\""},
      {"starter", "yes", "rifles.json, rifles[1] (b): type must be boolean, but is string"},
      {"sway", -1, "rifles.json, rifles[1] (b): \"sway\" must be a number of at least 0"},
      {"kick", "hard", "rifles.json, rifles[1] (b): \"kick\" must be a number of at least 0"},
      {"boltAction", 1, "rifles.json, rifles[1] (b): \"boltAction\" must be true or false"},
      // What another row already has.
      {"name", "a", "rifles.json, rifles[1] (a): another rifle is named \"a\""},
      {"showroomPlace", 0, "rifles.json, rifles[1] (b): \"showroomPlace\" 0 is a's"},
      {"sale",
       {{"place", 0}, {"key", "b"}, {"price", 5}},
       "rifles.json, rifles[1] (b): the shop's place 0 is a's"},
      {"sale",
       {{"place", 1}, {"key", "a"}, {"price", 5}},
       "rifles.json, rifles[1] (b): the key \"a\" is a's"},
      // Buying it would write over the coin balance.
      {"sale",
       {{"place", 1}, {"key", "score"}, {"price", 5}},
       "rifles.json, rifles[1] (b): the key \"score\" is one the game keeps for something else"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so one case's change does not reach the next.
    nlohmann::json broken = Row("b", 1);
    // Because null stands for taking the field out, this table cannot test a field that is present
    // but null.
    if (c.value.is_null()) {
      broken.erase(c.field);
    } else {
      broken[c.field] = c.value;
    }
    // Between two good rows, so that the one before and the one after are both seen to survive.
    const RifleTable table = Read({Row("a", 0), broken, Row("c", 2)});
    // One message for each broken row, even when the row clashes with another: the row that came
    // first is not reported.
    EXPECT_THAT(table.errors, ElementsAre(c.error)) << c.field;
    EXPECT_THAT(Names(table.Showroom()), ElementsAre("a", "c")) << "the other rows stay";
  }
}

TEST_F(RifleRows, ATableThatIsNoTableHasNoRifles) {
  // Well-formed JSON of the wrong shape: "rifles" is an object keyed by name where a list is
  // needed.
  RifleTable table = ReadRifleTable("rifles.json", R"({"rifles": {"m24": {}}})");
  EXPECT_THAT(table.errors, ElementsAre("rifles.json: \"rifles\" must be a list of rifles"));
  EXPECT_THAT(table.rifles, IsEmpty());
  // Text that stops in the middle of the list fails in the parser, so the message gives a line
  // instead of a rifle. Only its start is compared, as the rest is detail of the parse error.
  table = ReadRifleTable("rifles.json", "{\"rifles\": [");
  ASSERT_EQ(table.errors.size(), 1u);
  EXPECT_THAT(table.errors[0], ::testing::StartsWith("rifles.json line 1"));
}

// ReadRifleTable judges each row and its clashes with others; CheckNamedRifles then looks for the
// particular rifles that the game's code names.
TEST_F(RifleRows, ARifleTheControllersAskForButTheTableLacksIsAnError) {
  std::vector<nlohmann::json> rows;
  int place = 0;
  for (const char* name : {"m24", "awmro91", "vss142", "Sks", "minisniper", "awmr182", "vss199"})
    rows.push_back(Row(name, place++));
  // Index 1 is "awmro91", so this also shows that a named rifle may go without a sale.
  rows[1].erase("sale");  // the starter is not sold
  EXPECT_THAT(CheckNamedRifles(Read(rows), "rifles.json"), IsEmpty());

  // A rifle added beside them asks for nothing.
  rows.push_back(Row("newRifle", place++));
  EXPECT_THAT(CheckNamedRifles(Read(rows), "rifles.json"), IsEmpty());

  // A copy, so that `rows` stays whole for the renamed case further down.
  std::vector<nlohmann::json> lacking = rows;
  lacking.erase(lacking.begin());
  // The message lists everything that asks for the rifle, so whoever removed the row can see what
  // depends on it.
  EXPECT_THAT(CheckNamedRifles(Read(lacking), "rifles.json"),
              ElementsAre("rifles.json has no rifle \"m24\", which MainMenuUI.m24InfoPanel, "
                          "M24Pan, m24Buybt, DeductionMoney.price_M24Gun and GameManager.m24 "
                          "ask for"));

  // Copied from `rows`, not from `lacking`, where the erased first row would have moved Sks from
  // index 3 to 2.
  std::vector<nlohmann::json> renamed = rows;
  // "sks" is a valid key that no other row has, so the table reads without complaint and the check
  // of named rifles is what catches it. The comparison minds case, because a changed key would no
  // longer match the one in saved games.
  renamed[3]["sale"]["key"] = "sks";
  EXPECT_THAT(CheckNamedRifles(Read(renamed), "rifles.json"),
              ElementsAre("rifles.json, rifle Sks: its ownership key must be \"Sks\", which "
                          "saved games hold (it is \"sks\")"));
}

TEST(EnemyKinds, TheShippedKindsLoadAndABrokenFieldIsSaid) {
  std::vector<std::string> logs;
  const ContentLog log = [&](const std::string& line) { logs.push_back(line); };
  const EnemyKinds kinds = LoadEnemyKinds(log);
  EXPECT_THAT(logs, IsEmpty());
  ASSERT_TRUE(kinds.loaded);
  // Pins the damage five chapters on as a sum: 4 with 1 more per chapter gives 4 + 1 * 5 = 9. The
  // two parts may be balanced differently as long as the total holds.
  EXPECT_EQ(kinds.soldier.damage + kinds.soldier.damagePerChapter * 5, 9);
  EXPECT_EQ(kinds.soldier.sightRange, 150.0f);

  // Complete but for the "range" in the soldier's "sight", a nested field, so the message has to
  // name both levels.
  auto doc = nlohmann::json::parse(R"({"ragdoll": {"health": 100, "walkSpeed": 1.4},
      "soldier": {"health": 100, "damage": 4, "damagePerChapter": 1, "fireInterval": 2.5,
                  "accuracy": 0.35, "speed": 1.8, "sight": {"fov": 200}}})");
  // `log` still writes to the same `logs`, which the first half must have left empty for the
  // single line below to match.
  EXPECT_FALSE(ReadEnemyKinds(doc, "enemies.json", log).loaded);
  EXPECT_THAT(logs, ElementsAre("content: enemies.json, soldier, sight: \"range\" must be a "
                                "number of at least 0; the enemies keep the kit's numbers"));
}

}  // namespace
}  // namespace scopeline::content
