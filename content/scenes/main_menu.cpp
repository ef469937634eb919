#include <algorithm>

#include "content/models.h"
#include "content/rifles.h"
#include "content/scenes/builders.h"
#include "content/scenes/display_rows.h"
#include "screens/popup.h"
#include "screens/stored_count.h"
#include "state/keys.h"
#include "content/scenes/chests.h"
#include "content/scenes/shop.h"
#include "content/scenes/tutorial.h"
#include "content/scenes/vibration_row.h"
#include "content/scenes/controls.h"
#include "content/ui_builder.h"
#include "menus/main_menu_ui.h"
#include "menus/rewarded_video_point_manager.h"
#include "menus/shop_tab.h"
#include "mission/score_script.h"

namespace scopeline::content {

namespace {

// The top bar's height; every page below it keeps the counters in view.
constexpr float kBarHeight = 120.0f;
constexpr float kBarY = style::kCanvasHeight - kBarHeight / 2;

// A wide button of the left rail: its icon at the left end, its label filling the rest.
Button* RailButton(Scene& scene, GameObject* parent, const Component& target, const char* op,
                   float y, Sprite icon, std::string term) {
  constexpr float kX = 215.0f;
  constexpr Vec2 kSize{350.0f, 100.0f};
  Button* b = ActionButton(scene, parent, target, op, {.at = OnScreen({kX, y}), .size = kSize},
                           Look::kSecondary, {});
  const float left = -kSize.x / 2;
  // In Persian the icon stands at the right end and the label reads from beside it.
  MirrorInRightToLeft(Picture(scene, &b->gameObject(), "Icon", std::move(icon),
                              {.at = {left + 54.0f, 0.0f}, .size = {68.0f, 68.0f}}),
                      kX);
  MirrorInRightToLeft(&TermLabel(scene, &b->gameObject(), "Label", std::move(term),
                                 {.at = {left + 100.0f + 120.0f, 0.0f}, .size = {240.0f, 80.0f}},
                                 {.size = 32.0f, .bold = true, .align = TextAlign::kLeft})
                           ->gameObject(),
                      kX);
  return b;
}

// A message pop-up: its text and the button that closes it.
void MessagePopup(Scene& scene, GameObject* panel, const Component& target, const char* op,
                  const std::string& term) {
  GameObject* card = DialogCard(scene, panel, {1000, 560}, term + ".Title");
  TermLabel(scene, card, "Message", term + ".Body", {.at = {0, 20}, .size = {860, 200}});
  LeadsBack(panel, ActionButton(scene, card, target, op, {.at = {0, -190}, .size = {360, 110}},
                                Look::kPrimary, "UI.OK"));
}

// The showroom on the shop's rifles page: an info panel and a pick button per rifle, and for each
// rifle the shop sells the buy element and the equipped marker beside the shop's buy button.
void AddShowroom(Scene& scene, MainMenuUI& menu, GameObject* rifles) {
  const RifleTable& table = ShippedRifles();
  const std::vector<const Rifle*> showroom = table.Showroom();
  for (size_t i = 0; i < showroom.size(); ++i) {
    const Rifle& rifle = *showroom[i];
    const NamedRifle* named = NamedFieldsOf(rifle.name);
    GameObject* panel = Panel(scene, rifles, rifle.name + "InfoPanel", {.hidden = i != 0});
    AddRifleInfo(scene, panel, rifle);
    // The first seven have operations of their own; a rifle added since shows by its name. The
    // picks stand on the page, which covers the screen; ShowroomPick gives them their size.
    const Place at{.at = OnScreen(ShowroomPickAt(i, showroom.size(), NarrowCanvas(scene)))};
    Button* pick = named ? OpButton(scene, rifles, menu, std::string(named->infoOp), at)
                         : MakeButton(scene, rifles, rifle.name + "Pick", at);
    if (!named) pick->Bind(menu, "RiflePan", rifle.name);
    ShowroomPick(scene, pick, rifle, showroom.size());
    // The rifle itself turning slowly on its plinth, where its picture is.
    AddModelView(
        *panel, "Plinth", rifle.name,
        {.at = {0, 90}, .pixelsPerMetre = NarrowCanvas(scene) ? 340.0f : 500.0f, .turning = true});
    if (named) menu.*named->infoPanel = panel;
    MainMenuUI::ShowroomRifle entry;
    entry.name = rifle.name;
    entry.infoPanel = panel;
    menu.showroom.push_back(std::move(entry));
  }
  // In the table's order, which the equipped markers are made in.
  const std::vector<const Rifle*> forSale = table.ForSale();
  for (const Rifle& rifle : table.rifles) {
    if (!rifle.sale) continue;
    const size_t place = static_cast<size_t>(
        std::find(forSale.begin(), forSale.end(), &rifle) - forSale.begin());
    MainMenuUI::ShowroomRifle* entry = nullptr;
    for (MainMenuUI::ShowroomRifle& r : menu.showroom)
      if (r.name == rifle.name) entry = &r;
    const std::string& name = rifle.name;
    entry->key = rifle.sale->key;
    entry->buyButton = rifles ? rifles->FindChild(name + "Buybt") : nullptr;
    // The buy element is the coin beside the price; the marker takes the buy button's place.
    // Both stand on the page, which covers the screen.
    const RifleCard card = RifleCardAt(place, forSale.size(), NarrowCanvas(scene));
    entry->buy = MirrorInRightToLeft(Picture(scene, rifles, name + "Buy", "coin",
                                             {.at = OnScreen(card.coinAt), .size = {36, 36}}),
                                     card.buttonAt.x);
    entry->equipped = Element(scene, rifles, name + "Equiped",
                              {.at = OnScreen(card.buttonAt), .size = card.buttonSize});
    Fill(entry->equipped, style::kSuccess, style::kRadius)->raycastTarget = false;
    Localise(Style(entry->equipped->AddComponent<Text>(),
                   {.size = style::kButtonText, .color = style::kPrimaryText, .bold = true}),
             "UI.Shop.Equipped");
    entry->equipped->SetActive(false);
    if (const NamedRifle* named = NamedFieldsOf(name); named && named->buyButton) {
      menu.*named->buyButton = entry->buyButton;
      menu.*named->buy = entry->buy;
      menu.*named->equipped = entry->equipped;
    }
  }
}

// The top bar with the counters, drawn before the pages so their buttons lie over it.
void AddTopBar(Scene& scene, GameObject* canvas, MainMenuUI& menu) {
  GameObject* upper = Element(scene, canvas, "upperPanel",
                              {.at = OnScreen({960, kBarY}), .size = {1920, kBarHeight}});
  Fill(upper, style::kHeader)->raycastTarget = false;
  menu.upperPanel = upper;
  // The counters' pills right of the bar's middle; each pill puts its number in place.
  const struct {
    const char* frame;
    const char* counter;
    Text* MainMenuUI::*field;
    float x;
    float width;
    Sprite icon;
    Color accent;
  } pills[] = {
      {"CoinsFrame", "TotalCoins", &MainMenuUI::TotalCoins, 265, 300, "coin", style::kCoins},
      {"HealthFrame", "TotalHealth", &MainMenuUI::TotalHealth, 555, 240, "health", style::kHealth},
      {"PointsFrame", "TotalRWP", &MainMenuUI::TotalRWP, 825, 240, "points", style::kPoints}};
  for (const auto& pill : pills) {
    GameObject* frame =
        Element(scene, upper, pill.frame, {.at = {pill.x, 0}, .size = {pill.width, 76}});
    menu.*pill.field = Label(scene, frame, pill.counter, "0", {});
    CounterPill(scene, frame, menu.*pill.field, pill.icon, pill.accent);
  }
}

// The main panel with the play button and the carousel's stage, and the daily bonus panels.
GameObject* AddMainPanel(Scene& scene, GameObject* canvas, MainMenuUI& menu, GameObject* watch) {
  GameObject* mainPanel = Panel(scene, canvas, "MainmenuPanel");
  menu.MainmenuPanel = mainPanel;
  Button* play = ActionButton(scene, mainPanel, menu, "btn_Play",
                              {.at = OnScreen({1690, 200}), .size = {380, 190}}, Look::kPrimary,
                              "UI.Play");
  play->gameObject().GetComponent<Text>()->fontSize = style::kTitle;
  play->clicks = false;  // btn_Play plays the menu's click itself
  // The carousel's stage: the chosen character over its glowing ring.
  menu.Play = Element(scene, mainPanel, "Play", {.at = OnScreen({920, 520}), .size = {600, 760}});
  menu.Watch3DoBjectsCamera = watch;
  watch->SetActive(false);
  menu.DaiyBonusMultiplePanel = Panel(scene, canvas, "DaiyBonusMultiplePanel", {.hidden = true});
  // The chests and their pop-ups are the panel's own children, drawn over its card.
  GameObject* chain =
      DialogCard(scene, menu.DaiyBonusMultiplePanel,
                 NarrowCanvas(scene) ? Vec2(1480, 760) : Vec2(1840, 760), "UI.SevenDay.Title");
  LeadsBack(menu.DaiyBonusMultiplePanel, CloseButton(scene, chain, menu, "BacktoMainMenuPan"));
  AddSevenDayChests(scene, menu.DaiyBonusMultiplePanel);
  AddDailyChest(scene, canvas);
  menu.DaiyBonusPanel = canvas->FindChild("DaiyBonusPanel");
  return mainPanel;
}

// A shop tab stands out in amber while its page is shown.
void ShopTabLook(Button* tab, GameObject* page) {
  auto* look = tab->gameObject().AddComponent<ShopTab>();
  look->page = page;
  look->image = tab->gameObject().GetComponent<Image>();
  look->label = tab->gameObject().GetComponent<Text>();
  look->other = {look->image->color, look->image->borderColor, look->image->borderWidth,
                 look->label->color};
  look->current = {style::kPrimary, style::kPrimary, look->image->borderWidth, style::kPrimaryText};
}

// The shop frame with its pages: rifles (the showroom's purchase side), coin and health packs.
// It fills the screen under the top bar, whose counters stay in view; its tabs and its way back
// are placed from its centre.
void AddShopFrame(Scene& scene, GameObject* canvas, MainMenuUI& menu) {
  GameObject* shopFrame = Panel(scene, canvas, "ShopPanel", {.hidden = true});
  shopFrame->transform.SetPosition({960, 480, 0});
  shopFrame->GetComponent<RectTransform>()->size = {1920, 960};
  Fill(shopFrame, style::kGround);
  menu.ShopPanel = shopFrame;
  AddShop(scene, shopFrame);
  menu.CoinPanel = shopFrame->FindChild("CoinPanel");
  menu.HealthPanel = shopFrame->FindChild("HealthPanel");
  menu.GunPanel = shopFrame->FindChild("GunPanel");
  menu.GrenadesPanel = shopFrame->FindChild("GrenadesPanel");
  // Four tabs across the top of the frame, the one of the page shown in amber.
  const struct {
    const char* op;
    const char* term;
    GameObject* page;
  } tabs[] = {{"RiflesPan", "UI.Shop.Rifles", menu.GunPanel},
              {"CoinPan", "UI.Shop.Coins", menu.CoinPanel},
              {"HealthPan", "UI.Shop.Health", menu.HealthPanel},
              {"GrenadesPan", "UI.Shop.Grenades", menu.GrenadesPanel}};
  // A narrow screen's tabs are narrower, clear of the way back.
  const bool narrow = NarrowCanvas(scene);
  const float pitch = narrow ? 296.0f : 380.0f;
  const float tabWidth = narrow ? 276.0f : 356.0f;
  for (size_t i = 0; i < std::size(tabs); ++i) {
    const float x = pitch * (static_cast<float>(i) - 1.5f);
    Button* tab = ActionButton(scene, shopFrame, menu, tabs[i].op,
                               {.at = {x, 410}, .size = {tabWidth, 96}}, Look::kTab, tabs[i].term);
    ShopTabLook(tab, tabs[i].page);
    // In Persian the tabs read from the right, the rifles first.
    MirrorInRightToLeft(&tab->gameObject(), 960);
  }
  LeadsBack(shopFrame, InItsCorner(IconButton(scene, shopFrame, menu, "ShopBacktoMainMenuPan",
                                              {.at = {-870, 410}, .size = {96, 96}}, "back")));
  GameObject* rifles = shopFrame->FindChild("GunPanel");
  if (rifles) rifles->SetActive(true);  // the shop opens on its rifles
  AddShowroom(scene, menu, rifles);
}

// The characters of the 3D view, one shown at a time, and the arrows that step through them. The
// view stands at the screen's corner.
void AddCharacters(Scene& scene, MainMenuUI& menu, GameObject* watch, GameObject* mainPanel) {
  GameObject** characters[] = {&menu.Character1, &menu.Character2, &menu.Character3};
  GameObject** holes[] = {&menu.GreenHole1, &menu.GreenHole2, &menu.GreenHole3};
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    *holes[i] = Element(scene, watch, "GreenHole" + n, {.at = {920, 175}, .size = {420, 70}});
    Fill(*holes[i], Color::Hex(0x3DDC84, 0.35f), 35, style::kSuccess, 2)->raycastTarget = false;
    *characters[i] = Picture(scene, watch, "Character" + n, "character" + n,
                             {.at = {920, 530}, .size = {440, 700}});
    (*characters[i])->SetActive(i == 0);
    (*holes[i])->SetActive(i == 0);
  }
  // On a narrow screen the arrows hug the character, clear of the rail and the chapters.
  const float reach = NarrowCanvas(scene) ? 270.0f : 360.0f;
  IconButton(scene, mainPanel, menu, "ForwareCharacterCheck",
             {.at = OnScreen({920 + reach, 530}), .size = {110, 110}}, "arrow_right", 1);
  IconButton(scene, mainPanel, menu, "BackwardCharacterCheck",
             {.at = OnScreen({920 - reach, 530}), .size = {110, 110}}, "arrow_left", 1);
}

// The left rail of pages, the chapters on the right, the small buttons in the top bar.
void AddMainButtons(Scene& scene, GameObject* mainPanel, MainMenuUI& menu) {
  struct Rail {
    const char* op;
    const char* icon;
    const char* term;
  };
  const Rail rail[] = {{"ShopPan", "shop", "UI.Shop"},
                       {"DailyBonusPan", "daily", "UI.DailyBonus"},
                       {"RewardedVideoPointPan", "video", "UI.VideoPoints"},
                       {"InventoryPan", "grenade", "UI.Inventory"},
                       {"ShowAchievementUI", "achievements", "UI.Achievements"},
                       {"ShowLeaderboardUI", "leaderboard", "UI.Leaderboard"},
                       {"ComingSoon", "star", "UI.ComingSoon"}};
  for (size_t i = 0; i < std::size(rail); ++i)
    RailButton(scene, mainPanel, menu, rail[i].op, 850.0f - 120.0f * static_cast<float>(i),
               rail[i].icon, rail[i].term);
  // The small buttons lie in the top bar, left of its counters.
  const struct {
    const char* op;
    float x;
    Sprite icon;
  } small[] = {{"SettingOn", 70, "settings"},
               {"OnLanguageChange", 180, "language"},
               {"btn_rate_Now", 290, "rate"},
               {"btn_More_Fun", 400, "more_games"},
               {"btn_RemoveAds", 510, "ad_badge"}};
  for (const auto& b : small) {
    Button* button = IconButton(scene, mainPanel, menu, b.op,
                                {.at = OnScreen({b.x, kBarY}), .size = {92, 92}}, b.icon);
    // Rating and the studio's other games click themselves; with no address configured they
    // are not offered at all.
    const std::string_view op = b.op;
    if (op == "btn_rate_Now" || op == "btn_More_Fun") {
      button->clicks = false;
      const std::string url = ConfiguredLink(scene, op == "btn_rate_Now" ? "rate" : "moreGames");
      (op == "btn_rate_Now" ? menu.rateUrl : menu.moreGamesUrl) = url;
      if (url.empty()) button->gameObject().SetActive(false);
    }
  }
  // About and the statistics follow them in the bar; a narrow screen's bar holds only the
  // counters besides the small buttons, so there the two stand under the character instead.
  const bool narrow = NarrowCanvas(scene);
  const float infoY = narrow ? 60.0f : kBarY;
  ActionButton(scene, mainPanel, menu, "iInfoPanOn",
               {.at = OnScreen({narrow ? 795.0f : 700.0f, infoY}), .size = {230, 92}},
               Look::kSecondary, "UI.About");
  ActionButton(scene, mainPanel, menu, "StatisticsPanOn",
               {.at = OnScreen({narrow ? 1045.0f : 945.0f, infoY}), .size = {230, 92}},
               Look::kSecondary, "UI.Statistics");
  const char* const chapterOps[] = {"EliteMissionPan", "EliteMissionPan1", "EliteMissionPan2",
                                    "RoyaleBattlePan", "CombatFieldPan"};
  for (size_t i = 0; i < 5; ++i)
    ActionButton(
        scene, mainPanel, menu, chapterOps[i],
        {.at = OnScreen({1690, 860.0f - 105.0f * static_cast<float>(i)}), .size = {380, 90}},
        Look::kSecondary, "UI.Chapter." + std::to_string(i + 1));
}

// The inventory: what the player carries, each as a tile with its count as the store keeps it.
void AddInventory(Scene& scene, GameObject* canvas, MainMenuUI& menu) {
  menu.InventoryPanel = Panel(scene, canvas, "InventoryPanel", {.hidden = true});
  GameObject* inventory = DialogCard(scene, menu.InventoryPanel, {1100, 640}, "UI.Inventory");
  LeadsBack(menu.InventoryPanel, CloseButton(scene, inventory, menu, "BacktoMainMenuPan"));
  const struct {
    const char* name;
    const char* icon;
    std::string_view key;
    const char* term;
    Color accent;
  } carried[] = {{"InventoryHealth", "health", keys::kGiveHealth, "UI.Inventory.Health", style::kHealth},
                 {"InventoryGrenades", "grenade", keys::kGrenade, "UI.Inventory.Grenades", style::kText}};
  // The tiles side by side a little above the card's middle, the hint under them.
  for (size_t i = 0; i < std::size(carried); ++i) {
    const float x = -200.0f + 400.0f * static_cast<float>(i);
    GameObject* tile = Card(scene, inventory, carried[i].name, {.at = {x, 10}, .size = {340, 300}});
    Picture(scene, tile, "Icon", carried[i].icon, {.at = {0, 80}, .size = {110, 110}});
    auto* count = tile->AddComponent<StoredCount>();
    count->key = std::string(carried[i].key);
    count->text = Label(scene, tile, "Count", "0", {.at = {0, -30}, .size = {300, 60}},
                        {.size = style::kHeading, .color = carried[i].accent, .bold = true});
    TermLabel(scene, tile, "Name", carried[i].term, {.at = {0, -100}, .size = {320, 50}},
              {.color = style::kTextSecondary});
  }
  TermLabel(scene, inventory, "InventoryHint", "UI.Inventory.Body",
            {.at = {0, -230}, .size = {1000, 90}});
}

// The about panel: what the game is, its version, and under a rule the licences of what it is
// made with.
void AddAbout(Scene& scene, GameObject* canvas, MainMenuUI& menu) {
  menu.iInfoPanel = Panel(scene, canvas, "iInfoPanel", {.hidden = true});
  GameObject* about = DialogCard(scene, menu.iInfoPanel, {1300, 820}, "UI.About");
  LeadsBack(menu.iInfoPanel, CloseButton(scene, about, menu, "iInfoPanOff"));
  TermLabel(scene, about, "AboutText", "UI.About.Body", {.at = {0, 190}, .size = {1180, 110}},
            {.size = 36.0f, .bold = true});
  Localise(Label(scene, about, "AboutVersion", "", {.at = {0, 80}, .size = {600, 50}},
                 {.size = style::kSmallest, .color = style::kTextSecondary}),
           "UI.About.Version", SCOPELINE_VERSION);
  Fill(Element(scene, about, "AboutRule", {.at = {0, 15}, .size = {1180, 2}}), style::kPanelBorder)
      ->raycastTarget = false;
  TermLabel(scene, about, "AboutLicencesTitle", "UI.About.LicencesTitle",
            {.at = {0, -30}, .size = {1180, 56}}, {.size = 32.0f, .bold = true});
  TermLabel(scene, about, "AboutLicences", "UI.About.Licences",
            {.at = {0, -200}, .size = {1180, 270}},
            {.size = style::kSmallest, .color = style::kTextSecondary});
}

// The statistics panel: the player's lifetime counts as the store keeps them, each as a tile.
void AddStatistics(Scene& scene, GameObject* canvas, MainMenuUI& menu) {
  menu.StatisticsPanel = Panel(scene, canvas, "StatisticsPanel", {.hidden = true});
  GameObject* card = DialogCard(scene, menu.StatisticsPanel, {1200, 600}, "UI.Statistics.Title");
  LeadsBack(menu.StatisticsPanel, CloseButton(scene, card, menu, "StatisticsPanOff"));
  auto* statistics = menu.StatisticsPanel->AddComponent<Statistics>();
  statistics->lifetime = true;
  const struct {
    const char* name;
    const char* icon;
    const char* term;
    Text* Statistics::*label;
    Color accent;
  } tiles[] = {
      {"StatKills", "glyph_fire", "UI.Statistics.Kills", &Statistics::KilledEnemies,
       style::kWarning},
      {"StatHeadShots", "headshot", "UI.Statistics.HeadShots", &Statistics::HeadShoots,
       style::kCoins},
      {"StatMissionsWon", "star", "UI.Statistics.MissionsWon", &Statistics::MissionsWon,
       style::kSuccess}};
  for (size_t i = 0; i < std::size(tiles); ++i) {
    const float x = -370.0f + 370.0f * static_cast<float>(i);
    // In Persian the row reads from the right: kills first there too.
    GameObject* tile = MirrorInRightToLeft(
        Card(scene, card, tiles[i].name, {.at = {x, -40}, .size = {340, 340}}), kCanvasCentre.x);
    Picture(scene, tile, "Icon", tiles[i].icon, {.at = {0, 90}, .size = {240, 90}});
    statistics->*tiles[i].label =
        Label(scene, tile, "Count", "0", {.at = {0, -15}, .size = {300, 80}},
              {.size = style::kTitle, .color = tiles[i].accent, .bold = true});
    TermLabel(scene, tile, "Name", tiles[i].term, {.at = {0, -110}, .size = {320, 50}},
              {.color = style::kTextSecondary});
  }
}

// The message pop-ups, last of the menu's panels: a message raised over any page (the points
// panel asking for a video) is drawn over it and takes its fingers.
void AddMessagePopups(Scene& scene, GameObject* canvas, MainMenuUI& menu) {
  GameObject** popups[] = {&menu.ADSNotAvailable, &menu.InternetNotConnected,
                           &menu.ThousandCoinsGets, &menu.OneHealthGets, &menu.OneGrenadeGets};
  const char* const popupNames[] = {"ADSNotAvailable", "InternetNotConnected", "ThousandCoinsGets",
                                    "OneHealthGets", "OneGrenadeGets"};
  for (size_t i = 0; i < 5; ++i) {
    *popups[i] = Panel(scene, canvas, popupNames[i], {.hidden = true});
    MessagePopup(scene, *popups[i], menu, "backOffromPanel",
                 std::string("UI.Popup.") + popupNames[i]);
  }
}

// The mission lists of the five chapters, each opening the level selection.
void AddChapterLists(Scene& scene, GameObject* canvas, MainMenuUI& menu) {
  GameObject** slots[] = {&menu.EliteMissionPanel, &menu.EliteMissionPanel1,
                          &menu.EliteMissionPanel2, &menu.RoyaleBattlePanel,
                          &menu.CombatFieldPanel};
  const char* const names[] = {"EliteMissionPanel", "EliteMissionPanel1", "EliteMissionPanel2",
                               "RoyaleBattlePanel", "CombatFieldPanel"};
  for (size_t i = 0; i < std::size(slots); ++i) {
    GameObject* list = Panel(scene, canvas, names[i], {.hidden = true});
    *slots[i] = list;
    const std::string n = std::to_string(i + 1);
    GameObject* card = DialogCard(scene, list, {1100, 620}, "UI.ChapterTitle." + n, "ChapterTitle");
    TermLabel(scene, card, "ChapterPlace", "UI.Chapter." + n + ".Place",
              {.at = {0, 40}, .size = {960, 80}}, {.size = style::kHeading, .bold = true});
    TermLabel(scene, card, "ChapterMissions", "UI.Chapter.Missions",
              {.at = {0, -50}, .size = {960, 70}}, {.color = style::kTextSecondary});
    ActionButton(scene, card, menu, "btn_Play", {.at = {0, -200}, .size = {420, 130}},
                 Look::kPrimary, "UI.Play")
        ->clicks = false;  // btn_Play plays the menu's click itself
    LeadsBack(list, CloseButton(scene, card, menu, "BacktoMainMenuPan"));
  }
}

// The settings canvas: the language, vibration and the control layout's customisation panel,
// as in a mission.
void AddSettingsCanvas(Scene& scene, GameObject* canvas, MainMenuUI& menu) {
  GameObject* settings =
      Element(scene, nullptr, "Canvas2", {.at = kCanvasCentre, .size = kCanvasSize});
  Fill(settings, style::kGround)->raycastTarget = false;
  menu.Canvas2 = settings;
  // Two columns, as in a mission: the language and the sound on the left, the look on the right.
  // A narrow screen has no room for two side by side, and more room up: there the look stands
  // under the sound, the display's rows under it and the hint last.
  const bool narrow = NarrowCanvas(scene);
  GameObject* settingsCard =
      Card(scene, settings, "SettingsFrame", {.size = narrow ? Vec2(1000, 1040) : Vec2(1720, 760)});
  TitleBar(scene, settingsCard, "UI.Settings");
  GameObject* soundColumn =
      Element(scene, settingsCard, "SoundColumn",
              {.at = narrow ? Vec2(0, 185) : Vec2(-420, 20), .size = {840, 460}});
  GameObject* lookColumn =
      Element(scene, settingsCard, "LookColumn",
              {.at = narrow ? Vec2(0, -210) : Vec2(420, 20), .size = {840, 460}});
  TermLabel(scene, soundColumn, "LanguageCaption", "UI.Settings.Language",
            {.at = {-245, 170}, .size = {300, 60}}, {.bold = true, .align = TextAlign::kLeft});
  ActionButton(scene, soundColumn, menu, "OnLanguageChange",
               {.at = {160, 170}, .size = {420, 86}}, Look::kSecondary, "Language.Name");
  AddVolumeRows(scene, soundColumn, 75);
  AddVibrationRow(scene, soundColumn, -130.0f);
  AddLookRows(scene, lookColumn, 170);
  // Under the look the lessons, then the display: on a wide screen its first row beside
  // vibration; on a narrow one, under everything, a little closer together.
  AddTutorialRow(scene, lookColumn, narrow ? -15.0f : -30.0f);
  AddGraphicsQualityRow(scene, lookColumn, narrow ? -105.0f : -130.0f);
  AddEdgeMarginRow(scene, lookColumn, narrow ? -195.0f : -230.0f);
  // In Persian the card reads from the right: the first column on the right, and each row its
  // caption first, then its choices (every element mirrored about the card's middle).
  MirrorRowsInRightToLeft(soundColumn, kCanvasCentre.x);
  MirrorRowsInRightToLeft(lookColumn, kCanvasCentre.x);
  TermLabel(scene, settingsCard, "ControlsHint", "UI.Settings.ControlsHint",
            {.at = {0, narrow ? -485.0f : -320.0f}, .size = {narrow ? 900.0f : 1500.0f, 60}});
  settings->AddComponent<offcanvas>();
  settings->GetComponent<offcanvas>()->Canvas1 = canvas;
  settings->GetComponent<offcanvas>()->Canvas2 = settings;
  LeadsBack(settings, InItsCorner(IconButton(scene, settings, *settings->GetComponent<offcanvas>(),
                                             "CanvasSettingOff",
                                             {.at = OnScreen({90, 990}), .size = {96, 96}}, "back")));
  // The layout editor last, over the whole settings page.
  menu.customizationPanel = AddCustomizationPanel(scene, settings);
  TermLabel(scene, menu.customizationPanel, "CustomizationHint", "UI.Controls.Hint",
            {.at = OnScreen({960, 880}), .size = {1100, 70}}, {.color = style::kTextSecondary});
  LeadsBack(menu.customizationPanel,
            ActionButton(scene, menu.customizationPanel, menu, "SetingBack",
                         {.at = OnScreen({960, 1010}), .size = {320, 96}}, Look::kPrimary,
                         "UI.Done"));
  settings->SetActive(false);
}

// The rewarded-video points panel: the sentence with the points in it, the counter, and the
// button that asks for a video.
void AddVideoPointsPanel(Scene& scene, GameObject* canvas, MainMenuUI& menu) {
  GameObject* points = Panel(scene, canvas, "Rewarded Video Point Panel", {.hidden = true});
  menu.RewardedVideoPointPanel = points;
  auto* manager = points->AddComponent<RewardedVideoPointManager>();
  GameObject* pointsCard = DialogCard(scene, points, {1200, 700}, "UI.VideoPoints");
  // Scripts name the counter and the close button by the panel: they stay its children, and
  // the close button stands where the card's would.
  LeadsBack(points, IconButton(scene, points, menu, "ShopBacktoMainMenuPan",
                               {.at = OnScreen({1495, 835}), .size = {88, 88}}, "close"));
  Picture(scene, pointsCard, "VideoIcon", "video", {.at = {0, 90}, .size = {140, 140}});
  manager->txt_RewardedVideoPoint = Label(scene, pointsCard, "txt_RewardedVideoPoint", "",
                                          {.at = {0, -60}, .size = {1080, 110}}, {.size = 32.0f});
  GameObject* pointsPill =
      Element(scene, pointsCard, "PointsPill", {.at = {460, 90}, .size = {220, 76}});
  manager->TotalRWP = Label(scene, points, "TotalRWP", "0", {});
  CounterPill(scene, pointsPill, manager->TotalRWP, "points", style::kPoints);
  ActionButton(scene, pointsCard, *manager, "OnPressRewardedAdsPoints",
               {.at = {0, -230}, .size = {460, 120}}, Look::kPrimary, "UI.WatchVideo");
}

}  // namespace

