#include "menus/main_menu_ui.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/games/game_services.h"
#include "platform/i18n/localizer.h"
#include "services/achievement_ids.h"
#include "services/google_ads.h"
#include "state/keys.h"
#include "state/preferences.h"

namespace scopeline {

MainMenuUI* MainMenuUI::instance = nullptr;

const TypeInfo& MainMenuUI::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("MainMenuUI");
    t.Op("PlaySound", &MainMenuUI::PlaySound)
        .Op("btn_Play", &MainMenuUI::btn_Play)
        .Op("OnLanguageChange", &MainMenuUI::OnLanguageChange)
        .Op("EliteMissionPan", &MainMenuUI::EliteMissionPan)
        .Op("EliteMissionPan1", &MainMenuUI::EliteMissionPan1)
        .Op("EliteMissionPan2", &MainMenuUI::EliteMissionPan2)
        .Op("RoyaleBattlePan", &MainMenuUI::RoyaleBattlePan)
        .Op("CombatFieldPan", &MainMenuUI::CombatFieldPan)
        .Op("BacktoMainMenuPan", &MainMenuUI::BacktoMainMenuPan)
        .Op("setTotalRWPWithDelay", &MainMenuUI::setTotalRWPWithDelay)
        .Instance([] { return instance; });
    return t;
  }();
  return type;
}
SCOPELINE_REGISTER(MainMenuUI);

namespace {
void Show(GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

void MainMenuUI::Start() {
  SettingsStore& store = engine().store();
  if (!store.HasKey(keys::kNumberOfTheKilledEnemy)) store.SetInt(keys::kNumberOfTheKilledEnemy, 0);
  engine().Service<GameServicesClient>().ReportScore(
      static_cast<int64_t>(store.GetInt(keys::kNumberOfTheKilledEnemy)),
      AchievementIds::leaderboard_number_of_the_killed_enemy, [](bool) {});
  instance = this;
  engine().input().SetCursorLocked(false);
  srcBtnClick = gameObject().AddComponent<AudioSource>();
  Show(Watch3DoBjectsCamera, true);
  engine().SetAudioPaused(false);
  engine().SetTimeScale(1.0f);
  if (Preferences* prefs = Preferences::Instance) {
    prefs->RateUs(prefs->RateUs() + 1);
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
  const SettingsStore& store = engine().store();
  if (TotalCoins) TotalCoins->text = std::to_string(store.GetInt(keys::kScore));
  if (TotalHealth) TotalHealth->text = std::to_string(store.GetInt(keys::kGiveHealth));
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
                        RoyaleBattlePanel}) {
    Show(o, false);
  }
}

void MainMenuUI::EliteMissionPan1() {
  Show(EliteMissionPanel1, true);
  for (GameObject* o :
       {upperPanel, Play, EliteMissionPanel, EliteMissionPanel2, RoyaleBattlePanel}) {
    Show(o, false);
  }
}

void MainMenuUI::EliteMissionPan2() {
  Show(EliteMissionPanel2, true);
  for (GameObject* o :
       {upperPanel, EliteMissionPanel, Play, EliteMissionPanel1, RoyaleBattlePanel}) {
    Show(o, false);
  }
}

void MainMenuUI::RoyaleBattlePan() {
  Show(RoyaleBattlePanel, true);
  for (GameObject* o : {upperPanel, MainmenuPanel, Play, EliteMissionPanel, EliteMissionPanel1,
                        EliteMissionPanel2}) {
    Show(o, false);
  }
}

void MainMenuUI::CombatFieldPan() {
  for (GameObject* o : {upperPanel, MainmenuPanel, Play, EliteMissionPanel, EliteMissionPanel1,
                        EliteMissionPanel2, RoyaleBattlePanel}) {
    Show(o, false);
  }
}

void MainMenuUI::BacktoMainMenuPan() {
  for (GameObject* o : {upperPanel, MainmenuPanel})
    Show(o, true);
  if (TotalHealth) Show(TotalHealth->gameObject().parent(), true);
  if (TotalRWP) Show(TotalRWP->gameObject().parent(), true);
  for (GameObject* o : {EliteMissionPanel, EliteMissionPanel1, EliteMissionPanel2,
                        RoyaleBattlePanel, Play, DaiyBonusMultiplePanel}) {
    Show(o, false);
  }
  Show(Watch3DoBjectsCamera, true);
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
