/*
 * Walks an object and its descendants and writes a sentence for each button binding or animation
 * event that could not run as set up. One list is passed down the walk, parents are checked before
 * their children, and each check joins its pieces of text into a whole sentence. No operation is
 * run and no object is changed.
 */
#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/animator.h"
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
  // Must follow the order of OpArg's alternatives, since index() picks the entry; a new
  // alternative needs an entry here and words in KindWords.
  constexpr ArgKind kKinds[] = {ArgKind::kNone, ArgKind::kInt, ArgKind::kFloat, ArgKind::kString};
  return kKinds[arg.index()];
}

// Says what is wrong when `arg` is not what `op` of `type` takes; empty when it is.
std::string ArgumentMismatch(const TypeInfo& type, const Operation& op, const OpArg& arg) {
  // The kinds must be equal: a whole number given to an operation that takes a number is reported
  // too.
  if (KindOf(arg) == op.arg) return {};
  return "gives " + std::string(KindWords(KindOf(arg))) + " to " + type.name() + "." + op.name +
         ", which takes " + std::string(KindWords(op.arg));
}

void CheckButton(const Button& button, const std::string& path, std::vector<std::string>& out) {
  for (const OpBinding& b : button.onClick) {
    const std::string binding = "button " + path + ": binding ";
    const std::string named = "has no operation '" + b.op + "'";
    const Component* target = b.target.Get(button.engine());
    const TypeInfo* type = target ? target->typeInfo() : nullptr;
    // The tests go from target to type to operation to argument because each needs the one before,
    // so a binding yields at most one sentence.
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
      bool found = false;
      for (const auto& c : animator.gameObject().components()) {
        const TypeInfo* type = c->typeInfo();
        const Operation* op = type ? type->FindOperation(e.function) : nullptr;
        if (!op) continue;
        // Set even when the argument is wrong, so the event is not also reported as having no
        // operation. The loop goes on, as several components may have it.
        found = true;
        if (std::string wrong = ArgumentMismatch(*type, *op, e.arg); !wrong.empty())
          out.push_back(event + wrong);
      }
      if (!found) out.push_back(event + "has no operation on any component of its object");
    }
  }
}

void CheckObject(const GameObject& object, std::vector<std::string>& out) {
  // Returning here leaves out its children as well.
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

}  // namespace scopeline
