#pragma once
// The minimap: a frame on the HUD with the player at its centre and a dot for every marker in
// the world around. The map turns with the player, so what lies ahead of the view is always up;
// the player's own marker (an arrow pointing up) is the frame's picture and never moves.

#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/registered_while_enabled.h"
#include "platform/engine/ui.h"

namespace scopeline {

// Puts its object on the minimap while it is active in the hierarchy: a dot of `color` where
// the object stands. Hiding the object takes the dot off the map.
// EnabledIn(engine) is every marker of that engine on a map now, in the order they came on it.
class MinimapMarker : public RegisteredWhileEnabled<MinimapMarker> {
 public:
  Color color = Color::Hex(0xE5484D);
};

// The minimap's component, on the frame: an element with a RectTransform (and usually an Image,
// whose corner radius and border the dots keep clear of). Each frame it places one dot, a child
// of the frame, per marker of its engine, seen from FpsPlayer::instance. Add it after whatever
// moves the player and the enemies, so that it reads where they stand in this frame.
class Minimap : public Component {
 public:
  float range = 100.0f;   // world metres from the player to the frame's edge straight ahead
  float dotSize = 14.0f;  // reference-canvas pixels
  float gap = 3.0f;       // between a dot on the edge and the frame's border
  Color dotBorder = Color::Hex(0x0B0F13, 0.85f);

  // Takes the marker off the map (hides its object).
  static void RemoveMarker(GameObject* marker);

  // Where a marker shows, in pixels from the frame's centre (x right, y up), for a ground offset
  // from the player in the view's terms (x to the right, y ahead, in metres). Beyond the range
  // it sits on the edge, in its own direction; the whole dot always stays inside the frame.
  Vec2 MapPoint(Vec2 offset) const;

  // The dots made so far, shown or not; they are made once and reused, never destroyed here.
  const std::vector<GameObject*>& dots() const { return dots_; }

  void Update() override;

 private:
  GameObject* DotAt(size_t index);

  std::vector<GameObject*> dots_;
  std::vector<Image*> looks_;  // each dot's, kept to spare a search every frame
};

}  // namespace scopeline
