#pragma once
// The main menu's controller: the running state restored after a mission, the kill count
// reported, the visit counted, the seven-day greeting, the chapter of the next mission reopened,
// the counters, the chapter lists, the language switch and the way to the level selection.
// The shop, showroom and the other panels come with the menus.

#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

#include <string>
#include <vector>

namespace scopeline {

class MainMenuUI : public Component {
 public:
  SCOPELINE_COMPONENT(MainMenuUI)

  static MainMenuUI* instance;

  AudioClip BtnClickClip;
  AudioSource* srcBtnClick = nullptr;
  GameObject* MainmenuPanel = nullptr;
  GameObject* upperPanel = nullptr;
  GameObject* Play = nullptr;
  GameObject* Watch3DoBjectsCamera = nullptr;
  GameObject* DaiyBonusMultiplePanel = nullptr;
  GameObject* EliteMissionPanel = nullptr;
  GameObject* EliteMissionPanel1 = nullptr;
  GameObject* EliteMissionPanel2 = nullptr;
  GameObject* RoyaleBattlePanel = nullptr;
  // The fifth chapter's mission list, which the scene holds apart from the four: CombatFieldPan
  // shows it (a screen left empty would strand the player, on the button and on the way back
  // from a mission of chapter 5), and whatever hides the four chapter panels hides it too.
  GameObject* CombatFieldPanel = nullptr;
  Text* TotalCoins = nullptr;
  Text* TotalHealth = nullptr;
  Text* TotalRWP = nullptr;
  GameObject* ShopPanel = nullptr;
  GameObject* CoinPanel = nullptr;
  GameObject* HealthPanel = nullptr;
  // The shop's rifles and grenades pages, beside its coin and health pages.
  GameObject* GunPanel = nullptr;
  GameObject* GrenadesPanel = nullptr;
  GameObject* RewardedVideoPointPanel = nullptr;
  GameObject* InventoryPanel = nullptr;
  GameObject* DaiyBonusPanel = nullptr;
  GameObject* iInfoPanel = nullptr;
  GameObject* StatisticsPanel = nullptr;  // the player's lifetime counts
  GameObject* Canvas1 = nullptr;
  GameObject* Canvas2 = nullptr;
  GameObject* customizationPanel = nullptr;
  GameObject* ADSNotAvailable = nullptr;
  GameObject* InternetNotConnected = nullptr;
  GameObject* ThousandCoinsGets = nullptr;
  GameObject* OneHealthGets = nullptr;
  GameObject* OneGrenadeGets = nullptr;
  // The links of the rate and more-games buttons (configuration; empty unless set).
  std::string rateUrl;
  std::string moreGamesUrl;

  // The showroom: per rifle its info panel and, for the six of the shop, the buy button, the
  // buy element and the equipped marker.
  GameObject* m24InfoPanel = nullptr;
  GameObject* awmro91InfoPanel = nullptr;
  GameObject* vss142InfoPanel = nullptr;
  GameObject* SksInfoPanel = nullptr;
  GameObject* minisniperInfoPanel = nullptr;
  GameObject* awmr182InfoPanel = nullptr;
  GameObject* vss199InfoPanel = nullptr;
  GameObject* m24Buybt = nullptr;
  GameObject* m24Buy = nullptr;
  GameObject* m24Equiped = nullptr;
  GameObject* vss142Buybt = nullptr;
  GameObject* vss142Buy = nullptr;
  GameObject* vss142Equiped = nullptr;
  GameObject* SksBuybt = nullptr;
  GameObject* SksBuy = nullptr;
  GameObject* SksEquiped = nullptr;
  GameObject* minisniperBuybt = nullptr;
  GameObject* minisniperBuy = nullptr;
  GameObject* minisniperEquiped = nullptr;
  GameObject* awmr182Buybt = nullptr;
  GameObject* awmr182Buy = nullptr;
  GameObject* awmr182Equiped = nullptr;
  GameObject* vss199Buybt = nullptr;
  GameObject* vss199Buy = nullptr;
  GameObject* vss199Equiped = nullptr;
  // Every rifle of the showroom, in its order, as the rifle table lists them; the fields above
  // name the same objects for the first seven.
  struct ShowroomRifle {
    std::string name;
    GameObject* infoPanel = nullptr;
    // For a rifle the shop sells: its ownership key, buy button, buy element and equipped marker.
    std::string key;
    GameObject* buyButton = nullptr;
    GameObject* buy = nullptr;
    GameObject* equipped = nullptr;
  };
  std::vector<ShowroomRifle> showroom;
  // The character carousel.
  GameObject* Character1 = nullptr;
  GameObject* Character2 = nullptr;
  GameObject* Character3 = nullptr;
  GameObject* GreenHole1 = nullptr;
  GameObject* GreenHole2 = nullptr;
  GameObject* GreenHole3 = nullptr;
  static int numbers;  // the current character, 1 to 3, for the whole run

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void PlaySound();
  void btn_Play();
  // Switches between English and Persian; any other language stays as it is.
  void OnLanguageChange();
  // The chapter lists, chapters 1 to 5 (the fifth has no panel of its own here).
  void EliteMissionPan();
  void EliteMissionPan1();
  void EliteMissionPan2();
  void RoyaleBattlePan();
  void CombatFieldPan();
  // Back to the main panel from the chapter lists and the daily bonus panels.
  void BacktoMainMenuPan();
  void ShopBacktoMainMenuPan();
  void ShopPan();
  void RewardedVideoPointPan();
  void CoinPan();
  void HealthPan();
  // The shop's rifles and grenades tabs: each shows its page and hides the other three.
  void RiflesPan();
  void GrenadesPan();
  void InventoryPan();
  void SelectTeamPan();
  void DailyBonusPan();
  void MissionsPan();
  void BacktoMissionsPan();
  void SettingOn();
  void SetingBack();
  void iInfoPanOn();
  void iInfoPanOff();
  void StatisticsPanOn();
  void StatisticsPanOff();
  void adnotavailable();
  void InternetnotAVAIL();
  void Thousndcoin();
  void OneHEALTH();
  void OneGrenade();
  void backOffromPanel();
  void btn_RemoveAds();
  void btn_More_Fun();
  void btn_rate_Now();
  void ShowAchievementUI();
  void ShowLeaderboardUI();
  void ComingSoon();
  // The showroom's info panels.
  void M24Pan();
  void Awmro91Pan();
  void Vss142Pan();
  void SksPan();
  void MinisniperPan();
  void Awmr182Pan();
  void Vss199Pan();
  // The info panel of any rifle of `showroom`, by its name (the pick of a rifle with no
  // operation of its own above).
  void RiflePan(std::string rifle);
  // The carousel, stepping by the button's value.
  void ForwareCharacterCheck(int value);
  void BackwardCharacterCheck(int value);
  void setTotalRWPWithDelay();

 private:
  void OpenChapter(int chapter);  // 1 to 5
  void ShowroomRefresh();
  void ShowInfoPanel(GameObject* panel);
  void ShowPopup(GameObject* popup, bool hideView);
  void ShowCharacter();
  // Shows the shop on `page` (one of its four pages), the other pages hidden.
  void ShowShopPage(GameObject* page);
};

}  // namespace scopeline
