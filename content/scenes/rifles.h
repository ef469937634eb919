#pragma once
// The seven rifles as the screens and the mission know them: the mission's object name, the
// showroom's name, the picture and the damage, weakest first.

#include <string_view>

namespace scopeline::content {

struct RifleModel {
  std::string_view name;      // the rifle object in a mission
  std::string_view showroom;  // its info panel and shop names in the main menu
  std::string_view picture;
  float damage;
};

inline constexpr RifleModel kRifleModels[] = {
    {"StartRifle", "awmro91", "rifle_starter", 60.0f},
    {"m24", "m24", "rifle_m24", 80.0f},
    {"vss142", "vss142", "rifle_vss142", 90.0f},
    {"Sks", "Sks", "rifle_Sks", 100.0f},
    {"minisniper", "minisniper", "rifle_minisniper", 110.0f},
    {"awmr182", "awmr182", "rifle_awmr182", 140.0f},
    {"vss199", "vss199", "rifle_vss199", 160.0f},
};

// The rifle of a showroom name; the starter rifle for a name not listed.
constexpr const RifleModel& RifleByShowroomName(std::string_view showroom) {
  for (const RifleModel& r : kRifleModels)
    if (r.showroom == showroom) return r;
  return kRifleModels[0];
}

}  // namespace scopeline::content
