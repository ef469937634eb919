#pragma once
// The mission's touch controls keep a size a thumb can use: the layout gives each its share of
// the canvas, which on a desktop monitor makes Fire as wide as a hand. Once a window tells its
// density (ScreenAsks::dpi), every control this holds is kept, toward its edges, to at most its
// share of kMostMm across (the designer's proportions kept: Fire kMostMm, the stick larger, the
// small buttons about 13 mm). Without a window nothing changes: the reference layout stays as
// drawn. (Growing the small ones on a dense phone needs room their neighbours do not leave.)

#include <vector>

#include "platform/engine/engine.h"

namespace scopeline {

class ControlSizes : public Component {
 public:
  SCOPELINE_COMPONENT(ControlSizes)

  // Fire, the largest of the thumb's buttons, at most this across; the others in proportion.
  static constexpr float kMostMm = 35.0f;
  static constexpr float kFireSide = 260.0f;  // Fire's side on the reference canvas

  // The controls sized: round buttons, each a square element on the canvas this sits on.
  std::vector<GameObject*> controls;

  void Update() override;

 private:
  // A third of the reference canvas from its centre, across and up: where an edge's controls are.
  static constexpr float kThirdAcross = 1920.0f / 6.0f;
  static constexpr float kThirdUp = 1080.0f / 6.0f;
  // The offset toward its edges each control was given last.
  std::vector<Vec2> applied_;
};

}  // namespace scopeline
