#include "content/scenes/builders.h"
#include "content/scenes/chests.h"
#include "content/scenes/shop.h"
#include "content/scenes/controls.h"
#include "content/ui_builder.h"
#include "menus/main_menu_ui.h"
#include "menus/rewarded_video_point_manager.h"

namespace scopeline::content {

void BuildMainMenu(Scene& scene) {
  AddToast(scene);
  GameObject* canvas = Element(scene, nullptr, "Canvas", {960, 540}, {1920, 1080});
  auto* menu = canvas->AddComponent<MainMenuUI>();
  menu->BtnClickClip = {"BtnClickClip"};
  GameObject* mainPanel = Panel(scene, canvas, "MainmenuPanel");
  menu->MainmenuPanel = mainPanel;
  OpButton(scene, mainPanel, *menu, "btn_Play", {960, 200});
  menu->Play = Element(scene, mainPanel, "Play", {960, 420}, {600, 200});
  GameObject* upper = Element(scene, canvas, "upperPanel", {960, 1020}, {1920, 120});
  menu->upperPanel = upper;
  menu->TotalCoins = Label(scene, upper, "TotalCoins", "0", {1300, 1020});
  GameObject* healthFrame = Element(scene, upper, "HealthFrame", {1550, 1020}, {200, 80});
  menu->TotalHealth = Label(scene, healthFrame, "TotalHealth", "0", {1550, 1020});
  GameObject* pointsFrame = Element(scene, upper, "PointsFrame", {1780, 1020}, {200, 80});
  menu->TotalRWP = Label(scene, pointsFrame, "TotalRWP", "0", {1780, 1020});
  menu->Watch3DoBjectsCamera = scene.CreateObject("Watch3DoBjectsCamera");
  menu->Watch3DoBjectsCamera->SetActive(false);
  // The seven-day chests' panel; its chests come with the rewards.
  menu->DaiyBonusMultiplePanel = Panel(scene, canvas, "DaiyBonusMultiplePanel", false);
  OpButton(scene, menu->DaiyBonusMultiplePanel, *menu, "BacktoMainMenuPan", {1800, 980});
  AddSevenDayChests(scene, menu->DaiyBonusMultiplePanel);
  AddDailyChest(scene, canvas);
  AddShop(scene, canvas);
  // The mission lists of chapters 1 to 4, each opening the level selection.
  GameObject** slots[] = {&menu->EliteMissionPanel, &menu->EliteMissionPanel1,
                          &menu->EliteMissionPanel2, &menu->RoyaleBattlePanel};
  const char* const names[] = {"EliteMissionPanel", "EliteMissionPanel1", "EliteMissionPanel2",
                               "RoyaleBattlePanel"};
  for (size_t i = 0; i < 4; ++i) {
    GameObject* list = Panel(scene, canvas, names[i], false);
    *slots[i] = list;
    Label(scene, list, "ChapterTitle", "CHAPTER " + std::to_string(i + 1), {960, 900});
    OpButton(scene, list, *menu, "btn_Play", {960, 200});
  }

  // The settings canvas holds the control layout's customisation panel, as in a mission.
  GameObject* settings = Element(scene, nullptr, "Canvas2", {960, 540}, {1920, 1080});
  AddCustomizationPanel(scene, settings);
  settings->SetActive(false);

  // The rewarded-video points panel: the sentence with the points in it, the counter, and the
  // button that asks for a video.
  GameObject* points = Panel(scene, canvas, "Rewarded Video Point Panel", false);
  auto* manager = points->AddComponent<RewardedVideoPointManager>();
  manager->txt_RewardedVideoPoint = Label(scene, points, "txt_RewardedVideoPoint", "", {960, 640});
  manager->TotalRWP = Label(scene, points, "TotalRWP", "0", {1500, 900});
  OpButton(scene, points, *manager, "OnPressRewardedAdsPoints", {960, 360});
}

}  // namespace scopeline::content
