/*
 * Runs a mission from its start through pauses and video offers to one result, switching panels as
 * it goes. LevelComplete and GameOver share isCompleted and isOver: the first call starts its
 * coroutine, and the flag it raised keeps the other's from starting. The three offers meet in
 * AskForVideo, which stops the clock until VideoEnded pays or explains; an earned skip goes
 * through LevelComplete like any other win. Preferences holds the current mission, and the store
 * keeps the win count and chapter flags.
 */
#include "mission/game_manager.h"

#include "platform/ads/ad_network.h"
#include "platform/engine/engine.h"
#include "platform/i18n/localizer.h"
#include "platform/kit/enemies.h"
#include "platform/kit/weapons.h"
#include "services/achievement_ids.h"
#include "services/google_ads.h"
#include "services/google_play_service.h"
#include "services/toast.h"
#include "state/chapters.h"
#include "state/counts.h"
#include "state/keys.h"
#include "state/preferences.h"

namespace scopeline {

// Set in Start, so it is still null while other components wake; callers test it first, as
// EnemyLeft does.
GameManager* GameManager::instance = nullptr;

const TypeInfo& GameManager::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("GameManager");
    t.Op("LevelComplete", &GameManager::LevelComplete)
        .Op("GameOver", &GameManager::GameOver)
        .Op("btn_Next", &GameManager::btn_Next)
        .Op("btn_MainMenu", &GameManager::btn_MainMenu)
        .Op("btn_Replay", &GameManager::btn_Replay)
        .Op("btn_pause", &GameManager::btn_pause)
        .Op("PausewithDelay", &GameManager::PausewithDelay)
        .Op("btn_resume", &GameManager::btn_resume)
        .Op("SettingOn", &GameManager::SettingOn)
        .Op("SetingBack", &GameManager::SetingBack)
        .Op("SoundOn", &GameManager::SoundOn)
        .Op("SoundOff", &GameManager::SoundOff)
        .Op("CustomizationOn", &GameManager::CustomizationOn)
        .Op("CustomizationSave", &GameManager::CustomizationSave)
        .Op("LevelSkip", &GameManager::LevelSkip)
        .Op("AdsNotAvai", &GameManager::AdsNotAvai)
        .Op("WatchAdsCoins", &GameManager::WatchAdsCoins)
        .Op("WatchAdsHealth", &GameManager::WatchAdsHealth)
        .Instance([] { return instance; });
    return t;
  }();
  return type;
}

