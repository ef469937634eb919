#pragma once
// Kill feedback that goes away by itself: the head-shot banner and the reward pop-ups stay for a
// moment and fade out, timed on the unscaled clock so the final shot's slow motion does not keep
// them on the screen.

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

class FadeAway : public Component {
 public:
  SCOPELINE_COMPONENT(FadeAway)

  float holdSeconds = 1.1f;  // fully shown
  float fadeSeconds = 0.4f;  // then fading; hidden when both have passed

  // Shows the picture fully again and starts its time anew, as a new kill does.
  void Restart();

  // How opaque the feedback is now, 0 to 1.
  float opacity() const { return group_ ? group_->alpha : 1.0f; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void SetOpacity(float opacity);
  double shownAt_ = 0.0;
  CanvasGroup* group_ = nullptr;  // the picture's opacity, on its own object
  bool hiddenWithPanel_ = false;  // it went with a parent, its own flag still on
};

}  // namespace scopeline
