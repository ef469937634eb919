#pragma once
// User-interface elements. They are objects too: a panel is shown or hidden by its active flag,
// and on the screen-space overlay canvas an element's world position is in screen pixels from
// the bottom-left corner.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace scopeline {

// A picture by its name, as the designers' content names it; empty means none.
using Sprite = std::string;

// A colour with straight (not premultiplied) alpha, each channel 0 to 1.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  // From 0xRRGGBB as the art direction writes colours, with an opacity.
  static constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            alpha};
  }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

enum class TextAlign { kLeft, kCenter, kRight };

// The element's rectangle: its size in pixels around its position.
class RectTransform : public Component {
 public:
  Vec2 size{100.0f, 100.0f};
  // Goes by its own edge on a screen of another shape, never moved with the elements beside it:
  // a back button in its screen's corner, however near a centred card it stands.
  bool alone = false;
  // What the layout pass (screen_layout.h) keeps of the element: where its scene put it on the
  // reference canvas, and what the pass gave it last, for which layout (0: not placed yet).
  struct Laid {
    // `layout` for an element whose reference place changed (a mirrored row): the next pass
    // places it again.
    static constexpr uint64_t kAgain = ~uint64_t{0};
    uint64_t layout = 0;
    Vec2 referenceLocal{0.0f}, referenceSize{0.0f};
    Vec2 local{0.0f}, size{0.0f};
  } laid;
};

// A text drawn inside its element's rectangle. Looks are data only: a renderer reads them.
class Text : public Component {
 public:
  std::string text;
  float fontSize = 32.0f;  // pixels on the reference canvas
  Color color = Color::Hex(0xE8EDF2);
  TextAlign alignment = TextAlign::kCenter;
  bool bold = false;
};

// A filled rectangle, with a picture drawn over it when `sprite` names one. A transparent
// colour with no picture draws nothing and takes no finger (a pure container).
class Image : public Component {
 public:
  Sprite sprite;
  Color color = Color::Hex(0xFFFFFF, 0.0f);
  float cornerRadius = 0.0f;  // reference-canvas pixels
  Color borderColor = Color::Hex(0x000000, 0.0f);
  float borderWidth = 0.0f;
  // Whether a drawn image stops a finger: a panel blocks what lies under it.
  bool raycastTarget = true;
};

// The opacity of an element and everything under it, a look only: a renderer multiplies it into
// what it draws there. Fingers are not affected.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
};

// One operation of a component, bound to a button with its argument.
struct OpBinding {
  ComponentRef target;
  std::string op;
  OpArg arg;
};

class Button : public Component {
 public:
  // The sound every button gives when a finger (or the back key) presses it.
  static constexpr std::string_view kClickClip = "BtnClickClip";

  bool interactable = true;
  // Whether a press by the player clicks: off for the controls of play (fire, zoom, the stick),
  // which have sounds of their own, and for a button whose operation plays the click itself.
  bool clicks = true;
  std::vector<OpBinding> onClick;

  // Binds `op` of `target`; the operation must be registered on the target's type.
  void Bind(const Component& target, std::string op, OpArg arg = {});
  // The player presses the button: the bound operations run, in order, only if the button is
  // active in the hierarchy and interactable. Returns whether they ran.
  bool Press();
  // The player presses it (a finger lifted over it, the back key): Press(), and the click when
  // it ran and the button clicks.
  bool PressAsPlayer();
  // Whether a finger that landed on the button is down and over it now, and the button could be
  // pressed: what a renderer tints. Read only; the engine's event system follows the fingers.
  bool pressed() const;
};

// Where the back key (Escape, a phone's back) leads while this element is up: it presses
// `button`, the element's own way back or close button, or with none hides the element. The
// back key takes the topmost such element active in the hierarchy (the last drawn), so a
// pop-up answers before its screen.
class BackTarget : public Component {
 public:
  Button* button = nullptr;
  // A screen that keeps the back key to itself while it is up (a full-screen advert): a press
  // does nothing, and nothing beneath it answers.
  bool holdsBackKey = false;
};

// Every button binding and animation event on `root` and its descendants (inactive ones too)
// that cannot run: a button's target is gone or its type has no operation of that name, no
// component of an animated object has the event's operation, or the argument given is not the
// kind the operation takes. One sentence each, naming the object by its path and the operation;
// empty when everything resolves. The engine logs these as a scene is built.
std::vector<std::string> UnresolvedBindings(const GameObject& root);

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
