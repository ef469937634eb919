/*
 * Runs operations that buttons and animation events name by text, and checks those names ahead of
 * time. Button::Press and Animator::FireEvent look each name up in the target's TypeInfo and pass
 * over what they cannot find, while UnresolvedBindings walks an object tree and reports such
 * names, and arguments of the wrong kind, as sentences. Animator also keeps the clip clock that
 * drives events and opacity, and AudioSource reports the sounds it is asked for to the engine.
 */
#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/media.h"
#include "platform/engine/ui.h"

namespace scopeline {

namespace {

// What an operation's argument is called in a sentence: "a whole number", ...
std::string_view KindWords(ArgKind kind) {
  switch (kind) {
    case ArgKind::kNone:
      return "no argument";
    case ArgKind::kInt:
      return "a whole number";
    case ArgKind::kFloat:
      return "a number";
    case ArgKind::kString:
      return "a text";
  }
  return "an argument";
}

// The kinds of OpArg's alternatives, in the variant's order.
ArgKind KindOf(const OpArg& arg) {
  // Indexed by the variant's position, so a new alternative in OpArg needs its entry at the same
  // place here.
  constexpr ArgKind kKinds[] = {ArgKind::kNone, ArgKind::kInt, ArgKind::kFloat, ArgKind::kString};
  return kKinds[arg.index()];
}

// Says what is wrong when `arg` is not what `op` of `type` takes; empty when it is.
std::string ArgumentMismatch(const TypeInfo& type, const Operation& op, const OpArg& arg) {
  // Kinds must match exactly: a whole number given to an operation that takes kFloat is reported.
  if (KindOf(arg) == op.arg) return {};
  return "gives " + std::string(KindWords(KindOf(arg))) + " to " + type.name() + "." + op.name +
         ", which takes " + std::string(KindWords(op.arg));
}

// Each binding adds at most one message, from the first test it fails: target, type, operation,
// then argument. The later tests rely on the earlier ones having found their pointers.
void CheckButton(const Button& button, const std::string& path, std::vector<std::string>& out) {
  for (const OpBinding& b : button.onClick) {
    const std::string binding = "button " + path + ": binding ";
    const std::string named = "has no operation '" + b.op + "'";
    const Component* target = b.target.Get(button.engine());
    const TypeInfo* type = target ? target->typeInfo() : nullptr;
    if (!target) {
      out.push_back(binding + named + ": its target is gone");
    } else if (!type) {
      out.push_back(binding + named + " on a component type that has none");
    } else if (const Operation* op = type->FindOperation(b.op); !op) {
      out.push_back(binding + named + " on " + type->name());
    } else if (std::string wrong = ArgumentMismatch(*type, *op, b.arg); !wrong.empty()) {
      out.push_back(binding + wrong);
    }
  }
}

void CheckAnimator(const Animator& animator, const std::string& path,
                   std::vector<std::string>& out) {
  for (const AnimationClip& clip : animator.clips) {
    for (const AnimationEvent& e : clip.events) {
      const std::string event =
          "animation " + path + ": event '" + e.function + "' of clip '" + clip.name + "' ";
      // An event is offered to every component of the object, so one match is enough. A component
      // whose operation takes another kind of argument still counts as found and gets its own
      // message.
      bool found = false;
      for (const auto& c : animator.gameObject().components()) {
        const TypeInfo* type = c->typeInfo();
        const Operation* op = type ? type->FindOperation(e.function) : nullptr;
        if (!op) continue;
        found = true;
        if (std::string wrong = ArgumentMismatch(*type, *op, e.arg); !wrong.empty())
          out.push_back(event + wrong);
      }
      if (!found) out.push_back(event + "has no operation on any component of its object");
    }
  }
}

void CheckObject(const GameObject& object, std::vector<std::string>& out) {
  // Skips the whole subtree of a destroyed object; inactive objects are still checked.
  if (object.isDestroyed()) return;
  const std::string path = object.Path();
  for (const auto& c : object.components()) {
    if (const auto* button = dynamic_cast<const Button*>(c.get())) CheckButton(*button, path, out);
    if (const auto* animator = dynamic_cast<const Animator*>(c.get()))
      CheckAnimator(*animator, path, out);
  }
  for (const auto& child : object.children())
    CheckObject(*child, out);
}

}  // namespace

std::vector<std::string> UnresolvedBindings(const GameObject& root) {
  std::vector<std::string> out;
  CheckObject(root, out);
  return out;
}

void Button::Bind(const Component& target, std::string op, OpArg arg) {
  onClick.push_back({ComponentRef(&target), std::move(op), std::move(arg)});
}

bool Button::Press() {
  if (gameObject().isDestroyed() || !gameObject().activeInHierarchy() || !interactable)
    return false;
  // Copy: an operation may change this button's bindings or destroy it.
  const std::vector<OpBinding> bindings = onClick;
  for (const OpBinding& b : bindings) {
    // Looked up just before its own call, because an earlier operation in this loop may have
    // removed a later target.
    Component* target = b.target.Get(engine());
    if (!target || !target->typeInfo()) continue;
    if (const Operation* op = target->typeInfo()->FindOperation(b.op)) op->call(*target, b.arg);
  }
  // True means the button took the press, even if no binding ran an operation.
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
    // With two clips of the same name the last one wins. playing_ points at the element in clips,
    // so that element must stay in place while it plays. An unknown name leaves playing_ null.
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
    // Before the first Play, an object with any fading clip stays hidden, so it does not show
    // before its fade-in.
    return fades ? 0.0f : 1.0f;
  }
  if (!playing_) return fadedOut_ ? 0.0f : 1.0f;
  float o = 1.0f;
  if (playing_->fadeIn > 0.0f) o = std::min(o, clipTime_ / playing_->fadeIn);
  // The lower ramp wins. With length 2 and both fades 0.5, opacity is 0.5 at time 0.25, 1 at time
  // 1 and 0.5 again at 1.75.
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
  // Stored before the events fire, so that an event which calls Play keeps its reset to 0.
  clipTime_ = to;
  for (const AnimationEvent& e : clip->events) {
    // The open start and closed end make an event fire once. With steps of 0.1, an event at 0.1
    // fires in the first frame and not in the second, which starts from 0.1.
    const bool passed = (first ? e.time >= from : e.time > from) && e.time <= to;
    if (passed) FireEvent(e);
    if (playing_ != clip) return;  // an event started another clip
  }
  // Tested after the events, so one placed exactly at the clip's end still fires.
  if (clipTime_ >= clip->length) {
    fadedOut_ = clip->fadeIn > 0.0f || clip->fadeOut > 0.0f;
    playing_ = nullptr;
  }
}

void Animator::FireEvent(const AnimationEvent& event) {
  // The pointers are copied first, so an operation that adds a component does not disturb the
  // loop.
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

// Records and reports the trigger; no clip is started here.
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

// Leaves clip and playing_ alone, so a one-shot does not change what the source itself is playing.
void AudioSource::PlayOneShot(const AudioClip& once) {
  if (!once) return;
  engine().ReportSound(once.name);
}

void PlayOneShotOn(const GameObject& object, const AudioClip& once) {
  // Does nothing on an object without an AudioSource.
  if (auto* source = object.GetComponent<AudioSource>()) source->PlayOneShot(once);
}

}  // namespace scopeline
