#pragma once
// The first mission's lessons: the card, the ring and the leader on the mission's HUD, and the
// settings' row that shows them again.

#include "content/ui_builder.h"
#include "platform/engine/engine.h"

namespace scopeline {
class LevelManager;
}

namespace scopeline::content {

// The lessons' overlay, last on `hud` (hidden until the first start of mission 1 shows it), with
// the component that teaches on the HUD itself. The mission's controls must be made already.
// The card keeps clear of `minimap` as of the HUD's own elements.
void AddMissionTutorial(Scene& scene, GameObject* hud, GameObject* minimap, LevelManager& levels);

// The settings' row "Lessons: Show again" across `column` with its centre `y` above the column's
// centre (760 wide, 90 high), its caption read as the column's other captions.
void AddTutorialRow(Scene& scene, GameObject* column, float y);

}  // namespace scopeline::content
