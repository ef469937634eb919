#include "x_close.h"

#include <X11/Xlib.h>

namespace scopeline::test {

bool SendClose(const std::string& window) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const ::Window w = std::stoul(window);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  return true;
}

}  // namespace scopeline::test
