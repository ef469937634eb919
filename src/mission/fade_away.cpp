#include "mission/fade_away.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace scopeline {

const TypeInfo& FadeAway::Type() {
  static const TypeInfo type("FadeAway");
  return type;
}

void FadeAway::Awake() {
  group_ = gameObject().GetComponent<CanvasGroup>();
  if (!group_) group_ = gameObject().AddComponent<CanvasGroup>();
}

void FadeAway::OnEnable() {
  // Shown again after its panel was away (a pause): it keeps its time, and goes at once if that
  // has passed. Shown anew: a new time.
  if (!hiddenWithPanel_) Restart();
  hiddenWithPanel_ = false;
}

void FadeAway::OnDisable() { hiddenWithPanel_ = gameObject().activeSelf(); }

void FadeAway::Restart() {
  shownAt_ = engine().unscaledTime();
  SetOpacity(1.0f);
}

void FadeAway::Update() {
  const auto elapsed = static_cast<float>(engine().unscaledTime() - shownAt_);
  if (elapsed >= holdSeconds + fadeSeconds) {
    SetOpacity(1.0f);  // the next showing starts from the full picture
    gameObject().SetActive(false);
    return;
  }
  const float fading = std::max(0.0f, elapsed - holdSeconds);
  SetOpacity(fadeSeconds > 0.0f ? 1.0f - fading / fadeSeconds : 1.0f);
}

void FadeAway::SetOpacity(float opacity) {
  if (group_) group_->alpha = std::clamp(opacity, 0.0f, 1.0f);
}

}  // namespace scopeline
