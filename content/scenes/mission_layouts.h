#pragma once
// The designers' layout of every mission (content/data/missions.json): where the player starts,
// the enemies with their patrols, and the cover beside their routes.

#include <functional>
#include <string>
#include <string_view>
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

// The numbers of the two kinds of enemy (content/data/enemies.json).
struct RagdollKind {
  float health = 0.0f;
  float walkSpeed = 0.0f;
};
struct SoldierKind {
  float health = 0.0f;
  int damage = 0;            // its shot's hit points, plus damagePerChapter x the chapter
  int damagePerChapter = 0;
  float fireInterval = 0.0f;  // seconds between shots while it sees the player
  float accuracy = 0.0f;      // the chance that a shot flies true
  float speed = 0.0f;         // walking, metres a second
  float sightAngle = 0.0f;    // the full opening of its sight, degrees
  float sightRange = 0.0f;    // metres
};
struct EnemyKinds {
  bool loaded = false;  // false: the file was broken, and the enemies keep the kit's own numbers
  RagdollKind ragdoll;
  SoldierKind soldier;
};
// The kinds in `doc`, from the file `file`; a field missing or of the wrong kind is logged with
// where it is and leaves `loaded` false.
EnemyKinds ReadEnemyKinds(const nlohmann::json& doc, std::string_view file, const ContentLog& log);
// ReadEnemyKinds of the embedded enemies.json.
EnemyKinds LoadEnemyKinds(const ContentLog& log);

}  // namespace scopeline::content
