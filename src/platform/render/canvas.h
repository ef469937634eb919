#pragma once
// The reference canvas the interface is laid out on, and how it sits in a window of any size:
// scaled to fit and centred, with bars on the two sides (or above and below) that it leaves.

#include <algorithm>

#include "platform/engine/math.h"
#include "platform/engine/screen.h"

namespace scopeline::render {

inline constexpr float kCanvasWidth = static_cast<float>(kReferenceWidth);
inline constexpr float kCanvasHeight = static_cast<float>(kReferenceHeight);

// A rectangle in canvas pixels: its bottom-left corner and its size.
struct Rect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// Window pixels have their origin at the top-left corner, canvas pixels at the bottom-left.
struct CanvasFit {
  float scale = 1.0f;
  float left = 0.0f;  // window pixels from the window's left edge to the canvas
  float top = 0.0f;   // window pixels from the window's top edge to the canvas

  static CanvasFit For(float windowWidth, float windowHeight) {
    CanvasFit fit;
    fit.scale = std::min(windowWidth / kCanvasWidth, windowHeight / kCanvasHeight);
    fit.left = (windowWidth - kCanvasWidth * fit.scale) / 2.0f;
    fit.top = (windowHeight - kCanvasHeight * fit.scale) / 2.0f;
    return fit;
  }
  // A point of the window in canvas pixels (outside the canvas when it lies on a bar).
  Vec2 ToCanvas(Vec2 window) const {
    return {(window.x - left) / scale, kCanvasHeight - (window.y - top) / scale};
  }
  // A canvas rectangle in window pixels: x, y of its top-left corner, and its size.
  Rect ToWindow(const Rect& canvas) const {
    return {left + canvas.x * scale, top + (kCanvasHeight - canvas.y - canvas.h) * scale,
            canvas.w * scale, canvas.h * scale};
  }
  // As ToWindow, but a rectangle right across the canvas goes on across the bars at the sides of
  // a window of another shape (and one from its top to its bottom over the bars above and
  // below): a screen's background, the bar along its top and a dimming layer then fill a tall
  // phone from edge to edge.
  Rect ToWindowEdgeToEdge(const Rect& canvas, float windowWidth, float windowHeight) const {
    Rect r = ToWindow(canvas);
    if (canvas.x <= 0.0f && canvas.x + canvas.w >= kCanvasWidth) {
      const float right = std::max(r.x + r.w, windowWidth);
      r.x = std::min(r.x, 0.0f);
      r.w = right - r.x;
    }
    if (canvas.y <= 0.0f && canvas.y + canvas.h >= kCanvasHeight) {
      const float bottom = std::max(r.y + r.h, windowHeight);
      r.y = std::min(r.y, 0.0f);
      r.h = bottom - r.y;
    }
    return r;
  }
};

}  // namespace scopeline::render
