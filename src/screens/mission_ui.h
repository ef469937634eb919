#pragma once
// The mission's panels that tell the player about it: the briefing in the start dialog (which
// mission, its chapter and place, how many enemies) and the report on the won panel (what the
// mission paid).

#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

class LocalizedText;

// The mission briefing panel; the game stands still while it is opened by its button. While it
// is shown it tells the chosen mission (the progress record's `Level`): its number, its chapter
// and place, and its enemy total, in the current language.
class MissionUI : public Component {
 public:
  SCOPELINE_COMPONENT(MissionUI)

  Text* txtMission = nullptr;
  GameObject* panelMission = nullptr;
  std::vector<std::string> missions;

  // The briefing's lines, each a term with the mission's value in its placeholder.
  LocalizedText* missionLine = nullptr;  // e.g. "Mission {0}"
  LocalizedText* chapterLine = nullptr;  // the chapter's own term, "UI.Chapter.N"
  LocalizedText* placeLine = nullptr;    // "UI.Chapter.N.Place"
  LocalizedText* enemiesLine = nullptr;  // e.g. "{0} enemies"
  // The enemy total of each mission, mission 1 first, as the mission layouts place them.
  std::vector<int> enemyTotals;

  void btnOpenBriefing();
  void btnCloseBriefing();

  void Update() override;

 private:
  void ShowMission(int mission);
  int shown_ = 0;
};

// The won panel's report: the kills, head shots and coins of the mission under way, as the kill
// awards count them, each a term with the number in its placeholder.
class MissionReport : public Component {
 public:
  SCOPELINE_COMPONENT(MissionReport)

  LocalizedText* kills = nullptr;
  LocalizedText* headShots = nullptr;
  LocalizedText* coins = nullptr;

  void Update() override;

 private:
  static void Show(LocalizedText* line, int value);
};

}  // namespace scopeline