namespace {
void Show(GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
void ShowInterstitial() {
  if (GoogleAds::instance) GoogleAds::instance->ShowInterstitial();
}
}  // namespace

std::string_view ChapterFlag(int mission) {
  if (!IsMission(mission)) return {};
  // Chapters count from 1 and the array from 0, so chapter 1 reads index 0. The IsMission test
  // above keeps the index from being computed for a number that is no mission.
  return keys::kChapterFlags[static_cast<size_t>(ChapterOf(mission) - 1)];
}

void GameManager::Start() {
  instance = this;
  // An earlier scene can leave both stopped: a pause sets the time scale to 0 and btn_Replay loads
  // without restoring it, and a win ends with the audio paused.
  engine().SetTimeScale(1.0f);
  engine().SetAudioPaused(false);
  if (!levelManager) levelManager = engine().FindObjectOfType<LevelManager>();
  SettingsStore& store = engine().store();
  store.SetInt(keys::kDailyBonusMultiplePanel, 0);
  // Rifles bought in the shop go with the player; the others keep what the scene gave them.
  for (const auto& [key, rifle] : shopRifles) {
    if (store.GetInt(key) != 1 || !rifle) continue;
    if (auto* weapon = rifle->GetComponent<FpsWeapon>()) weapon->haveWeapon = true;
  }
  if (Preferences::Instance) Preferences::Instance->Load();
}

void GameManager::OnDestroy() {
  // Another manager may already have taken the pointer, so only its current holder clears it.
  if (instance == this) instance = nullptr;
}

void GameManager::OnApplicationPause(bool paused) {
  // Sent to the background mid-mission: paused as the pause button pauses it (no advert, no
  // delay, the game is leaving the screen), and left paused when it comes back. A won, lost or
  // already paused mission stays as it is.
  if (!paused || isCompleted || isOver || !pnGamePlay || !pnGamePlay->activeSelf()) return;
  // A press of the pause button may still have its 0.1 s call waiting; left in place, it could
  // pause the mission again after the player has resumed.
  CancelInvoke("PausewithDelay");
  PausewithDelay();
}

int GameManager::MissionCount() const {
  return levelManager ? static_cast<int>(levelManager->Levels.size()) : 0;
}

void GameManager::LevelComplete() {
  if (isCompleted) return;
  // Raised before isOver is tested, so the enemy count's repeated calls stop at the first line
  // even when the mission was already lost.
  isCompleted = true;
  engine().Log("Level Complete Fun");
  if (isOver) return;
  StartCoroutine(waitlevelComplete());
}

Task GameManager::waitlevelComplete() {
  engine().Log("Level Complete");
  // Every win counts for the statistics panel, replays included.
  SettingsStore& store = engine().store();
  store.SetInt(keys::kNumberOfMissionsWon, AddToCount(store.GetInt(keys::kNumberOfMissionsWon), 1));
  Preferences* prefs = Preferences::Instance;
  const int n = MissionCount();
  const int level = prefs ? prefs->Level() : 1;
  // Only a win on the newest unlocked mission opens another. With 32 missions, winning 5 while 5
  // is the newest opens 6; replaying 3 changes nothing, and winning 32 opens nothing.
  if (prefs && level == prefs->LevelUnlock() && level < n) prefs->LevelUnlock(level + 1);
  Show(pnGamePlay, false);
  Show(pnLevelComplete, true);
  PlayOneShotOn(gameObject(), wonSound);
  // After the last mission there is no next one to offer, so the button goes and GameComp takes
  // the place of levelComp. Without a level manager n is 0, and this branch is taken as well.
  if (level >= n) {
    Show(nextButton, false);
    Show(GameComp, true);
    Show(levelComp, false);
  }
  // A mission skipped by a video shows no advert on top of the one just watched.
  if (!skipped_) ShowInterstitial();
  switch (level) {
    case 8:
      ReportAchievement(engine(), AchievementIds::achievement_complete_civil_war);
      break;
    case 16:
      ReportAchievement(engine(), AchievementIds::achievement_complete_death_war);
      break;
    case 24:
      ReportAchievement(engine(), AchievementIds::achievement_complete_bootcamp);
      break;
    case 32:
      ReportAchievement(engine(), AchievementIds::achievement_complete_missions);
      break;
    default:
      break;
  }
  // The wait leaves the won sound time to play before all audio is paused.
  co_await Wait(2.0f);
  engine().SetAudioPaused(true);
}

void GameManager::GameOver() {
  if (isOver) return;
  // The mirror of LevelComplete: the flag is raised first, so the calls that follow on later
  // frames return at once, and a mission already won shows no lost panel.
  isOver = true;
  engine().Log("Game Over Fun");
  if (isCompleted) return;
  engine().Log("IS Over : True");
  StartCoroutine(waitGameOver());
}

Task GameManager::waitGameOver() {
  ShowInterstitial();
  co_await Wait(0.02f);
  Show(pnGameOver, true);
  Show(pnGamePlay, false);
  PlayOneShotOn(gameObject(), lostSound);
}

void GameManager::btn_Next() {
  Preferences* prefs = Preferences::Instance;
  int level = prefs ? prefs->Level() : 1;
  // On the last mission the level stays where it is, and the two flags below are set for that same
  // mission. Before it, they are set for the mission just moved to: from 5, those of 6.
  if (prefs && level < MissionCount()) {
    prefs->Level(level + 1);
    level = prefs->Level();
  }
  SettingsStore& store = engine().store();
  if (const std::string_view flag = ChapterFlag(level); !flag.empty()) store.SetInt(flag, 1);
  if (const std::string_view key = keys::MissionKey(level); !key.empty()) store.SetInt(key, 1);
  engine().LoadScene("MainMenu");
}

void GameManager::btn_MainMenu() {
  // The pause panel leaves the time scale at 0, so the clock is started again before the
  // half-second delay begins.
  engine().SetTimeScale(1.0f);
  Delay(0.5f, [this] { engine().LoadScene("MainMenu"); });
}

void GameManager::btn_Replay() {
  engine().LoadScene("LoadingScene");
}

void GameManager::btn_pause() {
  ShowInterstitial();
  // The string must match the name that OnApplicationPause cancels, or a pending pause would
  // survive it.
  Invoke("PausewithDelay", 0.1f);
}

void GameManager::PausewithDelay() {
  engine().SetTimeScale(0.0f);
  Show(pnGamePlay, false);
  Show(pnPause, true);
}

void GameManager::btn_resume() {
  engine().SetTimeScale(1.0f);
  Show(pnGamePlay, true);
  Show(pnPause, false);
}

void GameManager::SettingOn() {
  Show(settingPanel, true);
}
void GameManager::SetingBack() {
  Show(settingPanel, false);
  Show(customizationPanel, false);
}
void GameManager::SoundOn() {
  Show(music, true);
}
void GameManager::SoundOff() {
  Show(music, false);
}
void GameManager::CustomizationOn() {
  Show(settingPanel, false);
  Show(customizationPanel, true);
}
void GameManager::CustomizationSave() {
  Show(customizationPanel, false);
}

void GameManager::LevelSkip() {
  // Skipping checks the connection and a ready video before it writes its store flag, so an offer
  // that cannot be shown leaves no flag behind.
  const bool online = engine().reachability() != NetworkReachability::kNotReachable;
  if (online && engine().Service<AdMediator>().IsRewardedVideoAvailable()) {
    engine().store().SetInt(keys::kSkipLevel, 1);
    AskForVideo(Offer::kSkip);
  } else {
    Show(AdsNotAvailable, true);
  }
}
void GameManager::AdsNotAvai() {
  Show(AdsNotAvailable, false);
}
void GameManager::WatchAdsCoins() {
  engine().store().SetInt(keys::kWatchaddCoin, 1);
  AskForVideo(Offer::kCoins);
}
void GameManager::WatchAdsHealth() {
  engine().store().SetInt(keys::kWatchaddHealth, 1);
  AskForVideo(Offer::kHealth);
}

namespace {
// The array follows the order of Offer: 0 is the skip, 1 the coins, 2 the health. It takes an int
// because Offer is private to GameManager and cannot be named here; a new offer needs an entry at
// the same position.
RewardedVideoType VideoFor(int offer) {
  constexpr RewardedVideoType kTypes[] = {RewardedVideoType::SkipLevel, RewardedVideoType::Coins,
                                          RewardedVideoType::Health};
  return kTypes[offer];
}
}  // namespace

void GameManager::AskForVideo(Offer offer) {
  // One video at a time, and none once the mission is decided.
  if (watching_ || isCompleted || isOver) return;
  GoogleAds* ads = GoogleAds::instance;
  const bool online = engine().reachability() != NetworkReachability::kNotReachable;
  if (!ads || !online) {
    Show(AdsNotAvailable, true);
    return;
  }
  // Raised before the request, because the callback may run inside ShowRewardedVideoFor.
  // VideoEnded then clears it, and the test after the call leaves the clock alone; raised later,
  // it would stop the mission with no callback left to start it.
  watching_ = true;
  Engine& e = engine();
  // The video can end after the scene has gone. The callback therefore keeps a reference it looks
  // up through the engine, not a bare this, and does nothing when the manager no longer exists.
  const ComponentRef self(this);
  ads->ShowRewardedVideoFor(VideoFor(static_cast<int>(offer)), [&e, self, offer](RewardOutcome how) {
    if (auto* gm = static_cast<GameManager*>(self.Get(e))) gm->VideoEnded(offer, how);
  });
  // The mission holds still under the advert, as a phone's game does behind another app.
  if (watching_) engine().SetTimeScale(0.0f);
}

void GameManager::VideoEnded(Offer offer, RewardOutcome outcome) {
  // Read before watching_ is cleared, as both are needed to tell that the clock was stopped for
  // the video. If the callback came before the stop, a running clock keeps its scale.
  const bool shown = watching_ && engine().timeScale() == 0.0f;
  watching_ = false;
  if (shown) engine().SetTimeScale(1.0f);
  SettingsStore& store = engine().store();
  Localizer& words = engine().Service<Localizer>();
  switch (outcome) {
    case RewardOutcome::kNotAvailable:
      Show(AdsNotAvailable, true);
      return;
    case RewardOutcome::kClosedEarly:
      Tell(words.Translate("Game.Notice.VideoNotFinished"));
      return;
    case RewardOutcome::kEarned:
      break;
  }
  switch (offer) {
    case Offer::kSkip:
      engine().Log("Level skipped by a video");
      // Set before LevelComplete, whose coroutine reads it to leave out the interstitial. The
      // soldiers are stood down first, so they are no longer acting when the win is declared.
      skipped_ = true;
      StandDownEnemies();
      LevelComplete();
      return;
    case Offer::kCoins:
      // The same freeCoins is paid and put into the message, so a setting of 50 both grants and
      // names 50.
      if (grantCoins) grantCoins(store, freeCoins);
      Tell(FillPlaceholders(words.Translate("MainMenu.YouGetCoins"), {std::to_string(freeCoins)}));
      return;
    case Offer::kHealth:
      if (grantHealth) grantHealth(store, 1);
      Tell(words.Translate("UI.Popup.OneHealthGets.Body"));
      return;
  }
}

void GameManager::StandDownEnemies() {
  const int level = Preferences::Instance ? Preferences::Instance->Level() : 1;
  if (!levelManager || level < 1 || level > MissionCount()) return;
  // Missions count from 1: level 3 is Levels[2]. The range test above keeps a level of 0, or one
  // past the list, from indexing outside it.
  GameObject* mission = levelManager->Levels[static_cast<size_t>(level - 1)];
  if (!mission) return;
  // Looks at the mission's direct children only. Their components are switched off and the objects
  // stay, so the enemy count is not lowered and the win comes from VideoEnded's own call.
  for (const auto& child : mission->children()) {
    if (auto* ai = child->GetComponent<EnemyAI>()) ai->SetEnabled(false);
    if (auto* walk = child->GetComponent<NavAgent>()) walk->SetEnabled(false);
    if (auto* soldier = child->GetComponent<SimpleEnemy>()) soldier->SetEnabled(false);
  }
}

void GameManager::Tell(std::string text) {
  // With no current toast the message is dropped; callers have already paid the reward by then, so
  // nothing but the notice is lost.
  if (Toast* toast = engine().State<Toasts>().current)
    toast->ShowToastMessage(std::move(text), Toast::ToastLength::Long);
}

}  // namespace scopeline
