#pragma once
// Closing a window as a window manager does, apart from the tests (Xlib's macros clash with
// GoogleTest's names).

#include <string>

namespace scopeline::test {

// Sends the X window `window` (its id in decimal) WM_DELETE_WINDOW; false without a display.
bool SendClose(const std::string& window);

}  // namespace scopeline::test
