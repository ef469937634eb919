/*
 * Works out the key strings that depend on a mission or a control, reads two flags with their
 * defaults, and lists keys with the type each is stored as. MissionKey finds its entry in a table
 * by arithmetic, while ControlPositionKey joins a name and an axis letter, which AllKeys uses to
 * spell out the position keys. Nothing here writes to the store.
 */
#include "state/keys.h"

#include <vector>

namespace scopeline::keys {

std::string_view MissionKey(int mission) {
  // Must come before the arithmetic: a number that is no mission gives the empty view instead of
  // an index outside the table.
  if (!IsMission(mission)) return {};
  const int chapter = ChapterOf(mission);
  const int within = mission - FirstMissionOf(chapter);  // 0 for the chapter's first mission
  // Chapter 1 has no keys, nor has the first mission of any later chapter.
  if (chapter == 1 || within == 0) return {};
  // Each chapter from 2 on fills kMissionsPerChapter - 1 entries, as its first mission has none.
  // Mission 20 is in chapter 3 with within = 3, so the index is 1 * 7 + 3 - 1 = 9, which holds
  // "level20".
  return kMissionKeys[static_cast<size_t>((chapter - 2) * (kMissionsPerChapter - 1) + within - 1)];
}

std::string ControlPositionKey(std::string_view control, char axis) {
  std::string key(control);
  key += axis;
  return key;
}

bool VibrationWanted(const SettingsStore& store) {
  return store.GetInt(kVibration, 1) != 0;
}

bool TutorialSeen(const SettingsStore& store) {
  return store.GetInt(kTutorialSeen, 0) == 1;
}

const std::vector<KeyInfo>& AllKeys() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // returned reference.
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
                   kNumberOfHeadShots,
                   kNumberOfMissionsWon,
                   kAccept,
                   kNewValueDay1,
                   kVibration,
                   kTutorialSeen}) {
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
    // The player's sound.
    add(kMusicVolume, KeyType::kInt);
    add(kEffectsVolume, KeyType::kInt);
    add(kLookSensitivity, KeyType::kFloat);
    add(kInvertLook, KeyType::kInt);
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
