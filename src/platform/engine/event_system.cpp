/*
 * Follows each finger from landing to lift and turns it into button presses and drag calls.
 * Process first drops records of fingers the input stopped reporting, then passes touches to Down,
 * Move or Up, which share the records in fingers_. Down finds the element under the finger and
 * climbs its parents for a button and a drag handler; Move and Up look those targets up again
 * through the engine before using them.
 */
#include "platform/engine/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {
namespace {

bool Drawn(const Image& image) {
  return !image.sprite.empty() || image.color.a > 0.0f;
}

template <class T>
T* EnabledComponent(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->isActiveAndEnabled()) return t;
  }
  return nullptr;
}

Component* EnabledDragHandler(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (dynamic_cast<DragHandler*>(c.get()) && c->isActiveAndEnabled()) return c.get();
  }
  return nullptr;
}

// The raycastTarget test comes before the Button test, so switching it off on an enabled Image
// also silences a Button on the same object. An Image with no sprite and alpha 0 falls through to
// the last line.
bool TakesFinger(const GameObject& object) {
  if (!object.GetComponent<RectTransform>()) return false;
  if (const Image* image = EnabledComponent<Image>(object)) {
    if (!image->raycastTarget) return false;
    if (Drawn(*image)) return true;
  }
  return EnabledComponent<Button>(object) || EnabledDragHandler(object);
}

// Needs a RectTransform, which TakesFinger has checked before ElementAt calls this. With centre x
// 200 and width 100, x 249 is inside and 250 is outside.
bool Contains(const GameObject& object, Vec2 at) {
  const Vec2 half = object.GetComponent<RectTransform>()->size * 0.5f;
  const Vec3 centre = object.transform.position();
  return std::abs(at.x - centre.x) < half.x && std::abs(at.y - centre.y) < half.y;
}

}  // namespace

GameObject* EventSystem::ElementAt(Vec2 at) const {
  GameObject* top = nullptr;
  engine_->ForEachActiveObject([&](GameObject& o) {
    if (o.activeInHierarchy() && TakesFinger(o) && Contains(o, at)) top = &o;
    return true;
  });
  return top;
}

Button* EventSystem::PressTarget(GameObject* element) const {
  for (GameObject* o = element; o; o = o->parent()) {
    if (Button* b = EnabledComponent<Button>(*o)) return b;
  }
  return nullptr;
}

Component* EventSystem::DragTarget(GameObject* element) const {
  for (GameObject* o = element; o; o = o->parent()) {
    if (Component* c = EnabledDragHandler(*o)) return c;
  }
  return nullptr;
}

DragHandler* EventSystem::Handler(const Finger& finger) const {
  Component* c = finger.drag.Get(*engine_);
  if (!c || !c->isActiveAndEnabled()) return nullptr;
  return dynamic_cast<DragHandler*>(c);
}

void EventSystem::Process(const std::vector<Touch>& touches) {
  // A finger the input no longer reports (lost without a lift) lets go of what it held.
  std::erase_if(fingers_, [&](const Finger& f) {
    return std::none_of(touches.begin(), touches.end(),
                        [&](const Touch& t) { return t.fingerId == f.id; });
  });
  for (const Touch& touch : touches) {
    auto finger = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const Finger& f) { return f.id == touch.fingerId; });
    switch (touch.phase) {
      case TouchPhase::kBegan:
        // A second landing replaces the old record without a press, so fingers_ keeps one record
        // per finger id.
        if (finger != fingers_.end()) fingers_.erase(finger);
        Down(touch);
        break;
      case TouchPhase::kMoved:
        if (finger != fingers_.end()) Move(*finger, touch);
        break;
      case TouchPhase::kEnded:
        if (finger != fingers_.end()) {
          // Taken out first: the press may load a scene or start another touch's work.
          Finger lifted = *finger;
          fingers_.erase(finger);
          Up(lifted, touch);
        }
        break;
      case TouchPhase::kStationary:
        break;
    }
  }
}

void EventSystem::Down(const Touch& touch) {
  GameObject* element = ElementAt(touch.position);
  Finger f;
  f.id = touch.fingerId;
  f.downAt = touch.position;
  // The climb stops at the nearest enabled button, so a non-interactable one also keeps the press
  // from buttons above it.
  if (Button* b = PressTarget(element); b && b->interactable) {
    f.press = b;
    f.over = true;
  }
  f.drag = DragTarget(element);
  fingers_.push_back(f);
}

void EventSystem::Move(Finger& finger, const Touch& touch) {
  if (finger.press) {
    finger.over = PressTarget(ElementAt(touch.position)) == finger.press.Get(*engine_);
  }
  DragHandler* handler = Handler(finger);
  if (!handler) {
    finger.dragging = false;
    return;
  }
  if (!finger.dragging) {
    // Measured from the landing point, not the last move: with a threshold of 10, a shift of (6,
    // 7) is about 9.2 and waits, while (6, 8) is 10 and starts the drag.
    if (glm::distance(touch.position, finger.downAt) < engine_->dragThreshold()) return;
    finger.dragging = true;
    const Component* pressed = finger.press.Get(*engine_);
    const Component* dragged = finger.drag.Get(*engine_);
    if (pressed && &pressed->gameObject() != &dragged->gameObject()) finger.press = {};
  }
  // Set before the call, so a handler that reads the pointer sees this finger even when it is not
  // finger 0.
  engine_->input().SetPointer(touch.position);
  handler->OnDrag(PointerEventData{touch.position});
}

void EventSystem::Up(const Finger& finger, const Touch& touch) {
  Component* pressed = finger.press.Get(*engine_);
  if (!pressed) return;
  // The cast holds because Down stores nothing but buttons in press.
  auto* button = static_cast<Button*>(pressed);
  if (PressTarget(ElementAt(touch.position)) == button) button->PressAsPlayer();
}

bool EventSystem::IsPressed(const Button& button) const {
  if (!button.isActiveAndEnabled() || !button.interactable) return false;
  return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
    return f.over && f.press.Get(*engine_) == &button;
  });
}

bool EventSystem::IsDragging(const Component& handler) const {
  return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
    return f.dragging && f.drag.Get(*engine_) == &handler;
  });
}

}  // namespace scopeline
