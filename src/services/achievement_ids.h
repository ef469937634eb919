#pragma once
// The identifiers of the game's entries on the game-services platform: ten achievements and the
// lifetime-kills leaderboard. Every report names its target by one of these. Their values are
// the ones the platform's console issued for the game (the sandbox console issues the names).

#include <string_view>

namespace scopeline::AchievementIds {

inline constexpr std::string_view achievement_complete_civil_war = "achievement_complete_civil_war";
inline constexpr std::string_view achievement_complete_death_war = "achievement_complete_death_war";
inline constexpr std::string_view achievement_complete_bootcamp = "achievement_complete_bootcamp";
inline constexpr std::string_view achievement_complete_missions = "achievement_complete_missions";
inline constexpr std::string_view achievement_buy_m24 = "achievement_buy_m24";
inline constexpr std::string_view achievement_buy_sks = "achievement_buy_sks";
inline constexpr std::string_view achievement_buy_mini_sniper = "achievement_buy_mini_sniper";
inline constexpr std::string_view achievement_buy_awm_r182 = "achievement_buy_awm_r182";
inline constexpr std::string_view achievement_buy_vss_199 = "achievement_buy_vss_199";
inline constexpr std::string_view achievement_get_100_rewarded_video_points =
    "achievement_get_100_rewarded_video_points";
inline constexpr std::string_view leaderboard_number_of_the_killed_enemy =
    "leaderboard_number_of_the_killed_enemy";

}  // namespace scopeline::AchievementIds
