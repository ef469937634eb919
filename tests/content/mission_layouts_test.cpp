// The missions' layouts as the designers write them: a broken entry is reported with where it is
// and leaves only that mission empty; it never stops the game.

#include "content/scenes/mission_layouts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace scopeline::content {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A valid entry for one mission, with one enemy on a two-point patrol and one block of cover. The
// failing cases start from it and change a single field, so a report can have one cause. The extra
// pair of braces after "enemies" and "cover" makes each a list holding one object.
nlohmann::json Good(int mission) {
  return {{"mission", mission},
          {"spawn", {{"position", {0, 10, 0}}, {"yaw", 90}}},
          {"enemies", {{{"name", "Enemy1"}, {"patrol", {{0, 0, 50}, {5, 0, 50}}}}}},
          {"cover", {{{"center", {2, 1, 48}}, {"size", {4, 2, 0.5}}}}}};
}

// Log lines are appended to `lines`, which is not cleared here, so a test that counts them must
// pass a fresh vector for each document.
std::vector<MissionLayout> Read(const nlohmann::json& doc, std::vector<std::string>& lines) {
  return ReadMissions(doc, [&](const std::string& line) { lines.push_back(line); });
}

TEST(MissionLayouts, TheShippedFileHasEveryMissionWithItsEnemies) {
  std::vector<std::string> lines;
  const auto missions = LoadMissions([&](const std::string& line) { lines.push_back(line); });
  EXPECT_THAT(lines, IsEmpty());
  // The list has 40 places even when the document names no missions, so the size alone does not
  // show that an entry was read; the check for enemies below does.
  ASSERT_EQ(missions.size(), 40u);
  for (size_t i = 0; i < missions.size(); ++i)
    EXPECT_FALSE(missions[i].enemies.empty()) << "mission " << i + 1;
}

TEST(MissionLayouts, AGoodEntryIsReadWhole) {
  std::vector<std::string> lines;
  // The entry is first in the list but names mission 3, so it lands at index 2: the place comes
  // from the number less one, not from the order in the file.
  const auto missions = Read({{"missions", {Good(3)}}}, lines);
  EXPECT_THAT(lines, IsEmpty());
  const MissionLayout& m = missions[2];
  EXPECT_EQ(m.spawn, Vec3(0, 10, 0));
  EXPECT_EQ(m.yaw, 90.0f);
  ASSERT_EQ(m.enemies.size(), 1u);
  EXPECT_EQ(m.enemies[0].name, "Enemy1");
  EXPECT_THAT(m.enemies[0].patrol, ElementsAre(Vec3(0, 0, 50), Vec3(5, 0, 50)));
  ASSERT_EQ(m.cover.size(), 1u);
  EXPECT_EQ(m.cover[0].size, Vec3(4, 2, 0.5f));
}

// Values of the wrong kind used to escape as an exception and stop the game at the scene's build.
TEST(MissionLayouts, ABrokenEntryIsReportedWithWhereAndLeavesTheOthers) {
  struct Case {
    const char* what;
    nlohmann::json entry;
    const char* said;
  };
  // `entry` is taken by value, so each case changes its own copy. This reaches top-level keys;
  // nested fields are changed by hand.
  auto with = [](nlohmann::json entry, const char* key, nlohmann::json value) {
    entry[key] = std::move(value);
    return entry;
  };
  nlohmann::json enemyNamedByNumber = Good(2);
  enemyNamedByNumber["enemies"][0]["name"] = 7;
  nlohmann::json yawAsWord = Good(2);
  yawAsWord["spawn"]["yaw"] = "north";
  // Each `said` is a fragment of the expected line. 41 is the first number past the end, and the
  // null "spawn" stays in the entry as a key with no object behind it.
  const Case cases[] = {
      {"a mission number as text", with(Good(2), "mission", "two"), "must be number"},
      {"a mission out of range", with(Good(2), "mission", 41), "from 1 to 40"},
      {"an entry that is not an object", nlohmann::json(5), "from 1 to 40"},
      {"no spawn", with(Good(2), "spawn", nullptr), "\"spawn\" needs"},
      {"a yaw as a word", yawAsWord, "must be number"},
      {"an enemy named by a number", enemyNamedByNumber, "must be string"},
      {"enemies as a number", with(Good(2), "enemies", 3), "missions[1]"},
      {"a patrol point of two numbers",
       [] {
         nlohmann::json e = Good(2);
         e["enemies"][0]["patrol"][0] = {1, 2};
         return e;
       }(),
       "\"patrol\" of points"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    // The broken entry stands between two good ones, so a reader that gave up at it would lose
    // mission 3. In the report, missions[1] is the place in the list, counted from zero.
    const auto missions = Read({{"missions", {Good(1), c.entry, Good(3)}}}, lines);
    // One line exactly: the good neighbours must stay silent. ASSERT ends the test here, so
    // lines[0] below is not read from an empty vector.
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_THAT(lines[0], HasSubstr("missions.json, missions[1]")) << c.what;
    EXPECT_THAT(lines[0], HasSubstr(c.said)) << c.what;
    EXPECT_EQ(missions[0].enemies.size(), 1u) << c.what << ": the mission before is kept";
    EXPECT_EQ(missions[2].enemies.size(), 1u) << c.what << ": the mission after is kept";
    EXPECT_TRUE(missions[1].enemies.empty()) << c.what;
  }
}

TEST(MissionLayouts, ADocumentWithoutAListOfMissionsLeavesEveryMissionEmpty) {
  // Three ways to have no list: the key is absent, it holds a number, or the document itself is
  // not an object.
  for (const nlohmann::json& doc :
       {nlohmann::json::object(), nlohmann::json{{"missions", 3}}, nlohmann::json::array()}) {
    std::vector<std::string> lines;
    const auto missions = Read(doc, lines);
    EXPECT_THAT(lines, ElementsAre(HasSubstr("\"missions\" must be a list")));
    // All 40 places exist even now, so code that indexes by mission number finds an empty layout
    // instead of running off the end.
    EXPECT_EQ(missions.size(), 40u);
  }
}

}  // namespace
}  // namespace scopeline::content
