#pragma once
// The settings' display rows, the same in the main menu's settings and a mission's: the graphics
// quality (Low, Medium, High) and the screen edge margin (a step each way).

#include "platform/engine/engine.h"

namespace scopeline::content {

// Each row across `column` (760 wide, 90 high) with its centre `y` above the column's centre; its
// caption reads as the column's other captions do.
void AddGraphicsQualityRow(Scene& scene, GameObject* column, float y);
void AddEdgeMarginRow(Scene& scene, GameObject* column, float y);

}  // namespace scopeline::content
