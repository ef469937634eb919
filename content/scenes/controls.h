#pragma once
// The touch controls of a mission and the panel where the player drags them to a place of their
// own. The gameplay and main-menu builders place these; the stand-alone layout scene shows them
// on their own.

#include "platform/engine/engine.h"

namespace scopeline::content {

// A screen-space overlay canvas "ControlCanvas" at the root of `scene`, holding the eleven
// controls as buttons with their pictures, named after their controls ("Fire" ... "Gernade") at
// the designer's places on the 1920x1080 reference screen. Each carries its restore component
// (`Fire_Drop` ...), which moves it to the stored place once the player has dragged it.
GameObject* AddControlCanvas(Scene& scene);

// The inactive panel "customizationPanel" under `parent` (the scene's root when null), holding
// eleven draggable copies of the controls, named as the controls and placed as they are, each
// with its drag component (`Fire_Drag` ...). Returns the panel.
GameObject* AddCustomizationPanel(Scene& scene, GameObject* parent);

// The look's rows of a settings card, centred at `y` on `card` and the row under it: the look
// speed with a slower and a faster button around it, and the inverted look on or off. Their
// component, LookSettings, is on the card.
void AddLookRows(Scene& scene, GameObject* card, float y);

// The stand-alone layout scene "ControlLayout": the controls on their canvas with the
// customisation panel above them (inactive until shown), for trying a layout outside a mission.
void BuildControlLayout(Scene& scene);

}  // namespace scopeline::content
