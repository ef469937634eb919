#pragma once
// The main menu's controller: the running state restored after a mission, the kill count
// reported, the visit counted, the seven-day greeting, the chapter of the next mission reopened,
// the counters, the chapter lists, the language switch and the way to the level selection.
// The shop, showroom and the other panels come with the menus.

#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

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
  Text* TotalCoins = nullptr;
  Text* TotalHealth = nullptr;
  Text* TotalRWP = nullptr;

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
  void setTotalRWPWithDelay();

 private:
  void OpenChapter(int chapter);  // 1 to 5
};

}  // namespace scopeline
