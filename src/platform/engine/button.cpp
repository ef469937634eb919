#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {

void Button::Bind(const Component& target, std::string op, OpArg arg) {
  onClick.push_back({ComponentRef(&target), std::move(op), std::move(arg)});
}

bool Button::Press() {
  if (gameObject().isDestroyed() || !gameObject().activeInHierarchy() || !interactable)
    return false;
  // Copy: an operation may change this button's bindings or destroy it.
  const std::vector<OpBinding> bindings = onClick;
  for (const OpBinding& b : bindings) {
    Component* target = b.target.Get(engine());
    if (!target || !target->typeInfo()) continue;
    if (const Operation* op = target->typeInfo()->FindOperation(b.op)) op->call(*target, b.arg);
  }
  return true;
}

bool Button::PressAsPlayer() {
  if (gameObject().isDestroyed() || !gameObject().activeInHierarchy() || !interactable)
    return false;
  // The click comes with the finger's lift, before whatever the press does.
  if (clicks) engine().ReportSound(kClickClip);
  return Press();
}

bool Button::pressed() const {
  return engine().events().IsPressed(*this);
}

}  // namespace scopeline
