#pragma once
// A look that follows whether a button can be pressed: a mission not open yet is dimmed, a chest
// that is ready glows. It re-reads the button every frame, as the counters re-read the store, so
// whatever opens or closes the button shows at once.

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {

class PressableLook : public Component {
 public:
  SCOPELINE_COMPONENT(PressableLook)

  struct Look {
    Color fill;
    Color border;
    float borderWidth = 0.0f;
    Color ink;  // the label's colour
  };

  Button* button = nullptr;
  Image* image = nullptr;  // takes the fill and the border
  Text* label = nullptr;   // takes the ink; may be null
  Look pressable;
  Look closed;

  void Start() override { Apply(); }
  void Update() override { Apply(); }
  // Shows the look of the button's state now.
  void Apply();
};

}  // namespace scopeline
