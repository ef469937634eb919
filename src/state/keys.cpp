#include "state/keys.h"

#include <vector>

namespace scopeline::keys {

std::string_view MissionKey(int mission) {
  // Chapters 2-5 start at 9, 17, 25 and 33; their first mission has no key.
  if (mission < 10 || mission > 40 || (mission - 1) % 8 == 0) return {};
  const int chapter = (mission - 1) / 8;     // 1 to 4 for chapters 2 to 5
  const int within = (mission - 1) % 8 - 1;  // 0 to 6
  return kMissionKeys[static_cast<size_t>((chapter - 1) * 7 + within)];
}

std::string ControlPositionKey(std::string_view control, char axis) {
  std::string key(control);
  key += axis;
  return key;
}

const std::vector<KeyInfo>& AllKeys() {
  static const std::vector<KeyInfo> all = [] {
    std::vector<KeyInfo> k;
    auto add = [&](std::string_view name, KeyType type) { k.push_back({std::string(name), type}); };
    for (auto n : {kLevel,
                   kLevelUnlock,
                   kScore,
                   kRateUs,
                   kControl,
                   kSwordSelected,
                   kSword1Unlock,
                   kSword2Unlock,
                   kM24,
                   kSks,
                   kMinisniper,
                   kVss142,
                   kAwmr182,
                   kVss199,
                   kGiveHealth,
                   kGrenade,
                   kDiamond,
                   kRewardedVideoPoints,
                   kDailyBonusMultiplePanel,
                   kSkipLevel,
                   kWatchaddCoin,
                   kWatchaddHealth,
                   kNumberOfTheKilledEnemy,
                   kAccept,
                   kNewValueDay1}) {
      add(n, KeyType::kInt);
    }
    for (auto n : kChapterFlags)
      add(n, KeyType::kInt);
    for (auto n : kMissionKeys)
      add(n, KeyType::kInt);
    for (auto n : kCallchestonce)
      add(n, KeyType::kInt);
    for (auto n : kValueOnceSet)
      add(n, KeyType::kInt);
    add(kLastChestOpen, KeyType::kString);
    for (auto n : kLastChestOpenDay)
      add(n, KeyType::kString);
    for (auto n : kCustomized)
      add(n, KeyType::kString);
    for (auto c : kControls) {
      for (char axis : {'X', 'Y', 'Z'})
        k.push_back({ControlPositionKey(c, axis), KeyType::kFloat});
    }
    return k;
  }();
  return all;
}

}  // namespace scopeline::keys
