#include "content/scenes/builders.h"
#include "screens/popup.h"
#include "content/scenes/chests.h"
#include "content/scenes/shop.h"
#include "content/scenes/controls.h"
#include "content/ui_builder.h"
#include "menus/main_menu_ui.h"
#include "menus/rewarded_video_point_manager.h"

namespace scopeline::content {

void BuildMainMenu(Scene& scene) {
  AddToast(scene);
  GameObject* canvas = Element(scene, nullptr, "Canvas", kCanvasCentre, kCanvasSize);
  auto* menu = canvas->AddComponent<MainMenuUI>();
  menu->BtnClickClip = {"BtnClickClip"};
  // The menu's theme plays round for as long as the menu is up.
  auto* theme = canvas->AddComponent<AudioSource>();
  theme->clip = {"MenuMusic"};
  theme->loop = true;
  GameObject* mainPanel = Panel(scene, canvas, "MainmenuPanel");
  menu->MainmenuPanel = mainPanel;
  OpButton(scene, mainPanel, *menu, "btn_Play", {960, 200});
  menu->Play = Element(scene, mainPanel, "Play", {960, 420}, {600, 200});
  GameObject* upper =
      Element(scene, canvas, "upperPanel", {kCanvasCentre.x, 1020}, {kCanvasSize.x, 120});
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
  menu->DaiyBonusPanel = canvas->FindChild("DaiyBonusPanel");

  // The shop frame with its pages: rifles (the showroom's purchase side), coin and health packs.
  GameObject* shopFrame = Panel(scene, canvas, "ShopPanel", false);
  menu->ShopPanel = shopFrame;
  AddShop(scene, shopFrame);
  menu->CoinPanel = shopFrame->FindChild("CoinPanel");
  menu->HealthPanel = shopFrame->FindChild("HealthPanel");
  OpButton(scene, shopFrame, *menu, "CoinPan", {300, 900});
  OpButton(scene, shopFrame, *menu, "HealthPan", {560, 900});
  OpButton(scene, shopFrame, *menu, "ShopBacktoMainMenuPan", {1800, 980});

  // The showroom: an info panel per rifle, and for the six of the shop the buy button (the
  // shop's), the buy element and the equipped marker.
  GameObject* rifles = shopFrame->FindChild("GunPanel");
  if (rifles) rifles->SetActive(true);  // the shop opens on its rifles
  const char* const infoNames[] = {"m24", "awmro91", "vss142", "Sks", "minisniper", "awmr182", "vss199"};
  GameObject** infoPanels[] = {&menu->m24InfoPanel,        &menu->awmro91InfoPanel,
                               &menu->vss142InfoPanel,     &menu->SksInfoPanel,
                               &menu->minisniperInfoPanel, &menu->awmr182InfoPanel,
                               &menu->vss199InfoPanel};
  const char* const infoOps[] = {"M24Pan", "Awmro91Pan", "Vss142Pan", "SksPan",
                                 "MinisniperPan", "Awmr182Pan", "Vss199Pan"};
  for (size_t i = 0; i < 7; ++i) {
    *infoPanels[i] = Panel(scene, rifles, std::string(infoNames[i]) + "InfoPanel", i == 0);
    OpButton(scene, rifles, *menu, infoOps[i], {200.0f + 240.0f * static_cast<float>(i), 120});
  }
  struct Marks {
    const char* rifle;
    GameObject** button;
    GameObject** buy;
    GameObject** equipped;
  };
  const Marks marks[] = {
      {"m24", &menu->m24Buybt, &menu->m24Buy, &menu->m24Equiped},
      {"vss142", &menu->vss142Buybt, &menu->vss142Buy, &menu->vss142Equiped},
      {"Sks", &menu->SksBuybt, &menu->SksBuy, &menu->SksEquiped},
      {"minisniper", &menu->minisniperBuybt, &menu->minisniperBuy, &menu->minisniperEquiped},
      {"awmr182", &menu->awmr182Buybt, &menu->awmr182Buy, &menu->awmr182Equiped},
      {"vss199", &menu->vss199Buybt, &menu->vss199Buy, &menu->vss199Equiped}};
  for (const Marks& m : marks) {
    const std::string rifle = m.rifle;
    *m.button = rifles ? rifles->FindChild(rifle + "Buybt") : nullptr;
    *m.buy = Element(scene, rifles, rifle + "Buy", {1500, 300}, {300, 80});
    *m.equipped = Element(scene, rifles, rifle + "Equiped", {1500, 300}, {300, 80});
    (*m.equipped)->SetActive(false);
  }

  // The characters of the 3D view, one shown at a time.
  GameObject** characters[] = {&menu->Character1, &menu->Character2, &menu->Character3};
  GameObject** holes[] = {&menu->GreenHole1, &menu->GreenHole2, &menu->GreenHole3};
  for (int i = 0; i < 3; ++i) {
    *characters[i] = scene.CreateObject("Character" + std::to_string(i + 1), menu->Watch3DoBjectsCamera);
    *holes[i] = scene.CreateObject("GreenHole" + std::to_string(i + 1), menu->Watch3DoBjectsCamera);
    (*characters[i])->SetActive(i == 0);
    (*holes[i])->SetActive(i == 0);
  }
  OpButton(scene, mainPanel, *menu, "ForwareCharacterCheck", {1300, 540}, 1);
  OpButton(scene, mainPanel, *menu, "BackwardCharacterCheck", {620, 540}, 1);

  // The main panel's other buttons and panels.
  for (const char* op : {"ShopPan", "RewardedVideoPointPan", "InventoryPan", "DailyBonusPan",
                         "SettingOn", "iInfoPanOn", "OnLanguageChange", "ShowAchievementUI",
                         "ShowLeaderboardUI", "ComingSoon", "btn_More_Fun", "btn_rate_Now",
                         "btn_RemoveAds", "EliteMissionPan", "EliteMissionPan1", "EliteMissionPan2",
                         "RoyaleBattlePan", "CombatFieldPan"}) {
    OpButton(scene, mainPanel, *menu, op, {960, 540});
  }
  menu->InventoryPanel = Panel(scene, canvas, "InventoryPanel", false);
  OpButton(scene, menu->InventoryPanel, *menu, "BacktoMainMenuPan", {1800, 980});
  menu->iInfoPanel = Panel(scene, canvas, "iInfoPanel", false);
  OpButton(scene, menu->iInfoPanel, *menu, "iInfoPanOff", {1800, 980});
  GameObject** popups[] = {&menu->ADSNotAvailable, &menu->InternetNotConnected,
                           &menu->ThousandCoinsGets, &menu->OneHealthGets, &menu->OneGrenadeGets};
  const char* const popupNames[] = {"ADSNotAvailable", "InternetNotConnected", "ThousandCoinsGets",
                                    "OneHealthGets", "OneGrenadeGets"};
  for (size_t i = 0; i < 5; ++i) {
    *popups[i] = Panel(scene, canvas, popupNames[i], false);
    OpButton(scene, *popups[i], *menu, "backOffromPanel", {960, 300});
  }
  menu->Canvas1 = canvas;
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
  GameObject* settings = Element(scene, nullptr, "Canvas2", kCanvasCentre, kCanvasSize);
  menu->Canvas2 = settings;
  menu->customizationPanel = AddCustomizationPanel(scene, settings);
  OpButton(scene, settings, *menu, "SetingBack", {1800, 980});
  settings->AddComponent<offcanvas>();
  settings->GetComponent<offcanvas>()->Canvas1 = canvas;
  settings->GetComponent<offcanvas>()->Canvas2 = settings;
  OpButton(scene, settings, *settings->GetComponent<offcanvas>(), "CanvasSettingOff", {140, 980});
  settings->SetActive(false);

  // The rewarded-video points panel: the sentence with the points in it, the counter, and the
  // button that asks for a video.
  GameObject* points = Panel(scene, canvas, "Rewarded Video Point Panel", false);
  menu->RewardedVideoPointPanel = points;
  auto* manager = points->AddComponent<RewardedVideoPointManager>();
  manager->txt_RewardedVideoPoint = Label(scene, points, "txt_RewardedVideoPoint", "", {960, 640});
  manager->TotalRWP = Label(scene, points, "TotalRWP", "0", {1500, 900});
  OpButton(scene, points, *menu, "ShopBacktoMainMenuPan", {1800, 980});
  OpButton(scene, points, *manager, "OnPressRewardedAdsPoints", {960, 360});
}

}  // namespace scopeline::content
