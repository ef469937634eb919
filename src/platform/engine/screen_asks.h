#pragma once
// What the player and the run ask of the screen besides its shape: a margin kept clear at the
// left and right edges (a cut-out or rounded corners the platform does not tell of), and the
// density the window lays out for, which sizes the mission's touch controls.
//
// Who decides the safe area, first to last: the platform where it tells one (a phone's cut-out);
// else insets the run itself asked for (--inset, the console's `inset`, the shots' INSET=), so a
// test gets exactly what it asked; else the player's edge margin; else none.

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/screen_layout.h"

namespace scopeline {

struct ScreenAsks {
  // The player's margin at the left and right edges, millimetres; 0 for none.
  float edgeMarginMm = 0.0f;
  // The run asked for insets of its own: they stand, whatever the margin says.
  bool insetsFromRun = false;
  // What the margin last set as the engine's asked insets (reference canvas pixels): asked
  // insets other than these were set by someone else (a test, a tool), and stand as the run's.
  Insets marginInsets;
  // The density (dots per inch) the window lays out for; 0 while no window has laid out.
  float dpi = 0.0f;
  // Window pixels per canvas pixel of the window laid out last; 0 while none has.
  float pixelsPerCanvas = 0.0f;
  // A density to take instead of the display's (a test's phone on a desktop); 0 for none.
  float dpiOverride = 0.0f;
};

// A margin of `millimetres` at the left and right edges of a screen of `dpi`, in its pixels.
inline Insets EdgeMarginInsets(float millimetres, float dpi) {
  const float side = std::max(0.0f, millimetres) / 25.4f * dpi;
  return {.left = side, .top = 0.0f, .right = side, .bottom = 0.0f};
}

// The insets (window pixels) a screen of `dpi` keeps clear where the platform tells none: the
// run's own when it asked for some, else the player's edge margin at the left and right.
inline Insets AskedOrMarginInsets(Engine& engine, float dpi) {
  const ScreenAsks& asks = engine.State<ScreenAsks>();
  if (asks.insetsFromRun || asks.edgeMarginMm <= 0.0f || engine.askedInsets() != asks.marginInsets)
    return engine.askedInsets();
  return EdgeMarginInsets(asks.edgeMarginMm, dpi);
}

}  // namespace scopeline
