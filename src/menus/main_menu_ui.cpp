#include "menus/main_menu_ui.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/engine/engine.h"
#include "platform/games/game_services.h"
#include "platform/i18n/localizer.h"
#include "screens/popup.h"
#include "services/achievement_ids.h"
#include "services/google_ads.h"
#include "state/keys.h"
#include "state/preferences.h"

namespace scopeline {

MainMenuUI* MainMenuUI::instance = nullptr;
int MainMenuUI::numbers = 1;

const TypeInfo& MainMenuUI::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("MainMenuUI");
    t.Clip(&MainMenuUI::BtnClickClip)
        .Op("PlaySound", &MainMenuUI::PlaySound)
        .Op("btn_Play", &MainMenuUI::btn_Play)
        .Op("OnLanguageChange", &MainMenuUI::OnLanguageChange)
        .Op("EliteMissionPan", &MainMenuUI::EliteMissionPan)
        .Op("EliteMissionPan1", &MainMenuUI::EliteMissionPan1)
        .Op("EliteMissionPan2", &MainMenuUI::EliteMissionPan2)
        .Op("RoyaleBattlePan", &MainMenuUI::RoyaleBattlePan)
        .Op("CombatFieldPan", &MainMenuUI::CombatFieldPan)
        .Op("BacktoMainMenuPan", &MainMenuUI::BacktoMainMenuPan)
        .Op("ShopBacktoMainMenuPan", &MainMenuUI::ShopBacktoMainMenuPan)
        .Op("ShopPan", &MainMenuUI::ShopPan)
        .Op("RewardedVideoPointPan", &MainMenuUI::RewardedVideoPointPan)
        .Op("CoinPan", &MainMenuUI::CoinPan)
        .Op("HealthPan", &MainMenuUI::HealthPan)
        .Op("RiflesPan", &MainMenuUI::RiflesPan)
        .Op("GrenadesPan", &MainMenuUI::GrenadesPan)
        .Op("InventoryPan", &MainMenuUI::InventoryPan)
        .Op("SelectTeamPan", &MainMenuUI::SelectTeamPan)
        .Op("DailyBonusPan", &MainMenuUI::DailyBonusPan)
        .Op("MissionsPan", &MainMenuUI::MissionsPan)
        .Op("BacktoMissionsPan", &MainMenuUI::BacktoMissionsPan)
        .Op("SettingOn", &MainMenuUI::SettingOn)
        .Op("SetingBack", &MainMenuUI::SetingBack)
        .Op("iInfoPanOn", &MainMenuUI::iInfoPanOn)
        .Op("iInfoPanOff", &MainMenuUI::iInfoPanOff)
        .Op("StatisticsPanOn", &MainMenuUI::StatisticsPanOn)
        .Op("StatisticsPanOff", &MainMenuUI::StatisticsPanOff)
        .Op("adnotavailable", &MainMenuUI::adnotavailable)
        .Op("InternetnotAVAIL", &MainMenuUI::InternetnotAVAIL)
        .Op("Thousndcoin", &MainMenuUI::Thousndcoin)
        .Op("OneHEALTH", &MainMenuUI::OneHEALTH)
        .Op("OneGrenade", &MainMenuUI::OneGrenade)
        .Op("backOffromPanel", &MainMenuUI::backOffromPanel)
        .Op("btn_RemoveAds", &MainMenuUI::btn_RemoveAds)
        .Op("btn_More_Fun", &MainMenuUI::btn_More_Fun)
        .Op("btn_rate_Now", &MainMenuUI::btn_rate_Now)
        .Op("ShowAchievementUI", &MainMenuUI::ShowAchievementUI)
        .Op("ShowLeaderboardUI", &MainMenuUI::ShowLeaderboardUI)
        .Op("ComingSoon", &MainMenuUI::ComingSoon)
        .Op("M24Pan", &MainMenuUI::M24Pan)
        .Op("Awmro91Pan", &MainMenuUI::Awmro91Pan)
        .Op("Vss142Pan", &MainMenuUI::Vss142Pan)
        .Op("SksPan", &MainMenuUI::SksPan)
        .Op("MinisniperPan", &MainMenuUI::MinisniperPan)
        .Op("Awmr182Pan", &MainMenuUI::Awmr182Pan)
        .Op("Vss199Pan", &MainMenuUI::Vss199Pan)
        .Op("RiflePan", &MainMenuUI::RiflePan)
        .Op("ForwareCharacterCheck", &MainMenuUI::ForwareCharacterCheck)
        .Op("BackwardCharacterCheck", &MainMenuUI::BackwardCharacterCheck)
        .Op("setTotalRWPWithDelay", &MainMenuUI::setTotalRWPWithDelay)
        .Instance([] { return instance; });
    return t;
  }();
  return type;
}

