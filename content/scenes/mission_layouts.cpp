/*
 * Turns the designers' JSON for missions and enemy numbers into plain structs, with bad data
 * logged rather than stopping the game. The Load functions fetch a document and hand it to the
 * matching Read function, which also takes a document directly. Missions fail one entry at a time:
 * each is read into a fresh layout that reaches the result only when the whole entry was good.
 * Enemy numbers fail as a set, since one bad field gives back the defaults for both kinds.
 */
#include "content/scenes/mission_layouts.h"

#include <type_traits>

#include "content/data_files.h"
#include "state/chapters.h"

namespace scopeline::content {
namespace {

// Writes out only when all three elements are numbers, so on false the caller's value is as it
// was. Whole numbers count too: [1, 2, 3] is accepted.
bool ReadVec3(const nlohmann::json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
      !j[2].is_number()) {
    return false;
  }
  out = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
  return true;
}

// One entry of the list; false (with the fault logged) when it cannot be played as written.
bool ReadMission(const nlohmann::json& entry, const std::string& where, const ContentLog& log,
                 int& number, MissionLayout& layout) {
  number = entry.is_object() ? entry.value("mission", 0) : 0;
  if (!IsMission(number)) {
    log(where + ": \"mission\" must be a number from 1 to " + std::to_string(kMissionCount));
    return false;
  }
  const auto spawn = entry.find("spawn");
  if (spawn == entry.end() || !spawn->is_object() || !spawn->contains("position") ||
      !ReadVec3((*spawn)["position"], layout.spawn)) {
    log(where + ": \"spawn\" needs a \"position\" of three numbers");
    return false;
  }
  layout.yaw = spawn->value("yaw", 0.0f);
  bool good = true;
  // A fault from here on only clears the flag and reading goes on, so these faults share one
  // message per entry. ReadMissions drops the half-read layout when the result is false.
  for (const nlohmann::json& e : entry.value("enemies", nlohmann::json::array())) {
    EnemyLayout enemy;
    enemy.name = e.value("name", "");
    // Anything but "simple" counts as a ragdoll, a misspelt kind included.
    enemy.ragdoll = e.value("kind", "ragdoll") != "simple";
    for (const nlohmann::json& p : e.value("patrol", nlohmann::json::array())) {
      Vec3 point;
      if (!ReadVec3(p, point)) good = false;
      enemy.patrol.push_back(point);
    }
    if (enemy.name.empty() || enemy.patrol.empty()) good = false;
    layout.enemies.push_back(std::move(enemy));
  }
  for (const nlohmann::json& c : entry.value("cover", nlohmann::json::array())) {
    CoverLayout cover;
    if (!ReadVec3(c.value("center", nlohmann::json()), cover.center) ||
        !ReadVec3(c.value("size", nlohmann::json()), cover.size)) {
      good = false;
    }
    cover.yaw = c.value("yaw", 0.0f);
    layout.cover.push_back(cover);
  }
  if (!good) {
    log(where +
        ": every enemy needs a \"name\" and a \"patrol\" of points, every "
        "cover a \"center\" and a \"size\"");
  }
  return good;
}

}  // namespace

std::vector<MissionLayout> ReadMissions(const nlohmann::json& doc, const ContentLog& log) {
  std::vector<MissionLayout> missions(kMissionCount);
  const auto list = doc.is_object() ? doc.find("missions") : doc.end();
  if (list == doc.end() || !list->is_array()) {
    log("content: missions.json: \"missions\" must be a list");
    return missions;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string where = "content: missions.json, missions[" + std::to_string(i) + "]";
    int number = 0;
    MissionLayout layout;
    bool good = false;
    try {
      good = ReadMission((*list)[i], where, log, number, layout);
    } catch (const nlohmann::json::exception& e) {
      // A value of the wrong kind ("yaw": "north"): say where rather than stop the game.
      log(where + ": " + WrongKind(e));
    }
    // The number was checked before ReadMission could return true, so mission 1 goes to index 0
    // and the index stays inside the list. When two good entries share a number the later one
    // wins; a broken one leaves the earlier in place.
    if (good) missions[static_cast<size_t>(number - 1)] = std::move(layout);
  }
  return missions;
}

std::vector<MissionLayout> LoadMissions(const ContentLog& log) {
  std::string error;
  const auto doc = LoadJson("missions.json", error);
  if (!doc) {
    log("content: " + error);
    return std::vector<MissionLayout>(kMissionCount);
  }
  return ReadMissions(*doc, log);
}

EnemyKinds ReadEnemyKinds(const nlohmann::json& doc, std::string_view file, const ContentLog& log) {
  EnemyKinds kinds;
  std::string fault;
  // Keeps only the first fault. The calls after it still run, but their results are thrown away
  // with the rest at the end. Zero passes, a negative number does not, and an int field drops the
  // fraction: a damage of 7.9 becomes 7.
  auto number = [&](const nlohmann::json& in, const std::string& where, const char* field,
                    auto& out) {
    const auto it = in.is_object() ? in.find(field) : in.end();
    if (it == in.end() || !it->is_number() || it->template get<double>() < 0) {
      if (fault.empty()) fault = where + "\"" + field + "\" must be a number of at least 0";
      return;
    }
    out = it->template get<std::remove_reference_t<decltype(out)>>();
  };
  // Takes the place of a missing section, so that its fields are reported like any other missing
  // field. The contains tests are needed because operator[] on a const object must not be given an
  // absent key.
  const nlohmann::json none;
  const nlohmann::json& ragdoll = doc.is_object() && doc.contains("ragdoll") ? doc["ragdoll"] : none;
  const nlohmann::json& soldier = doc.is_object() && doc.contains("soldier") ? doc["soldier"] : none;
  number(ragdoll, "ragdoll: ", "health", kinds.ragdoll.health);
  number(ragdoll, "ragdoll: ", "walkSpeed", kinds.ragdoll.walkSpeed);
  SoldierKind& s = kinds.soldier;
  number(soldier, "soldier: ", "health", s.health);
  number(soldier, "soldier: ", "damage", s.damage);
  number(soldier, "soldier: ", "damagePerChapter", s.damagePerChapter);
  number(soldier, "soldier: ", "fireInterval", s.fireInterval);
  number(soldier, "soldier: ", "accuracy", s.accuracy);
  number(soldier, "soldier: ", "speed", s.speed);
  const nlohmann::json& sight = soldier.is_object() && soldier.contains("sight") ? soldier["sight"] : none;
  number(sight, "soldier, sight: ", "fov", s.sightAngle);
  number(sight, "soldier, sight: ", "range", s.sightRange);
  if (!fault.empty()) {
    log("content: " + std::string(file) + ", " + fault + "; the enemies keep the kit's numbers");
    return EnemyKinds{};
  }
  kinds.loaded = true;
  return kinds;
}

EnemyKinds LoadEnemyKinds(const ContentLog& log) {
  std::string error;
  const auto doc = LoadJson("enemies.json", error);
  if (!doc) {
    log("content: " + error + "; the enemies keep the kit's numbers");
    return {};
  }
  return ReadEnemyKinds(*doc, "enemies.json", log);
}

}  // namespace scopeline::content
