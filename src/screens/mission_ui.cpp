#include "screens/mission_ui.h"

#include "platform/engine/engine.h"

namespace scopeline {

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

}  // namespace scopeline
