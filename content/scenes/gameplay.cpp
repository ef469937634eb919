#include "content/data_files.h"
#include "content/scenes/builders.h"
#include "content/ui_builder.h"
#include "state/level_manager.h"

namespace scopeline::content {
namespace {

constexpr int kMissions = 40;

struct SpawnPoint {
  Vec3 position{0.0f};
  float yaw = 0.0f;
};

// The spawn point of every mission, from missions.json. A broken file is reported and the
// missions fall back to the origin, so the game still runs.
std::vector<SpawnPoint> LoadSpawns(Engine& engine) {
  std::vector<SpawnPoint> spawns(kMissions);
  std::string error;
  const auto doc = LoadJson("missions.json", error);
  if (!doc) {
    engine.Log("content: " + error);
    return spawns;
  }
  const auto missions = doc->find("missions");
  if (missions == doc->end() || !missions->is_array()) {
    engine.Log("content: missions.json: \"missions\" must be a list");
    return spawns;
  }
  for (size_t i = 0; i < missions->size(); ++i) {
    const nlohmann::json& entry = (*missions)[i];
    const std::string where = "content: missions.json, missions[" + std::to_string(i) + "]: ";
    const int number = entry.value("mission", 0);
    if (number < 1 || number > kMissions) {
      engine.Log(where + "\"mission\" must be a number from 1 to 40");
      continue;
    }
    const auto spawn = entry.find("spawn");
    if (spawn == entry.end() || !spawn->contains("position") || !(*spawn)["position"].is_array() ||
        (*spawn)["position"].size() != 3 || !(*spawn)["position"][0].is_number() ||
        !(*spawn)["position"][1].is_number() || !(*spawn)["position"][2].is_number()) {
      engine.Log(where + "\"spawn\" needs a \"position\" of three numbers");
      continue;
    }
    const auto& p = (*spawn)["position"];
    SpawnPoint& s = spawns[static_cast<size_t>(number - 1)];
    s.position = Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    s.yaw = spawn->value("yaw", 0.0f);
  }
  return spawns;
}

}  // namespace

void BuildGamePlay(Scene& scene) {
  Engine& engine = scene.engine();
  const std::vector<SpawnPoint> spawns = LoadSpawns(engine);
  AddToast(scene);

  GameObject* player = scene.CreateObject("Player");
  player->tag = "Player";

  GameObject* setup = scene.CreateObject("LevelManager");
  auto* manager = setup->AddComponent<LevelManager>();
  manager->Player = player;
  manager->respawnPlayer = true;

  GameObject* missions = scene.CreateObject("Missions");
  GameObject* spawnPoints = scene.CreateObject("Spawns");
  for (int m = 1; m <= kMissions; ++m) {
    const SpawnPoint& s = spawns[static_cast<size_t>(m - 1)];
    GameObject* mission = scene.CreateObject("Mission" + std::to_string(m), missions);
    mission->transform.SetPosition(s.position);
    mission->SetActive(false);
    manager->Levels.push_back(mission);

    GameObject* spawn = scene.CreateObject("Spawn" + std::to_string(m), spawnPoints);
    spawn->transform.SetPosition(s.position);
    spawn->transform.SetRotation(EulerDegrees({0.0f, s.yaw, 0.0f}));
    manager->playerSpawns.push_back(spawn);
  }

  // The mission number shows on the in-mission bar, the pause panel and the result panel.
  GameObject* canvas = Element(scene, nullptr, "Canvas", {960, 540}, {1920, 1080});
  GameObject* bar = Panel(scene, canvas, "pnGamePlay");
  manager->MissionNo1 = Label(scene, bar, "MissionNo1", "", {960, 1030});
  GameObject* pause = Panel(scene, canvas, "pnPause", false);
  manager->MissionNo2 = Label(scene, pause, "MissionNo2", "", {960, 800});
  GameObject* complete = Panel(scene, canvas, "pnLevelComplete", false);
  manager->MissionNo3 = Label(scene, complete, "MissionNo3", "", {960, 800});
}

}  // namespace scopeline::content
