#pragma once
// The designers' layout of every mission (content/data/missions.json): where the player starts,
// the enemies with their patrols, and the cover beside their routes.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/math.h"

namespace scopeline::content {

struct EnemyLayout {
  std::string name;
  bool ragdoll = true;
  std::vector<Vec3> patrol;
};

struct CoverLayout {
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  float yaw = 0.0f;
};

struct MissionLayout {
  Vec3 spawn{0.0f};
  float yaw = 0.0f;
  std::vector<EnemyLayout> enemies;
  std::vector<CoverLayout> cover;
};

using ContentLog = std::function<void(const std::string&)>;

// One layout per mission, mission 1 first. A broken entry (a missing field, a value of the wrong
// kind) is logged with where it is and leaves that mission empty (it is then won at once), so
// the game still runs; a broken document leaves every mission empty.
std::vector<MissionLayout> ReadMissions(const nlohmann::json& doc, const ContentLog& log);
// ReadMissions of the embedded missions.json.
std::vector<MissionLayout> LoadMissions(const ContentLog& log);

}  // namespace scopeline::content
