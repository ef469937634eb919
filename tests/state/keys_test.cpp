// The key catalogue: mission keys by mission number, and no key named twice.

#include "state/keys.h"

#include <gtest/gtest.h>

#include <set>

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

}  // namespace
}  // namespace scopeline::keys
