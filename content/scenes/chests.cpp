#include "content/scenes/chests.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "content/data_files.h"
#include "content/ui_builder.h"
#include "menus/daily_reward.h"
#include "menus/main_menu_ui.h"

namespace scopeline::content {

namespace {

constexpr std::string_view kDataFile = "chests.json";
// A wait of a year at most: the countdown's hours stay within its numbers.
constexpr double kLongestWaitMs = 366.0 * 24 * 3600 * 1000;

// A number of the data file, or nothing when it is missing or not a number (then the chest keeps
// its own value and the log says which).
std::optional<double> Number(Scene& scene, const nlohmann::json& entry, const char* field,
                             const std::string& where) {
  const auto it = entry.is_object() ? entry.find(field) : entry.end();
  if (entry.is_object() && it != entry.end() && it->is_number()) return it->get<double>();
  scene.engine().Log("content: " + std::string(kDataFile) + " " + where + " has no number \"" +
                     field + "\"; the chest keeps its default");
  return std::nullopt;
}

std::optional<nlohmann::json> LoadChests(Scene& scene) {
  std::string error;
  auto config = LoadJson(kDataFile, error);
  if (!config) scene.engine().Log("content: " + error);
  return config;
}

template <class T>
SevenDayChest* AddChestComponent(GameObject* o) {
  return o->AddComponent<T>();
}

using AddChest = SevenDayChest* (*)(GameObject*);
constexpr std::array<AddChest, 7> kSevenDays = {
    AddChestComponent<DailyRewardPanelsDay1>, AddChestComponent<DailyRewardPanelsDay2>,
    AddChestComponent<DailyRewardPanelsDay3>, AddChestComponent<DailyRewardPanelsDay4>,
    AddChestComponent<DailyRewardPanelsDay5>, AddChestComponent<DailyRewardPanelsDay6>,
    AddChestComponent<DailyRewardPanelsDay7>};

}  // namespace

void AddDailyChest(Scene& scene, GameObject* parent) {
  GameObject* panel = Panel(scene, parent, "DaiyBonusPanel", false);
  Button* button = MakeButton(scene, panel, "DailyReward", {960, 540}, {420, 420}, "chest");
  auto* chest = button->gameObject().AddComponent<DailyReward>();
  button->Bind(*chest, "ChestClick");
  chest->ChestTimer = Label(scene, &button->gameObject(), "ChestTimer", "", {960, 260});
  if (const auto config = LoadChests(scene)) {
    const auto it = config->is_object() ? config->find("DailyReward") : config->end();
    const nlohmann::json entry = it != config->end() ? *it : nlohmann::json::object();
    if (const auto ms = Number(scene, entry, "MsToWait", "DailyReward"))
      chest->MsToWait = static_cast<float>(std::clamp(*ms, 0.0, kLongestWaitMs));
  }
  if (parent)
    if (auto* menu = parent->GetComponent<MainMenuUI>())
      OpButton(scene, panel, *menu, "BacktoMainMenuPan", {1800, 980});
}

void AddSevenDayChests(Scene& scene, GameObject* panel) {
  const auto config = LoadChests(scene);
  nlohmann::json days = nlohmann::json::array();
  if (config && config->is_object()) {
    const auto it = config->find("DailyRewardPanelsDay");
    if (it != config->end() && it->is_array()) days = *it;
  }
  for (size_t i = 0; i < kSevenDays.size(); ++i) {
    const std::string name = "DailyRewardPanelsDay" + std::to_string(i + 1);
    // Seven chests in a row across the panel.
    const float x = 240.0f + 240.0f * static_cast<float>(i);
    Button* button = MakeButton(scene, panel, name, {x, 560}, {200, 200}, "chest");
    SevenDayChest* chest = kSevenDays[i](&button->gameObject());
    button->Bind(*chest, "ChestClick");
    chest->ChestTimer = Label(scene, &button->gameObject(), "ChestTimer", "", {x, 400});

    GameObject* popup = Panel(scene, panel, "DailyBonusPopupDay" + std::to_string(i + 1), false);
    chest->DailyBonusPopup = popup;
    chest->DailyValue = Label(scene, popup, "DailyValue", "", {960, 600});
    OpButton(scene, popup, *chest, "PopupOff", {960, 380});

    if (!config) continue;
    if (i >= days.size()) {
      scene.engine().Log("content: " + std::string(kDataFile) + " has no entry for " + name +
                         "; the chest keeps its defaults");
      continue;
    }
    if (const auto ms = Number(scene, days[i], "MsToWait", name))
      chest->MsToWait = static_cast<float>(std::clamp(*ms, 0.0, kLongestWaitMs));
    if (const auto coins = Number(scene, days[i], "CoinsGive", name))
      chest->CoinsGive = static_cast<int>(std::clamp(*coins, 0.0, 1'000'000.0));
  }
}

}  // namespace scopeline::content
