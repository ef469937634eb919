#pragma once
// User-interface elements. They are objects too: a panel is shown or hidden by its active flag,
// and on the screen-space overlay canvas an element's world position is in screen pixels from
// the bottom-left corner.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace scopeline {

// A picture by its name, as the designers' content names it; empty means none.
using Sprite = std::string;

// The element's rectangle: its size in pixels around its position.
class RectTransform : public Component {
 public:
  Vec2 size{100.0f, 100.0f};
};

class Text : public Component {
 public:
  std::string text;
};

class Image : public Component {
 public:
  Sprite sprite;
};

// One operation of a component, bound to a button with its argument.
struct OpBinding {
  ComponentRef target;
  std::string op;
  OpArg arg;
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<OpBinding> onClick;

  // Binds `op` of `target`; the operation must be registered on the target's type.
  void Bind(const Component& target, std::string op, OpArg arg = {});
  // The player presses the button: the bound operations run, in order, only if the button is
  // active in the hierarchy and interactable. Returns whether they ran.
  bool Press();
};

struct PointerEventData {
  Vec2 position{0.0f};
};

// Components that follow a finger dragging them implement this.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};

}  // namespace scopeline
