#include "content/scenes/chests.h"

#include "content/scenes/builders.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "content/data_files.h"
#include "content/ui_builder.h"
#include "menus/daily_reward.h"
#include "menus/main_menu_ui.h"

namespace scopeline::content {

// The label of a chest that is ready, as the chests themselves write it.
constexpr std::string_view kChestReadyTerm = "MainMenu.DailyRewarde.ReadyText";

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
  GameObject* panel = Panel(scene, parent, "DaiyBonusPanel", {.hidden = true});
  GameObject* card = DialogCard(scene, panel, {1000, 800}, "UI.DailyChest.Title");
  // The chest stays the panel's own child: the panel is how callers find it.
  Button* button = MakeButton(scene, panel, "DailyReward",
                              {.at = OnScreen({960, 560}), .size = {380, 380}}, "chest");
  auto* chest = button->gameObject().AddComponent<DailyReward>();
  button->Bind(*chest, "ChestClick");
  button->gameObject().AddComponent<AudioSource>();
  chest->openSound = {"ChestOpen"};
  // The countdown under the chest, large: the player reads it from across the room.
  // The card glows while the chest is ready.
  FollowPressable(button, card, nullptr, {.glow = true});
  chest->ChestTimer =
      Label(scene, &button->gameObject(), "ChestTimer", "", {.at = {0, -270}, .size = {900, 120}},
            {.size = style::kHeading, .bold = true});
  // A chest that has never been opened is ready; the label says so until the first countdown.
  Localise(chest->ChestTimer, std::string(kChestReadyTerm));
  if (const auto config = LoadChests(scene)) {
    const auto it = config->is_object() ? config->find("DailyReward") : config->end();
    const nlohmann::json entry = it != config->end() ? *it : nlohmann::json::object();
    if (const auto ms = Number(scene, entry, "MsToWait", "DailyReward"))
      chest->MsToWait = static_cast<float>(std::clamp(*ms, 0.0, kLongestWaitMs));
  }
  if (parent)
    if (auto* menu = parent->GetComponent<MainMenuUI>())
      LeadsBack(panel, CloseButton(scene, card, *menu, "BacktoMainMenuPan"));
  // What the chest paid, over the main menu it returns to.
  chest->PaidPopup = Panel(scene, parent, "DailyRewardPaid", {.hidden = true});
  GameObject* paid = DialogCard(scene, chest->PaidPopup, {900, 620}, "UI.Reward");
  Picture(scene, paid, "OpenChest", "chest_open", {.at = {0, 95}, .size = {150, 150}});
  chest->PaidText = Label(scene, paid, "PaidText", "", {.at = {0, -40}, .size = {820, 90}},
                          {.size = style::kHeading, .color = style::kCoins, .bold = true});
  LeadsBack(chest->PaidPopup,
            ActionButton(scene, paid, *chest, "PaidPopupOff", {.at = {0, -200}, .size = {360, 110}},
                         Look::kPrimary, "UI.OK"));
}

void AddSevenDayChests(Scene& scene, GameObject* panel) {
  const auto config = LoadChests(scene);
  nlohmann::json days = nlohmann::json::array();
  if (config && config->is_object()) {
    const auto it = config->find("DailyRewardPanelsDay");
    if (it != config->end() && it->is_array()) days = *it;
  }
  // Each card shows its chest's coins, once the designer's values are in.
  std::array<std::pair<Text*, SevenDayChest*>, kSevenDays.size()> shown{};
  // On a narrow screen the row closes up: narrower cards, closer together, the same texts.
  const bool narrow = NarrowCanvas(scene);
  const float pitch = narrow ? 200.0f : 250.0f;
  const float cardWidth = narrow ? 190.0f : 230.0f;
  const float chestSide = narrow ? 170.0f : 190.0f;
  for (size_t i = 0; i < kSevenDays.size(); ++i) {
    const std::string name = "DailyRewardPanelsDay" + std::to_string(i + 1);
    // Seven cards in a row across the panel: the day, the chest, its coins, its wait.
    const std::string day = std::to_string(i + 1);
    const float x = 960.0f + pitch * (static_cast<float>(i) - 3.0f);
    // The chain reads from the right in Persian: day 1 at the right end.
    GameObject* card = MirrorInRightToLeft(
        Card(scene, panel, "DayCard" + day, {.at = OnScreen({x, 480}), .size = {cardWidth, 560}}),
        960);
    Text* title =
        Localise(Label(scene, card, "DayTitle", "", {.at = {0, 230}, .size = {cardWidth - 20, 60}},
                       {.size = 36.0f, .bold = true}),
                 "UI.Day", day);
    // The chest stands on the panel, over its card.
    Button* button = MakeButton(scene, panel, name,
                                {.at = OnScreen({x, 550}), .size = Vec2(chestSide)}, "chest");
    MirrorInRightToLeft(&button->gameObject(), 960);
    // The claimable card glows; the ones still waiting are dimmed.
    FollowPressable(button, card, title, {.glow = true, .dim = true});
    SevenDayChest* chest = kSevenDays[i](&button->gameObject());
    button->Bind(*chest, "ChestClick");
    button->gameObject().AddComponent<AudioSource>();
    chest->openSound = {"ChestOpen"};
    Text* coinsLabel =
        Label(scene, card, "Coins", "", {.at = {narrow ? 36.0f : 30.0f, -70}, .size = {140, 56}},
              {.size = 36.0f, .color = style::kCoins, .bold = true, .align = TextAlign::kLeft});
    Picture(scene, card, "CoinIcon", "coin",
            {.at = {narrow ? -62.0f : -72.0f, -70}, .size = {48, 48}});
    chest->ChestTimer = Label(scene, &button->gameObject(), "ChestTimer", "",
                              {.at = {0, -260}, .size = {cardWidth - 10, 120}},
                              {.size = style::kSmallest, .color = style::kTextSecondary});
    if (i == 0) Localise(chest->ChestTimer, std::string(kChestReadyTerm));
    // A claimed card: its chest open, a tick at the chest's upper right (on the panel, so the
    // closed chest's dimming leaves it bright).
    chest->chestPicture = button->gameObject().GetComponent<Image>();
    chest->claimedTick =
        Picture(scene, panel, "ClaimedTick" + day, "tick",
                {.at = OnScreen({x + (narrow ? 60.0f : 70.0f), 620}), .size = {72, 72}});
    chest->claimedTick->SetActive(false);

    shown[i] = {coinsLabel, chest};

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
  for (const auto& [label, chest] : shown) label->text = std::to_string(chest->CoinsGive);
  // The reward pop-ups come after every card and chest, so each is drawn over the whole chain and
  // takes the fingers before any of it.
  for (size_t i = 0; i < shown.size(); ++i) {
    SevenDayChest* chest = shown[i].second;
    GameObject* popup =
        Panel(scene, panel, "DailyBonusPopupDay" + std::to_string(i + 1), {.hidden = true});
    chest->DailyBonusPopup = popup;
    GameObject* frame = DialogCard(scene, popup, {900, 520}, "UI.Reward");
    chest->DailyValue = Label(scene, frame, "DailyValue", "", {.at = {0, 20}, .size = {820, 110}},
                              {.size = style::kHeading, .color = style::kCoins, .bold = true});
    LeadsBack(popup, ActionButton(scene, frame, *chest, "PopupOff",
                                  {.at = {0, -160}, .size = {360, 110}}, Look::kPrimary, "UI.OK"));
  }
}

}  // namespace scopeline::content
