#pragma once
// Waiting for input sent through the X server (xdotool) to reach a window's program, apart from
// the tests (Xlib's macros clash with GoogleTest's names).

#include <SDL.h>

#include <cstdint>

namespace scopeline::test {

// A mark sent to an SDL window after other input: the X server hands a window's events to its
// program in the order it made them, and xdotool's input is made before xdotool ends, so once
// the program's event loop has taken the mark it has taken everything sent before it.
class XMarker {
 public:
  explicit XMarker(SDL_Window* window);
  ~XMarker();
  XMarker(const XMarker&) = delete;
  XMarker& operator=(const XMarker&) = delete;

  // Sends a new mark; false without a display.
  bool Send();
  // Whether the window's events up to the last mark sent have been taken from SDL's queue.
  bool Taken() const { return taken_ >= sent_; }

 private:
  static int Watch(void* self, SDL_Event* event);
  unsigned long window_ = 0;
  unsigned long atom_ = 0;
  long sent_ = 0;
  long taken_ = 0;
};

}  // namespace scopeline::test
