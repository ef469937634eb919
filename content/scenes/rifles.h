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
  std::string_view shotSound;  // heavier for the larger rifles
};

inline constexpr RifleModel kRifleModels[] = {
    {"StartRifle", "awmro91", "rifle_starter", 60.0f, "Shot_starter"},
    {"m24", "m24", "rifle_m24", 80.0f, "Shot_m24"},
    {"vss142", "vss142", "rifle_vss142", 90.0f, "Shot_vss142"},
    {"Sks", "Sks", "rifle_Sks", 100.0f, "Shot_Sks"},
    {"minisniper", "minisniper", "rifle_minisniper", 110.0f, "Shot_minisniper"},
    {"awmr182", "awmr182", "rifle_awmr182", 140.0f, "Shot_awmr182"},
    {"vss199", "vss199", "rifle_vss199", 160.0f, "Shot_vss199"},
};

// The rifle of a showroom name; the starter rifle for a name not listed.
constexpr const RifleModel& RifleByShowroomName(std::string_view showroom) {
  for (const RifleModel& r : kRifleModels)
    if (r.showroom == showroom) return r;
  return kRifleModels[0];
}

}  // namespace scopeline::content