namespace {
void Show(GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

void MainMenuUI::Start() {
  SettingsStore& store = engine().store();
  if (!store.HasKey(keys::kNumberOfTheKilledEnemy)) store.SetInt(keys::kNumberOfTheKilledEnemy, 0);
  // A count made negative by hand (or by an older version that let it wrap) reports as none.
  engine().Service<GameServicesClient>().ReportScore(
      std::max<int64_t>(0, store.GetInt(keys::kNumberOfTheKilledEnemy)),
      AchievementIds::leaderboard_number_of_the_killed_enemy, [](bool) {});
  instance = this;
  engine().input().SetCursorLocked(false);
  srcBtnClick = gameObject().AddComponent<AudioSource>();
  Show(Watch3DoBjectsCamera, true);
  engine().SetAudioPaused(false);
  engine().SetTimeScale(1.0f);
  if (Preferences* prefs = Preferences::Instance) {
    // A count at the top of the int range stays there rather than wrapping.
    if (prefs->RateUs() < std::numeric_limits<int32_t>::max()) prefs->RateUs(prefs->RateUs() + 1);
    engine().Log(std::to_string(prefs->RateUs()));
    if (prefs->RateUs() % 8 == 0) engine().Log("in rateus");
  }
  if (store.GetInt(keys::kDailyBonusMultiplePanel) == 1) {
    Show(MainmenuPanel, false);
    Show(DaiyBonusMultiplePanel, true);
  } else {
    Show(MainmenuPanel, true);
  }
  // Back from a mission: the chapter of the next mission opens, and its flag is cleared.
  for (size_t i = 0; i < keys::kChapterFlags.size(); ++i) {
    if (store.GetInt(keys::kChapterFlags[i]) != 1) continue;
    OpenChapter(static_cast<int>(i) + 1);
    store.SetInt(keys::kChapterFlags[i], 0);
  }
  Invoke("setTotalRWPWithDelay", 0.5f);
}

void MainMenuUI::OpenChapter(int chapter) {
  switch (chapter) {
    case 1:
      EliteMissionPan();
      break;
    case 2:
      EliteMissionPan1();
      break;
    case 3:
      EliteMissionPan2();
      break;
    case 4:
      RoyaleBattlePan();
      break;
    case 5:
      CombatFieldPan();
      break;
    default:
      break;
  }
}

void MainMenuUI::Update() {
  ShowroomRefresh();
  const SettingsStore& store = engine().store();
  if (TotalCoins) TotalCoins->text = std::to_string(store.GetInt(keys::kScore));
  if (TotalHealth) TotalHealth->text = std::to_string(store.GetInt(keys::kGiveHealth));
  // The points as the store keeps them, every frame: a point earned or spent shows here in the
  // same frame as on the points panel.
  setTotalRWPWithDelay();
}

void MainMenuUI::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MainMenuUI::setTotalRWPWithDelay() {
  const int points = GoogleAds::instance ? GoogleAds::instance->GetRewardedVideoPoints()
                                         : engine().store().GetInt(keys::kRewardedVideoPoints);
  if (TotalRWP) TotalRWP->text = std::to_string(points);
}

void MainMenuUI::PlaySound() {
  if (!srcBtnClick) return;
  srcBtnClick->clip = BtnClickClip;
  srcBtnClick->Play();
}

void MainMenuUI::btn_Play() {
  PlaySound();
  engine().LoadScene("LevelSelection");
}

void MainMenuUI::EliteMissionPan() {
  Show(EliteMissionPanel, true);
  for (GameObject* o : {upperPanel, MainmenuPanel, Play, EliteMissionPanel1, EliteMissionPanel2,
                        RoyaleBattlePanel, CombatFieldPanel}) {
    Show(o, false);
  }
}

void MainMenuUI::EliteMissionPan1() {
  Show(EliteMissionPanel1, true);
  for (GameObject* o :
       {upperPanel, Play, EliteMissionPanel, EliteMissionPanel2, RoyaleBattlePanel, CombatFieldPanel}) {
    Show(o, false);
  }
}

void MainMenuUI::EliteMissionPan2() {
  Show(EliteMissionPanel2, true);
  for (GameObject* o :
       {upperPanel, EliteMissionPanel, Play, EliteMissionPanel1, RoyaleBattlePanel, CombatFieldPanel}) {
    Show(o, false);
  }
}

void MainMenuUI::RoyaleBattlePan() {
  Show(RoyaleBattlePanel, true);
  for (GameObject* o : {upperPanel, MainmenuPanel, Play, EliteMissionPanel, EliteMissionPanel1,
                        EliteMissionPanel2, CombatFieldPanel}) {
    Show(o, false);
  }
}

void MainMenuUI::CombatFieldPan() {
  for (GameObject* o : {upperPanel, MainmenuPanel, Play, EliteMissionPanel, EliteMissionPanel1,
                        EliteMissionPanel2, RoyaleBattlePanel}) {
    Show(o, false);
  }
  Show(CombatFieldPanel, true);
}

void MainMenuUI::BacktoMainMenuPan() {
  for (GameObject* o : {upperPanel, MainmenuPanel})
    Show(o, true);
  if (TotalHealth) Show(TotalHealth->gameObject().parent(), true);
  if (TotalRWP) Show(TotalRWP->gameObject().parent(), true);
  for (GameObject* o : {EliteMissionPanel, EliteMissionPanel1, EliteMissionPanel2,
                        RoyaleBattlePanel, CombatFieldPanel, Play, ShopPanel, InventoryPanel,
                        DaiyBonusPanel, DaiyBonusMultiplePanel}) {
    Show(o, false);
  }
  Show(Watch3DoBjectsCamera, true);
}

namespace {
// The counter frames are the parents of the health and points counters.
GameObject* FrameOf(const Text* counter) { return counter ? counter->gameObject().parent() : nullptr; }
}  // namespace

void MainMenuUI::ShopBacktoMainMenuPan() {
  // Closes at most one panel: the shop frame, or else the points panel.
  if (ShopPanel && ShopPanel->activeSelf()) {
    Show(ShopPanel, false);
  } else if (RewardedVideoPointPanel && RewardedVideoPointPanel->activeSelf()) {
    Show(RewardedVideoPointPanel, false);
  }
  Show(Watch3DoBjectsCamera, true);
}

void MainMenuUI::ShopPan() {
  // The shop opens on its rifles.
  if (GunPanel) ShowShopPage(GunPanel);
  Show(ShopPanel, true);
  Show(RewardedVideoPointPanel, false);
  Show(InventoryPanel, false);
  Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::RewardedVideoPointPan() {
  Show(RewardedVideoPointPanel, true);
  Show(InventoryPanel, false);
  Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::CoinPan() {
  for (GameObject* o : {MainmenuPanel, ShopPanel, CoinPanel, FrameOf(TotalHealth), FrameOf(TotalRWP)}) {
    Show(o, true);
  }
  for (GameObject* o : {InventoryPanel, RewardedVideoPointPanel, HealthPanel, GunPanel, GrenadesPanel})
    Show(o, false);
  Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::HealthPan() {
  Show(ShopPanel, true);
  Show(HealthPanel, true);
  Show(RewardedVideoPointPanel, false);
  for (GameObject* o : {CoinPanel, GunPanel, GrenadesPanel}) Show(o, false);
  Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::ShowShopPage(GameObject* page) {
  for (GameObject* o : {GunPanel, CoinPanel, HealthPanel, GrenadesPanel}) {
    if (o != page) Show(o, false);
  }
  Show(page, true);
}

void MainMenuUI::RiflesPan() {
  Show(ShopPanel, true);
  ShowShopPage(GunPanel);
  Show(RewardedVideoPointPanel, false);
  Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::GrenadesPan() {
  Show(ShopPanel, true);
  ShowShopPage(GrenadesPanel);
  Show(RewardedVideoPointPanel, false);
  Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::InventoryPan() {
  Show(InventoryPanel, true);
  for (GameObject* o : {FrameOf(TotalHealth), FrameOf(TotalRWP), MainmenuPanel, ShopPanel}) {
    Show(o, false);
  }
}

void MainMenuUI::SelectTeamPan() {
  for (GameObject* o : {MainmenuPanel, ShopPanel, InventoryPanel}) Show(o, false);
}

void MainMenuUI::DailyBonusPan() {
  Show(DaiyBonusPanel, true);
  for (GameObject* o : {MainmenuPanel, ShopPanel, InventoryPanel}) Show(o, false);
}

void MainMenuUI::MissionsPan() {
  Show(Play, false);
  Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::BacktoMissionsPan() {
  for (GameObject* o : {Play, EliteMissionPanel, EliteMissionPanel1, EliteMissionPanel2, RoyaleBattlePanel,
                        CombatFieldPanel}) {
    Show(o, false);
  }
  Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::SettingOn() {
  PlaySound();
  Show(Canvas2, true);
  Show(Canvas1, false);
}

void MainMenuUI::SetingBack() {
  PlaySound();
  Show(customizationPanel, false);
  Show(Watch3DoBjectsCamera, true);
}

void MainMenuUI::iInfoPanOn() {
  Show(iInfoPanel, true);
  Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::iInfoPanOff() {
  Show(iInfoPanel, false);
  Show(Watch3DoBjectsCamera, true);
}

// The statistics panel covers the showroom, as the about panel does.
void MainMenuUI::StatisticsPanOn() {
  Show(StatisticsPanel, true);
  Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::StatisticsPanOff() {
  Show(StatisticsPanel, false);
  Show(Watch3DoBjectsCamera, true);
}

void MainMenuUI::ShowPopup(GameObject* popup, bool hideView) {
  for (GameObject* o : {ADSNotAvailable, InternetNotConnected, ThousandCoinsGets, OneHealthGets, OneGrenadeGets}) {
    if (o != popup) Show(o, false);
  }
  Show(popup, true);
  if (hideView) Show(Watch3DoBjectsCamera, false);
}

void MainMenuUI::adnotavailable() { ShowPopup(ADSNotAvailable, true); }
void MainMenuUI::InternetnotAVAIL() { ShowPopup(InternetNotConnected, true); }
void MainMenuUI::Thousndcoin() { ShowPopup(ThousandCoinsGets, true); }
void MainMenuUI::OneHEALTH() { ShowPopup(OneHealthGets, true); }
void MainMenuUI::OneGrenade() { ShowPopup(OneGrenadeGets, false); }

void MainMenuUI::backOffromPanel() {
  for (GameObject* o : {ADSNotAvailable, InternetNotConnected, ThousandCoinsGets, OneHealthGets, OneGrenadeGets}) {
    Show(o, false);
  }
  Show(Watch3DoBjectsCamera, true);
}

void MainMenuUI::btn_RemoveAds() { PlaySound(); }

void MainMenuUI::btn_More_Fun() {
  PlaySound();
  // Never an empty link: with none configured the button is not shown.
  if (!moreGamesUrl.empty()) engine().OpenURL(moreGamesUrl);
}

void MainMenuUI::btn_rate_Now() {
  PlaySound();
  if (!rateUrl.empty()) engine().OpenURL(rateUrl);
}

void MainMenuUI::ShowAchievementUI() {
  engine().Log("ShowAchievementsUI");
  engine().Service<GameServicesClient>().ShowAchievementsUI();
}

void MainMenuUI::ShowLeaderboardUI() {
  engine().Log("ShowLeaderboardUI");
  engine().Service<GameServicesClient>().ShowLeaderboardUI();
}

void MainMenuUI::ComingSoon() {
  if (Popup::instance) {
    Popup::instance->ShowToastMessage(engine().Service<Localizer>().Translate("Game.ComingSoon"),
                                      Popup::ToastLength::Long);
  }
}

void MainMenuUI::ShowInfoPanel(GameObject* panel) {
  for (GameObject* o : {m24InfoPanel, awmro91InfoPanel, vss142InfoPanel, SksInfoPanel,
                        minisniperInfoPanel, awmr182InfoPanel, vss199InfoPanel}) {
    if (o != panel) Show(o, false);
  }
  for (const ShowroomRifle& r : showroom) {
    if (r.infoPanel != panel) Show(r.infoPanel, false);
  }
  Show(panel, true);
}

void MainMenuUI::RiflePan(std::string rifle) {
  for (const ShowroomRifle& r : showroom) {
    if (r.name == rifle) ShowInfoPanel(r.infoPanel);
  }
}

void MainMenuUI::M24Pan() { ShowInfoPanel(m24InfoPanel); }
void MainMenuUI::Awmro91Pan() { ShowInfoPanel(awmro91InfoPanel); }
void MainMenuUI::Vss142Pan() { ShowInfoPanel(vss142InfoPanel); }
void MainMenuUI::SksPan() { ShowInfoPanel(SksInfoPanel); }
void MainMenuUI::MinisniperPan() { ShowInfoPanel(minisniperInfoPanel); }
void MainMenuUI::Awmr182Pan() { ShowInfoPanel(awmr182InfoPanel); }
void MainMenuUI::Vss199Pan() { ShowInfoPanel(vss199InfoPanel); }

void MainMenuUI::ShowroomRefresh() {
  // An owned rifle shows as equipped; a rifle not owned keeps the scene's arrangement.
  const SettingsStore& store = engine().store();
  for (const ShowroomRifle& r : showroom) {
    if (r.key.empty() || store.GetInt(r.key) != 1) continue;
    Show(r.buyButton, false);
    Show(r.buy, false);
    Show(r.equipped, true);
  }
}

namespace {
// `a + b` held to the int range: a button's step at either end of it cannot wrap the carousel.
int SaturatingAdd(int a, int64_t b) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}
}  // namespace

void MainMenuUI::ForwareCharacterCheck(int value) {
  numbers = SaturatingAdd(numbers, value);
  if (numbers > 2) numbers = 3;  // the carousel stops at the third character
  ShowCharacter();
}

void MainMenuUI::BackwardCharacterCheck(int value) {
  numbers = SaturatingAdd(numbers, -int64_t{value});
  engine().Log(std::to_string(numbers));
  if (numbers <= 1) numbers = 1;
  ShowCharacter();
}

void MainMenuUI::ShowCharacter() {
  const std::pair<GameObject*, GameObject*> pairs[] = {
      {Character1, GreenHole1}, {Character2, GreenHole2}, {Character3, GreenHole3}};
  if (numbers < 1 || numbers > 3) return;
  for (int i = 0; i < 3; ++i) {
    Show(pairs[i].first, i + 1 == numbers);
    Show(pairs[i].second, i + 1 == numbers);
  }
}

void MainMenuUI::OnLanguageChange() {
  Localizer& localizer = engine().Service<Localizer>();
  const std::string current = localizer.CurrentLanguage();
  if (current == "English") {
    localizer.SetCurrentLanguage("Persian");
  } else if (current == "Persian") {
    localizer.SetCurrentLanguage("English");
  }
}

}  // namespace scopeline
