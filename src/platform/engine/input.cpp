#include "platform/engine/input.h"

#include <algorithm>

namespace scopeline {

void Input::KeyDown(int key) {
  queue_.push_back({Kind::kKeyDown, key, {}});
}
void Input::KeyUp(int key) {
  queue_.push_back({Kind::kKeyUp, key, {}});
}

void Input::TouchDown(int finger, Vec2 at) {
  queue_.push_back({Kind::kDown, finger, at});
  if (finger == 0) pointer_ = at;
}
void Input::TouchMove(int finger, Vec2 at) {
  queue_.push_back({Kind::kMove, finger, at});
  if (finger == 0) pointer_ = at;
}
void Input::TouchUp(int finger, Vec2 at) {
  queue_.push_back({Kind::kUp, finger, at});
  if (finger == 0) pointer_ = at;
}

void Input::TouchCancel(int finger) {
  queue_.push_back({Kind::kCancel, finger, {}});
}

Touch* Input::FindTouch(int finger) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [finger](const Touch& t) { return t.fingerId == finger; });
  return it == touches_.end() ? nullptr : &*it;
}

void Input::BeginFrame() {
  // Touches that ended last frame are gone; the others hold still unless an event moves them.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::kEnded; });
  for (Touch& t : touches_)
    t.phase = TouchPhase::kStationary;

  // A finger shows at most one new phase per frame: a tap queued as down and up together is
  // seen as Began in this frame and Ended in the next. Later events wait their turn.
  std::vector<int> changed;
  std::deque<Event> later;
  while (!queue_.empty()) {
    Event e = queue_.front();
    queue_.pop_front();
    const bool isTouch = e.kind == Kind::kDown || e.kind == Kind::kMove || e.kind == Kind::kUp ||
                         e.kind == Kind::kCancel;
    if (isTouch && std::find(changed.begin(), changed.end(), e.code) != changed.end()) {
      later.push_back(e);
      continue;
    }
    switch (e.kind) {
      case Kind::kKeyDown:
        held_.insert(e.code);
        pressed_.insert(e.code);
        break;
      case Kind::kKeyUp:
        held_.erase(e.code);
        break;
      case Kind::kDown:
        if (Touch* t = FindTouch(e.code)) {
          t->position = e.at;
          t->phase = TouchPhase::kMoved;
        } else {
          touches_.push_back({e.code, e.at, TouchPhase::kBegan});
        }
        changed.push_back(e.code);
        break;
      case Kind::kMove:
        if (Touch* t = FindTouch(e.code)) {
          t->position = e.at;
          t->phase = TouchPhase::kMoved;
          changed.push_back(e.code);
        }
        break;
      case Kind::kUp:
        if (Touch* t = FindTouch(e.code)) {
          t->position = e.at;
          t->phase = TouchPhase::kEnded;
          changed.push_back(e.code);
        }
        break;
      case Kind::kCancel:
        std::erase_if(touches_, [&](const Touch& t) { return t.fingerId == e.code; });
        break;
    }
  }
  queue_ = std::move(later);
}

void Input::EndFrame() {
  pressed_.clear();
}

}  // namespace scopeline
