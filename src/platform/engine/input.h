#pragma once
// The device's input as the game reads it in a frame: touches with their phases, the pointer
// position, and keys held or pressed this frame. Feeders (the console, later a window) queue
// events between frames; the engine applies them at the start of the next frame.

#include <deque>
#include <set>
#include <vector>

#include "platform/engine/math.h"

namespace scopeline {

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  TouchPhase phase = TouchPhase::kBegan;
};

// Key codes: the ASCII code for digits and lower-case letters, and these for the rest.
namespace keycode {
// The digits of the main row.
inline constexpr int kAlpha0 = '0';
inline constexpr int kAlpha1 = '1';
inline constexpr int kAlpha2 = '2';
inline constexpr int kAlpha3 = '3';
inline constexpr int kAlpha4 = '4';
inline constexpr int kAlpha5 = '5';
inline constexpr int kAlpha6 = '6';
inline constexpr int kAlpha7 = '7';
inline constexpr int kAlpha8 = '8';
inline constexpr int kAlpha9 = '9';
inline constexpr int kSpace = 32;
inline constexpr int kEscape = 27;
inline constexpr int kUp = 273;
inline constexpr int kDown = 274;
inline constexpr int kRight = 275;
inline constexpr int kLeft = 276;
}  // namespace keycode

class Input {
 public:
  // ---- read by the game during a frame ----
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Screen pixels from the bottom-left corner; follows finger 0 and drags.
  Vec2 mousePosition() const { return pointer_; }
  bool GetKeyDown(int key) const { return pressed_.contains(key); }
  bool GetKey(int key) const { return held_.contains(key); }
  bool cursorLocked() const { return cursorLocked_; }
  void SetCursorLocked(bool locked) { cursorLocked_ = locked; }

  // ---- fed between frames ----
  void KeyDown(int key);
  void KeyUp(int key);
  void TouchDown(int finger, Vec2 at);
  void TouchMove(int finger, Vec2 at);
  void TouchUp(int finger, Vec2 at);
  // The finger is gone without a lift (the window went away under it): it leaves the touches
  // with no Ended phase, so it presses nothing and lets go of whatever it held.
  void TouchCancel(int finger);
  void SetPointer(Vec2 at) { pointer_ = at; }

  // ---- the engine's frame steps ----
  void BeginFrame();  // applies queued events
  void EndFrame();    // forgets this frame's presses

 private:
  enum class Kind { kKeyDown, kKeyUp, kDown, kMove, kUp, kCancel };
  struct Event {
    Kind kind;
    int code;  // key or finger
    Vec2 at;
  };
  Touch* FindTouch(int finger);

  std::deque<Event> queue_;
  std::vector<Touch> touches_;
  std::set<int> held_;
  std::set<int> pressed_;
  Vec2 pointer_{0.0f};
  bool cursorLocked_ = false;
};

}  // namespace scopeline
