#include "x_marker.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace scopeline::test {

XMarker::XMarker(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    window_ = info.info.x11.window;
    atom_ = XInternAtom(info.info.x11.display, "SCOPELINE_TEST_MARK", False);
  }
  // The game's input ignores these; only the watch below looks at them.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(&XMarker::Watch, this);
}

XMarker::~XMarker() {
  SDL_DelEventWatch(&XMarker::Watch, this);
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

bool XMarker::Send() {
  if (window_ == 0) return false;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window_;
  e.xclient.message_type = atom_;
  e.xclient.format = 32;
  e.xclient.data.l[0] = ++sent_;
  XSendEvent(d, window_, False, NoEventMask, &e);
  XCloseDisplay(d);  // after a round trip: the server has made the event
  return true;
}

// Called as SDL queues each event, in the order the X server sent them.
int XMarker::Watch(void* self, SDL_Event* event) {
  auto* marker = static_cast<XMarker*>(self);
  if (event->type != SDL_SYSWMEVENT || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 1;
  const XEvent& x = event->syswm.msg->msg.x11.event;
  if (x.type == ClientMessage && x.xclient.message_type == marker->atom_ &&
      x.xclient.data.l[0] > marker->taken_) {
    marker->taken_ = x.xclient.data.l[0];
  }
  return 1;
}

}  // namespace scopeline::test
