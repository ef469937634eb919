#pragma once
// The mission briefing panel.

#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

// The mission briefing panel; the game stands still while it is open.
class MissionUI : public Component {
 public:
  SCOPELINE_COMPONENT(MissionUI)

  Text* txtMission = nullptr;
  GameObject* panelMission = nullptr;
  std::vector<std::string> missions;

  void btnOpenBriefing();
  void btnCloseBriefing();
};

}  // namespace scopeline
