#pragma once
// The controller of one mission: its start, pause and panels, the end of the mission (won by
// the enemy count, lost by the player), the next mission and the return to the main menu.

#include <string>
#include <vector>

#include "platform/engine/audio_source.h"
#include "platform/engine/object.h"
#include "platform/store/settings_store.h"
#include "state/level_manager.h"

namespace scopeline {

enum class RewardOutcome;  // services/google_ads.h

class GameManager : public Component {
 public:
  SCOPELINE_COMPONENT(GameManager)

  static GameManager* instance;

  GameObject* pnLevelComplete = nullptr;
  GameObject* pnGamePlay = nullptr;
  GameObject* pnGameOver = nullptr;
  GameObject* pnPause = nullptr;
  GameObject* nextButton = nullptr;
  LevelManager* levelManager = nullptr;
  bool isCompleted = false;
  bool isOver = false;
  GameObject* levelComp = nullptr;
  GameObject* GameComp = nullptr;
  GameObject* music = nullptr;
  GameObject* settingPanel = nullptr;
  GameObject* customizationPanel = nullptr;
  GameObject* m24 = nullptr;
  GameObject* vss142 = nullptr;
  GameObject* minisniper = nullptr;
  GameObject* Sks = nullptr;
  GameObject* awmr182 = nullptr;
  GameObject* vss199 = nullptr;
  // Every rifle the shop sells, in the rifle table's order, by its ownership key; the six fields
  // above name the same objects.
  struct BoughtRifle {
    std::string key;
    GameObject* rifle = nullptr;
  };
  std::vector<BoughtRifle> shopRifles;
  GameObject* AdsNotAvailable = nullptr;
  // What the mission's video offers pay: the coins of Free coins (content's setting), and the
  // shop's grants of coins and health packs that pay them.
  int freeCoins = 0;
  void (*grantCoins)(SettingsStore& store, int value) = nullptr;
  void (*grantHealth)(SettingsStore& store, int value) = nullptr;
  // Heard as the won and the lost panel come up, from the manager's own audio source.
  AudioClip wonSound;
  AudioClip lostSound;

  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // The mission is won (by the enemy count) or lost (by the player, on every frame below one
  // hit point); each acts once, and the first of the two decides.
  void LevelComplete();
  void GameOver();

  void btn_Next();
  void btn_MainMenu();
  void btn_Replay();
  void btn_pause();
  void PausewithDelay();
  void btn_resume();
  void SettingOn();
  void SetingBack();
  void SoundOn();
  void SoundOff();
  void CustomizationOn();
  void CustomizationSave();
  void LevelSkip();
  void AdsNotAvai();
  void WatchAdsCoins();
  void WatchAdsHealth();
  // Whether one of the three offers' videos is showing now (the mission holds still under it).
  bool isWatchingVideo() const { return watching_; }

 private:
  enum class Offer { kSkip, kCoins, kHealth };
  // Shows a rewarded video for `offer`; its end pays (VideoEnded) or tells the player why not.
  void AskForVideo(Offer offer);
  void VideoEnded(Offer offer, RewardOutcome outcome);
  // The soldiers of the mission now stop walking and firing (a mission won by a skip).
  void StandDownEnemies();
  void Tell(std::string text);
  bool watching_ = false;
  bool skipped_ = false;  // won by the skip offer's video
  Task waitlevelComplete();
  Task waitGameOver();
  int MissionCount() const;
};

// The return-to-chapter flag of the chapter that holds `mission`, or empty outside 1-40.
std::string_view ChapterFlag(int mission);

}  // namespace scopeline
