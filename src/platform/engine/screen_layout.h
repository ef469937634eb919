#pragma once
// Where the interface stands on a window of any shape. The scenes lay their elements out on the
// reference canvas (screen.h); a window of another shape gets a canvas of its own shape, at a
// scale that keeps text readable, and every element is placed on it by the edge it belongs to:
//   - an element that covers its parent across (or from top to bottom) stretches with it: a
//     screen's backdrop, the bar along its top, a dimming layer;
//   - an element that reaches out of its parent keeps its place from the parent's centre (the
//     scope's black bands around the lens, a panel parked off screen);
//   - any other keeps its distance to the side of its parent it stands in: the left, middle or
//     right third across, the bottom, middle or top third up (the stick and Fire near the
//     screen's sides, a centred card centred), and is kept inside the safe area when it fits.
// The safe area is the canvas less the insets of a display cut-out or rounded corners: what a
// player reads or touches stays inside it, while backdrops go on under the insets to the
// window's edges. At the reference canvas with no insets nothing moves at all.

#include <cstdint>

#include "platform/engine/math.h"
#include "platform/engine/screen.h"

namespace scopeline {

class Engine;
class GameObject;

// Distances from the four edges, in canvas pixels (or window pixels, where said).
struct Insets {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  friend bool operator==(const Insets&, const Insets&) = default;
};

// The canvas the interface stands on this run.
struct ScreenLayout {
  Vec2 canvas{static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight)};
  Insets safe;  // canvas pixels
  friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;
};

// The narrowest canvas the menus are laid out to fit: 4:3 at the height of the reference. A
// window narrower than that shape gets a canvas this wide and taller than the reference, so a
// 1024x768 window draws text as large as a 1280x720 one.
inline constexpr float kNarrowestCanvasWidth = 1536.0f;

// Window pixels per canvas pixel for a window of `width` x `height` pixels: the canvas is the
// reference's height, or kNarrowestCanvasWidth wide when the window is narrower than that shape.
float CanvasScale(float width, float height);
// The canvas of a window: its own shape, at CanvasScale.
Vec2 CanvasFor(float width, float height);
// The layout of a window with `insets` in window pixels.
ScreenLayout LayoutFor(float width, float height, Insets windowInsets);

// ---- the arithmetic, one axis at a time ----

// A stretch of one axis: from `lo` to `hi`.
struct AxisSpan {
  float lo = 0.0f, hi = 0.0f;
  float length() const { return hi - lo; }
  float middle() const { return (lo + hi) / 2.0f; }
  friend bool operator==(const AxisSpan&, const AxisSpan&) = default;
};

enum class Anchor { kLow, kMiddle, kHigh, kStretch, kFromCentre };

// What an element spanning `child` on a parent spanning `parent` (both on the reference canvas)
// belongs to.
Anchor AnchorOf(AxisSpan child, AxisSpan parent);

// Where the parent stands now: `drawn`, what it covers; `safe`, the part of it inside the safe
// area, where what it holds goes.
struct Placed {
  AxisSpan drawn, safe;
};
// Where `child` goes when its parent, laid out as `parent`, stands at `now`. `keepOut`: a
// stretched element (a text) that stays inside the safe area rather than reaching under the
// insets. `evenly`: an element by no edge goes by EdgePoint rather than by its third (up the
// screen, where the canvas only ever grows and a column crosses the thirds).
AxisSpan AnchorSpan(AxisSpan child, AxisSpan parent, Placed now, bool keepOut = false,
                    bool evenly = false);

// A point of the reference canvas's axis of `length` moved to a safe span of the canvas so that
// a point near an edge keeps its distance to it, and one in the middle third stays at the same
// share of the middle (continuous and reversible: a player's own place for a control).
float EdgePoint(float point, float length, AxisSpan safe);
// The inverse of EdgePoint: the reference point of a point of the safe span.
float ReferencePoint(float point, float length, AxisSpan safe);

// The canvas's spans, across and up, and their safe parts.
Placed CanvasAcross(const ScreenLayout& layout);
Placed CanvasUp(const ScreenLayout& layout);

// A point of the reference canvas at its place on the layout's canvas (EdgePoint on both axes),
// and back.
Vec2 ToLayout(const ScreenLayout& layout, Vec2 reference);
Vec2 FromLayout(const ScreenLayout& layout, Vec2 placed);

// Places every interface element of the engine's scenes on its layout: elements seen for the
// first time, and every element again when the layout changed. What the game moved an element
// by since (a dragged control, a knob) stays added to its new place.
void LayOutElements(Engine& engine);

}  // namespace scopeline
