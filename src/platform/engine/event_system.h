#pragma once
// The event system: turns the frame's touches into presses and drags of interface elements, the
// way a phone's interface does. The engine runs it once a frame, right after input is read.
//
// Where a finger lands: every element (an object with a RectTransform, active in the hierarchy)
// is tested in drawing order, which is hierarchy order: the active scene's roots in order, each
// object before its children, then the objects that survive scene changes (the toast, the test
// advert), which are drawn over the scene. The last element under the finger that takes a finger
// is the one it touches; everything under it is blocked. An element takes a finger when
//   - its Image is drawn (a picture, or a colour that is not fully transparent) and is a raycast
//     target: a panel on top blocks what lies under it; or
//   - it carries an enabled Button or drag handler (a button is pressable where it stands, drawn
//     or not);
// and never when its own Image has raycastTarget off. Texts never take a finger. Rectangles are
// the element's RectTransform::size around its world position, in reference-canvas pixels; a
// point on an edge is outside (two elements that share an edge never both claim it); scale is
// not applied.
//
// What a finger does: the element it touched hands the press to the nearest Button at or above
// it in the hierarchy (disabled ones are passed over), and the drag to the nearest drag handler.
//   - A Button that is not interactable when the finger lands takes no press.
//   - The press runs (Button::Press) when the finger lifts over the same button, unless a drag of
//     another object took the finger first (a list dragged by a finger that landed on one of its
//     buttons does not press it).
//   - A drag starts once the finger has moved Engine::dragThreshold() canvas pixels from where it
//     landed; from then on the handler has the finger until it lifts, wherever it goes: every later move is
//     one OnDrag, with the engine's pointer set to the finger. The lift itself drags nothing.
//   - Every finger is followed on its own: two thumbs press and drag two controls at once.
// Targets are held by reference: a pressed button or dragged control that is destroyed or hidden
// (a scene change) simply drops its finger.

#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/object.h"

namespace scopeline {

class Button;
class DragHandler;

class EventSystem {
 public:
  // How far (canvas pixels) a finger moves before what it touched is dragged, unless the
  // window sets the engine another from the screen's density (Engine::SetDragThreshold).
  static constexpr float kDragThreshold = 10.0f;

  explicit EventSystem(Engine& engine) : engine_(&engine) {}
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // One pass over the frame's touches (each with its one phase of this frame). Step 1 of the
  // frame; the presses and drags it causes run inside it, in the order of the touches.
  void Process(const std::vector<Touch>& touches);

  // The element a finger at `at` would touch now, or null where nothing takes a finger.
  GameObject* ElementAt(Vec2 at) const;

  // Whether a finger that landed on `button` is down and over it now (a renderer tints it).
  bool IsPressed(const Button& button) const;
  // Whether some finger is dragging `handler`'s object now.
  bool IsDragging(const Component& handler) const;

 private:
  struct Finger {
    int id = 0;
    Vec2 downAt{0.0f};
    ComponentRef press;  // the Button that takes the press; empty once cancelled
    ComponentRef drag;   // the component that is the drag handler; empty when none
    bool dragging = false;
    bool over = false;  // the finger is over the pressed button now
  };

  void Down(const Touch& touch);
  void Move(Finger& finger, const Touch& touch);
  void Up(const Finger& finger, const Touch& touch);
  // The button that would take a press of a finger over `element`.
  Button* PressTarget(GameObject* element) const;
  Component* DragTarget(GameObject* element) const;
  DragHandler* Handler(const Finger& finger) const;

  Engine* engine_;
  std::vector<Finger> fingers_;
};

}  // namespace scopeline
