#pragma once
// The canvas the interface is drawn on, and how it sits in a window.

#include <algorithm>

#include "platform/engine/math.h"
#include "platform/engine/screen.h"
#include "platform/engine/screen_layout.h"

namespace scopeline::render {

inline constexpr float kCanvasWidth = static_cast<float>(kReferenceWidth);
inline constexpr float kCanvasHeight = static_cast<float>(kReferenceHeight);

// A rectangle in canvas pixels: its bottom-left corner and its size.
struct Rect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// Window pixels have their origin at the top-left corner, canvas pixels at the bottom-left. The
// canvas has the window's own shape (screen_layout.h), so it fills the window; one of another
// shape (set by hand) is scaled to fit and centred.
struct CanvasFit {
  float scale = 1.0f;
  float left = 0.0f;  // window pixels from the window's left edge to the canvas
  float top = 0.0f;   // window pixels from the window's top edge to the canvas
  float width = kCanvasWidth;  // the canvas, in canvas pixels
  float height = kCanvasHeight;

  // The canvas `canvas` in a window of that size.
  static CanvasFit For(Vec2 canvas, float windowWidth, float windowHeight) {
    CanvasFit fit;
    fit.width = canvas.x;
    fit.height = canvas.y;
    fit.scale = std::min(windowWidth / canvas.x, windowHeight / canvas.y);
    fit.left = (windowWidth - canvas.x * fit.scale) / 2.0f;
    fit.top = (windowHeight - canvas.y * fit.scale) / 2.0f;
    return fit;
  }
  // The window's own canvas (CanvasFor) in it.
  static CanvasFit For(float windowWidth, float windowHeight) {
    return For(CanvasFor(windowWidth, windowHeight), windowWidth, windowHeight);
  }
  // A point of the window in canvas pixels (outside the canvas when it lies on a bar).
  Vec2 ToCanvas(Vec2 window) const {
    return {(window.x - left) / scale, height - (window.y - top) / scale};
  }
  // A canvas rectangle in window pixels: x, y of its top-left corner, and its size.
  Rect ToWindow(const Rect& canvas) const {
    return {left + canvas.x * scale, top + (height - canvas.y - canvas.h) * scale,
            canvas.w * scale, canvas.h * scale};
  }
  // Whether `canvas` covers the canvas across, and from its bottom to its top.
  bool Across(const Rect& canvas) const { return canvas.x <= 0.0f && canvas.x + canvas.w >= width; }
  bool Up(const Rect& canvas) const { return canvas.y <= 0.0f && canvas.y + canvas.h >= height; }
  // As ToWindow, but a rectangle right across the canvas goes on across any bars at the sides of
  // the window (and one from its top to its bottom over the bars above and below): a screen's
  // background, the bar along its top and a dimming layer then fill the window edge to edge.
  Rect ToWindowEdgeToEdge(const Rect& canvas, float windowWidth, float windowHeight) const {
    Rect r = ToWindow(canvas);
    if (Across(canvas)) {
      const float right = std::max(r.x + r.w, windowWidth);
      r.x = std::min(r.x, 0.0f);
      r.w = right - r.x;
    }
    if (Up(canvas)) {
      const float bottom = std::max(r.y + r.h, windowHeight);
      r.y = std::min(r.y, 0.0f);
      r.h = bottom - r.y;
    }
    return r;
  }
};

}  // namespace scopeline::render