void BuildMainMenu(Scene& scene) {
  AddToast(scene);
  // The ground, then the 3D view's characters, behind the menu's panels: made first, drawn first.
  Fill(Element(scene, nullptr, "Backdrop", {.at = kCanvasCentre, .size = kCanvasSize}),
       style::kGround)
      ->raycastTarget = false;
  GameObject* watch = scene.CreateObject("Watch3DoBjectsCamera");
  GameObject* canvas =
      Element(scene, nullptr, "Canvas", {.at = kCanvasCentre, .size = kCanvasSize});
  auto* menu = canvas->AddComponent<MainMenuUI>();
  menu->BtnClickClip = {"BtnClickClip"};
  AddTopBar(scene, canvas, *menu);
  // The menu's theme plays round for as long as the menu is up.
  auto* theme = canvas->AddComponent<AudioSource>();
  theme->clip = {"MenuMusic"};
  theme->loop = true;
  GameObject* mainPanel = AddMainPanel(scene, canvas, *menu, watch);
  AddShopFrame(scene, canvas, *menu);
  AddCharacters(scene, *menu, watch, mainPanel);
  AddMainButtons(scene, mainPanel, *menu);
  AddInventory(scene, canvas, *menu);
  AddAbout(scene, canvas, *menu);
  AddStatistics(scene, canvas, *menu);
  menu->Canvas1 = canvas;
  AddChapterLists(scene, canvas, *menu);
  AddSettingsCanvas(scene, canvas, *menu);
  AddVideoPointsPanel(scene, canvas, *menu);
  AddMessagePopups(scene, canvas, *menu);
  // Last, so that its question stands over every panel of the menu.
  AddBackKey(scene, canvas);
}

}  // namespace scopeline::content
