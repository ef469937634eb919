/*
 * Fills the briefing and the won report by polling: each Update reads the current numbers, and a
 * line is rewritten only when its content differs. Both components go through SetLine, which
 * stores value and term in a LocalizedText and refreshes it. The briefing's two buttons also stop
 * and restart game time.
 */
#include "screens/mission_ui.h"

#include "platform/engine/engine.h"
#include "screens/localized_text.h"
#include "state/chapters.h"
#include "state/mission_tally.h"
#include "state/preferences.h"

namespace scopeline {
namespace {

// Puts `value` into the line's placeholder (and `term`, when given), and shows it now.
void SetLine(LocalizedText* line, std::string value, std::string term = {}) {
  if (!line) return;
  // An empty `term` means the line keeps its own, so only the value decides. This check spares a
  // new translation every frame, since MissionReport calls here on each Update.
  if (line->value == value && (term.empty() || line->term == term)) return;
  line->value = std::move(value);
  if (!term.empty()) line->term = std::move(term);
  // LocalizedText's own Update reacts only to a language change, so without this call the new
  // value would stay unseen until then.
  line->Refresh();
}

}  // namespace

// ---- MissionUI ----

const TypeInfo& MissionUI::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("MissionUI");
    t.Op("btnOpenBriefing", &MissionUI::btnOpenBriefing)
        .Op("btnCloseBriefing", &MissionUI::btnCloseBriefing);
    return t;
  }();
  return type;
}

void MissionUI::btnOpenBriefing() {
  engine().SetTimeScale(0.0f);
  if (panelMission) panelMission->SetActive(true);
}

void MissionUI::btnCloseBriefing() {
  engine().SetTimeScale(1.0f);
  if (panelMission) panelMission->SetActive(false);
}

void MissionUI::Update() {
  // The mission is chosen as the dialog opens, so it is read on every frame it is shown.
  const int mission = Preferences::Instance ? Preferences::Instance->Level() : 1;
  if (mission != shown_) ShowMission(mission);
}

void MissionUI::ShowMission(int mission) {
  // Recorded before the validity check, so a number that is no mission is not tried again every
  // frame; the lines then keep their earlier text.
  shown_ = mission;
  if (!IsMission(mission)) return;
  const std::string chapter = std::to_string(ChapterOf(mission));
  SetLine(missionLine, std::to_string(mission));
  SetLine(chapterLine, {}, "UI.Chapter." + chapter);
  SetLine(placeLine, {}, "UI.Chapter." + chapter + ".Place");
  // Missions count from 1 and the vector from 0: mission 3 reads enemyTotals[2]. When the list is
  // too short, the enemies line is left as it was.
  const auto index = static_cast<size_t>(mission - 1);
  if (index < enemyTotals.size()) SetLine(enemiesLine, std::to_string(enemyTotals[index]));
}

// ---- MissionReport ----

const TypeInfo& MissionReport::Type() {
  static const TypeInfo type("MissionReport");
  return type;
}

void MissionReport::Update() {
  const MissionTally& tally = engine().State<MissionTally>();
  Show(kills, tally.kills);
  Show(headShots, tally.headShots);
  Show(coins, tally.coins);
}

void MissionReport::Show(LocalizedText* line, int value) { SetLine(line, std::to_string(value)); }

}  // namespace scopeline
