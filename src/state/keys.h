#pragma once
// Every key the game keeps in the SettingsStore, in one place. No key string is typed anywhere
// else: a key added here must also go into kAllKeys (below), which the tests check for clashes
// with the platform packages' own keys.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/settings_store.h"
#include "state/chapters.h"

namespace scopeline::keys {

// ---- the progress record (written only through Preferences) ----
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kLevelUnlock = "levelUnlock";
inline constexpr std::string_view kScore = "score";  // the coin balance
inline constexpr std::string_view kRateUs = "rateUs";
inline constexpr std::string_view kControl = "control";
inline constexpr std::string_view kSwordSelected = "swordSelected";
inline constexpr std::string_view kSword1Unlock = "sword1Unlock";
inline constexpr std::string_view kSword2Unlock = "sword2Unlock";

// ---- coins and goods ----
inline constexpr std::string_view kM24 = "m24";
inline constexpr std::string_view kSks = "Sks";
inline constexpr std::string_view kMinisniper = "minisniper";
inline constexpr std::string_view kVss142 = "vss142";
inline constexpr std::string_view kAwmr182 = "awmr182";
inline constexpr std::string_view kVss199 = "vss199";
inline constexpr std::string_view kGiveHealth = "GiveHealth";
inline constexpr std::string_view kGrenade = "grenade";
inline constexpr std::string_view kDiamond = "diamond";
inline constexpr std::string_view kRewardedVideoPoints = "RewardedVideoPoints";

// ---- missions and navigation ----
// Return-to-chapter flags, chapters 1 to 5 in order.
inline constexpr std::array<std::string_view, kChapterCount> kChapterFlags = {
    "EliteMissionPanel", "EliteMissionPanel1", "EliteMissionPanel2", "RoyaleBattlePanel",
    "CombatFieldPanel"};
inline constexpr std::string_view kDailyBonusMultiplePanel = "DailyBonusMultiplePanel";
inline constexpr std::string_view kSkipLevel = "SkipLevel";
inline constexpr std::string_view kWatchaddCoin = "WatchaddCoin";
inline constexpr std::string_view kWatchaddHealth = "WatchaddHealth";
inline constexpr std::string_view kNumberOfTheKilledEnemy = "NumberOfTheKilledEnemy";
// Lifetime head shots and missions won, for the statistics panel; written as they grow.
inline constexpr std::string_view kNumberOfHeadShots = "NumberOfHeadShots";
inline constexpr std::string_view kNumberOfMissionsWon = "NumberOfMissionsWon";
inline constexpr std::string_view kAccept = "accept";

// The mission keys "level10" ... "level40": every mission of chapters 2 to 5 but the first of
// its chapter. A key holding 1 opens its chapter from the chapter's first mission up to it.
inline constexpr std::array<std::string_view, (kChapterCount - 1) * (kMissionsPerChapter - 1)>
    kMissionKeys = {"level10", "level11", "level12", "level13", "level14", "level15", "level16",
                    "level18", "level19", "level20", "level21", "level22", "level23", "level24",
                    "level26", "level27", "level28", "level29", "level30", "level31", "level32",
                    "level34", "level35", "level36", "level37", "level38", "level39", "level40"};
// The key of mission `mission`, or an empty view for missions that have none (1-9, 17, 25, 33
// and anything outside 1-40).
std::string_view MissionKey(int mission);

// ---- daily rewards ----
inline constexpr std::string_view kLastChestOpen = "LastChestOpen";
inline constexpr std::array<std::string_view, 7> kLastChestOpenDay = {
    "LastChestOpenDay1", "LastChestOpenDay2", "LastChestOpenDay3", "LastChestOpenDay4",
    "LastChestOpenDay5", "LastChestOpenDay6", "LastChestOpenDay7"};
inline constexpr std::string_view kNewValueDay1 = "NewValueDay1";
// Chests 2 to 7: opened automatically once.
inline constexpr std::array<std::string_view, 6> kCallchestonce = {
    "Callchestonce2", "Callchestonce3", "Callchestonce4",
    "Callchestonce5", "Callchestonce6", "Callchestonce7"};
// Chests 2 to 7: became ready once.
inline constexpr std::array<std::string_view, 6> kValueOnceSet = {"ValueOnceSet",  "ValueOnceSet1",
                                                                  "ValueOnceSet2", "ValueOnceSet3",
                                                                  "ValueOnceSet4", "ValueOnceSet5"};

// ---- the player's settings ----
// 0 when the player switched the buzz of being hit off; missing or any other value is on.
inline constexpr std::string_view kVibration = "vibration";
// Whether the player wants the buzz of being hit (on until switched off).
bool VibrationWanted(const SettingsStore& store);
// 1 once the player has gone through the first mission's lessons (look, zoom, breath, fire);
// missing (a save from before the lessons) or any other value: not yet, so they are shown. The
// settings' "show again" row sets it back to 0.
inline constexpr std::string_view kTutorialSeen = "TutorialSeen";
bool TutorialSeen(const SettingsStore& store);
// ---- how the view turns ----
// The look's speed as a share of the game's own (1.0; a missing or unusable value reads so),
// and whether looking up and down is the other way round (int flag).
inline constexpr std::string_view kLookSensitivity = "LookSensitivity";
inline constexpr std::string_view kInvertLook = "InvertLook";

// ---- the touch-control layout ----
// The eleven controls in the order of their flag numbers ("Customized1" ... "Customized11");
// each name also starts its three position keys (name + "X", "Y", "Z").
inline constexpr std::array<std::string_view, 11> kControls = {
    "Fire",     "Zoom",   "GunChange", "GunPickup", "GunDrop", "Jump",
    "Movement", "Reload", "Run",       "Crouch",    "Gernade"};
inline constexpr std::array<std::string_view, 11> kCustomized = {
    "Customized1", "Customized2", "Customized3", "Customized4",  "Customized5", "Customized6",
    "Customized7", "Customized8", "Customized9", "Customized10", "Customized11"};
// "FireX" and the like: the control's name followed by the axis letter.
std::string ControlPositionKey(std::string_view control, char axis);

// ---- the player's sound (written only through state/sound_settings.h) ----
// Percent, 0 to 100.
inline constexpr std::string_view kMusicVolume = "musicVolume";
inline constexpr std::string_view kEffectsVolume = "effectsVolume";

enum class KeyType { kInt, kFloat, kString };
struct KeyInfo {
  std::string name;
  KeyType type;
};
// Every key above, families spelled out (the 33 position keys included).
const std::vector<KeyInfo>& AllKeys();

}  // namespace scopeline::keys
