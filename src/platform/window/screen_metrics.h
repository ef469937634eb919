#pragma once
// What a window's screen tells of its shape and density: the safe area a display cut-out or
// rounded corners leave, and the dots per inch that turn a finger's millimetres into pixels.

#include <SDL.h>

#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/screen_layout.h"

namespace scopeline {

// The safe-area insets of `window` in window pixels, where the platform tells them. SDL 2.26
// has no call for them, so on the desktop there are none; the Android port answers here from
// the activity's window insets (its display cut-out), as docs/android.md describes.
std::optional<Insets> PlatformSafeInsets(SDL_Window* window);

// The density taken when the display tells none, or one no screen has: a desktop monitor's.
inline constexpr float kFallbackDpi = 96.0f;
// The densities believed: from an old monitor's to a dense phone's. Xvfb makes one up from a
// screen size of its own; outside these it is not believed.
inline constexpr float kLeastDpi = 60.0f;
inline constexpr float kMostDpi = 800.0f;
// What SDL_GetDisplayDPI reported (`told`: whether it answered at all) as the density used.
float SaneDpi(bool told, float diagonalDpi);
// The density of the display `window` is on.
float DisplayDpi(SDL_Window* window);

// How far a finger moves before a touch is a drag, on any screen: a thumb's tremble on a
// phone stays a tap, a short slide on a desktop is a drag.
inline constexpr float kDragMillimetres = 1.5f;
// That distance in window pixels at `dpi`, never under two pixels.
float DragPixels(float dpi);

// Sets the engine's layout for `window`'s size: its canvas, the platform's safe-area insets or
// else the ones the run asked for or the player's edge margin (screen_asks.h), and the drag
// threshold from the density (the display's, or ScreenAsks::dpiOverride), which it keeps in
// ScreenAsks::dpi for the controls.
void LayOutForWindow(SDL_Window* window, Engine& engine);

}  // namespace scopeline
