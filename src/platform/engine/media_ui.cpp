#include "platform/engine/engine.h"
#include "platform/engine/media.h"
#include "platform/engine/ui.h"

namespace scopeline {

void Button::Bind(const Component& target, std::string op, OpArg arg) {
  onClick.push_back({ComponentRef(&target), std::move(op), std::move(arg)});
}

bool Button::Press() {
  if (gameObject().isDestroyed() || !gameObject().activeInHierarchy() || !interactable) return false;
  // Copy: an operation may change this button's bindings or destroy it.
  const std::vector<OpBinding> bindings = onClick;
  for (const OpBinding& b : bindings) {
    Component* target = b.target.Get(engine());
    if (!target || !target->typeInfo()) continue;
    if (const Operation* op = target->typeInfo()->FindOperation(b.op)) op->call(*target, b.arg);
  }
  return true;
}

bool Button::pressed() const {
  return engine().events().IsPressed(*this);
}

void Animator::Play(const std::string& clip) {
  currentClip_ = clip;
  played_.push_back(clip);
  playing_ = nullptr;
  for (const AnimationClip& c : clips) {
    if (c.name == clip) playing_ = &c;
  }
  clipTime_ = 0.0f;
  clipStarted_ = false;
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
    const bool passed = (first ? e.time >= from : e.time > from) && e.time <= to;
    if (passed) FireEvent(e);
    if (playing_ != clip) return;  // an event started another clip
  }
  if (clipTime_ >= clip->length) playing_ = nullptr;
}

void Animator::FireEvent(const AnimationEvent& event) {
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

void AudioSource::Awake() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  engine().ReportSound(clip.name);
}

void AudioSource::PlayOneShot(const AudioClip& once) {
  if (!once) return;
  engine().ReportSound(once.name);
}

}  // namespace scopeline
