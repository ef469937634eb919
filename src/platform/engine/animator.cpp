/*
 * Runs an object's clips against the engine's scaled time. Play picks a clip and rewinds it, each
 * Update moves it on and fires the events just passed, and opacity is worked out on demand from
 * the same clip time.
 */
#include "platform/engine/animator.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace scopeline {

void Animator::Play(const std::string& clip) {
  currentClip_ = clip;
  played_.push_back(clip);
  playing_ = nullptr;
  for (const AnimationClip& c : clips) {
    // The last of several clips with one name wins; an unknown name stops playback. The pointer
    // leads into `clips`, so that vector must stay unchanged while a clip plays.
    if (c.name == clip) playing_ = &c;
  }
  clipTime_ = 0.0f;
  clipStarted_ = false;
  fadedOut_ = false;
}

float Animator::opacity() const {
  if (played_.empty()) {
    const bool fades = std::any_of(clips.begin(), clips.end(), [](const AnimationClip& c) {
      return c.fadeIn > 0.0f || c.fadeOut > 0.0f;
    });
    return fades ? 0.0f : 1.0f;
  }
  if (!playing_) return fadedOut_ ? 0.0f : 1.0f;
  float o = 1.0f;
  if (playing_->fadeIn > 0.0f) o = std::min(o, clipTime_ / playing_->fadeIn);
  // The lower of the two ramps counts: 0.1 s before the end of a 0.5 s fade-out gives 0.2.
  if (playing_->fadeOut > 0.0f) o = std::min(o, (playing_->length - clipTime_) / playing_->fadeOut);
  return std::clamp(o, 0.0f, 1.0f);
}

void Animator::Update() {
  if (!playing_) return;
  const AnimationClip* clip = playing_;
  // Events at the clip's very start fire on its first frame; later ones as time passes them.
  const float from = clipTime_;
  const float to = clipTime_ + engine().deltaTime();
  const bool first = !clipStarted_;
  clipStarted_ = true;
  clipTime_ = to;
  for (const AnimationEvent& e : clip->events) {
    // After the first frame the span excludes its start, so an event exactly on a frame's end
    // fires once.
    const bool passed = (first ? e.time >= from : e.time > from) && e.time <= to;
    if (passed) FireEvent(e);
    if (playing_ != clip) return;  // an event started another clip
  }
  if (clipTime_ >= clip->length) {
    fadedOut_ = clip->fadeIn > 0.0f || clip->fadeOut > 0.0f;
    playing_ = nullptr;
  }
}

void Animator::FireEvent(const AnimationEvent& event) {
  // Gathered first, as an operation may add components to this object.
  std::vector<Component*> targets;
  for (const auto& c : gameObject().components())
    targets.push_back(c.get());
  for (Component* c : targets) {
    if (c->isActiveAndEnabled() && c->typeInfo()) {
      if (const Operation* op = c->typeInfo()->FindOperation(event.function))
        op->call(*c, event.arg);
    }
  }
}

void Animator::SetTrigger(const std::string& trigger) {
  triggers_.push_back(trigger);
  engine().ReportTrigger(gameObject(), trigger);
}

}  // namespace scopeline
