// The key catalogue: mission keys by mission number, and no key named twice.

#include "state/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "support/temp_folder.h"

namespace scopeline::keys {
namespace {

TEST(KeysTest, MissionKeysBelongToEveryMissionButTheFirstOfChapters2To5) {
  int keyed = 0;
  for (int m = -1; m <= 42; ++m) {
    const std::string_view key = MissionKey(m);
    const bool wanted = m >= 10 && m <= 40 && m != 17 && m != 25 && m != 33;
    EXPECT_EQ(!key.empty(), wanted) << "mission " << m;
    if (wanted) {
      EXPECT_EQ(key, "level" + std::to_string(m));
      ++keyed;
    }
  }
  EXPECT_EQ(keyed, static_cast<int>(kMissionKeys.size()));
}

TEST(KeysTest, EveryKeyIsNamedOnceWithItsType) {
  std::set<std::string> seen;
  for (const KeyInfo& k : AllKeys())
    EXPECT_TRUE(seen.insert(k.name).second) << k.name;
  for (const char* name : {"score", "level40", "Customized11", "GernadeZ", "LastChestOpenDay7",
                           "ValueOnceSet5", "Callchestonce7", "NumberOfTheKilledEnemy"}) {
    EXPECT_TRUE(seen.contains(name)) << name;
  }
  EXPECT_EQ(ControlPositionKey("Movement", 'Y'), "MovementY");
}

// A save from before the first mission taught has no lessons key: it reads as not seen, so a
// player who updates meets them once. Only a stored 1 is seen; a value of another type or number
// (a hand-edited or damaged row) is not, and never stops the store from reading the rest.
TEST(KeysTest, TheLessonsKeyReadsSafelyFromAnOldSave) {
  testing::TempFolder folder;
  {
    // What the version before wrote: progress and settings, no lessons key.
    auto old = SettingsStore::Open(folder.path(), [](std::string_view) {});
    old->SetInt(kLevel, 3);
    old->SetInt(kScore, 900);
    old->SetInt(kVibration, 0);
  }
  auto store = SettingsStore::Open(folder.path(), [](std::string_view) {});
  EXPECT_FALSE(store->HasKey(kTutorialSeen));
  EXPECT_FALSE(TutorialSeen(*store));
  EXPECT_EQ(store->GetInt(kScore), 900);

  const struct {
    const char* name;
    std::function<void(SettingsStore&)> write;
    bool seen;
  } cases[] = {
      {"seen", [](SettingsStore& s) { s.SetInt(kTutorialSeen, 1); }, true},
      {"shown again from settings", [](SettingsStore& s) { s.SetInt(kTutorialSeen, 0); }, false},
      {"another number", [](SettingsStore& s) { s.SetInt(kTutorialSeen, 7); }, false},
      {"a string", [](SettingsStore& s) { s.SetString(kTutorialSeen, "1"); }, false},
      {"a float", [](SettingsStore& s) { s.SetFloat(kTutorialSeen, 1.0f); }, false},
  };
  for (const auto& c : cases) {
    c.write(*store);
    EXPECT_EQ(TutorialSeen(*store), c.seen) << c.name;
  }
  // What was written last survives the next launch.
  store->SetInt(kTutorialSeen, 1);
  store.reset();
  EXPECT_TRUE(TutorialSeen(*SettingsStore::Open(folder.path(), [](std::string_view) {})));
}

}  // namespace
}  // namespace scopeline::keys
