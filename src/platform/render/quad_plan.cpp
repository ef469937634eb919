#include "platform/render/quad_plan.h"

#include <algorithm>
#include <cmath>

namespace scopeline::render {

QuadPlan PlanQuads(const std::vector<QueuedQuad>& quads, int width, int height) {
  // Judged by the pixel centres each quad covers. A fill shades the pixels along fractional
  // edges only in part, so what it covers is what lies half a pixel inside it.
  const float right = static_cast<float>(width) - 0.5f, bottom = static_cast<float>(height) - 0.5f;
  struct Cover {
    float x0, y0, x1, y1;
  };
  std::vector<Cover> covers;
  QuadPlan plan;
  plan.drawn.assign(quads.size(), false);
  size_t first = quads.size();
  for (size_t i = quads.size(); i-- > 0;) {
    const QueuedQuad& q = quads[i];
    if (q.top.a <= 0.0f && q.bottom.a <= 0.0f && !q.PaintsBorder()) continue;
    const float x0 = std::max(q.rect.x, 0.5f), y0 = std::max(q.rect.y, 0.5f);
    const float x1 = std::min(q.rect.x + q.rect.w, right);
    const float y1 = std::min(q.rect.y + q.rect.h, bottom);
    if (x0 > x1 || y0 > y1) continue;
    const bool hidden = std::any_of(covers.begin(), covers.end(), [&](const Cover& c) {
      return c.x0 <= x0 && c.y0 <= y0 && x1 <= c.x1 && y1 <= c.y1;
    });
    if (hidden) continue;
    plan.drawn[i] = true;
    first = i;
    if (q.OpaqueFill()) {
      covers.push_back({q.rect.x + 0.5f, q.rect.y + 0.5f, q.rect.x + q.rect.w - 0.5f,
                        q.rect.y + q.rect.h - 0.5f});
    }
  }
  if (first == quads.size()) return plan;
  const QueuedQuad& q = quads[first];
  const bool oneColour = q.top.r == q.bottom.r && q.top.g == q.bottom.g && q.top.b == q.bottom.b;
  const bool wholeWindow = q.rect.x <= 0.0f && q.rect.y <= 0.0f &&
                           q.rect.x + q.rect.w >= static_cast<float>(width) &&
                           q.rect.y + q.rect.h >= static_cast<float>(height);
  if (q.OpaqueFill() && oneColour && wholeWindow) {
    plan.drawn[first] = false;
    plan.clear = first;
  }
  return plan;
}

namespace {

// Overlapping, or near enough that a rounded pixel edge could make them share a pixel.
bool Near(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w + 1.0f && b.x < a.x + a.w + 1.0f && a.y < b.y + b.h + 1.0f &&
         b.y < a.y + a.h + 1.0f;
}

Rect Union(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void AddQuad(const QueuedQuad& q, std::vector<QueuedQuad>& out) {
  const Rect& r = q.rect;
  const float border = q.PaintsBorder() ? q.borderWidth : 0.0f;
  // The corners' curve lies within `corner` of the edges, the border and the edge's half-pixel
  // smoothing within `edge`; past that the shape is the plain fill.
  const float corner = std::max(q.radius, border) + 1.0f, edge = border + 1.0f;
  const float cx0 = std::ceil(r.x + corner), cx1 = std::floor(r.x + r.w - corner);
  const float cy0 = std::ceil(r.y + corner), cy1 = std::floor(r.y + r.h - corner);
  const float ex0 = std::ceil(r.x + edge), ex1 = std::floor(r.x + r.w - edge);
  const float ey0 = std::ceil(r.y + edge), ey1 = std::floor(r.y + r.h - edge);
  constexpr float kWorthIt = 16.0f;  // smaller insides are left whole
  const bool shaped = q.radius > 0.0f || border > 0.0f;
  if (!q.untextured || !shaped || q.frame || cx1 - cx0 < kWorthIt || cy1 - cy0 < kWorthIt) {
    out.push_back(q);
    return;
  }
  auto piece = [&](float x0, float y0, float x1, float y1, bool plain) {
    if (x1 <= x0 || y1 <= y0) return;
    QueuedQuad p = q;
    p.rect = {x0, y0, x1 - x0, y1 - y0};
    p.frame = r;
    if (plain) {
      p.radius = 0.0f;
      p.borderWidth = 0.0f;
    }
    out.push_back(p);
  };
  const float right = r.x + r.w, bottom = r.y + r.h;
  // The shaped pieces first, then the plain ones: none overlaps another, so the order is free,
  // and so each kind stands together.
  piece(r.x, r.y, cx0, cy0, false);  // the corners
  piece(cx1, r.y, right, cy0, false);
  piece(r.x, cy1, cx0, bottom, false);
  piece(cx1, cy1, right, bottom, false);
  piece(cx0, r.y, cx1, ey0, false);  // the edges between them
  piece(cx0, ey1, cx1, bottom, false);
  piece(r.x, cy0, ex0, cy1, false);
  piece(ex1, cy0, right, cy1, false);
  piece(cx0, ey0, cx1, ey1, true);  // the inside
  piece(ex0, cy0, cx0, cy1, true);
  piece(cx1, cy0, ex1, cy1, true);
}

PixelBox WorldClip(const std::vector<QueuedQuad>& quads, int width, int height) {
  // In pixel edges: a cover takes the pixels whose centres it covers.
  int x0 = 0, y0 = 0, x1 = width, y1 = height;
  for (bool trimmed = true; trimmed && x0 < x1 && y0 < y1;) {
    trimmed = false;
    for (const QueuedQuad& q : quads) {
      if (!q.OpaqueFill()) continue;
      const int left = static_cast<int>(std::ceil(q.rect.x - 0.5f));
      const int top = static_cast<int>(std::ceil(q.rect.y - 0.5f));
      const int right = static_cast<int>(std::ceil(q.rect.x + q.rect.w - 0.5f));
      const int bottom = static_cast<int>(std::ceil(q.rect.y + q.rect.h - 0.5f));
      const bool fullHeight = top <= y0 && bottom >= y1, fullWidth = left <= x0 && right >= x1;
      if (fullHeight && left <= x0 && right > x0) x0 = right, trimmed = true;
      if (fullHeight && right >= x1 && left < x1) x1 = left, trimmed = true;
      if (fullWidth && top <= y0 && bottom > y0) y0 = bottom, trimmed = true;
      if (fullWidth && bottom >= y1 && top < y1) y1 = top, trimmed = true;
    }
  }
  if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<size_t> BatchOrder(const std::vector<Rect>& rects, const std::vector<uint64_t>& state) {
  struct Run {
    uint64_t state;
    Rect bounds;
    std::vector<size_t> quads;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    // The last run this quad must be drawn after.
    size_t after = 0;  // runs before this index are all clear of it
    for (size_t k = runs.size(); k-- > 0;) {
      const Run& run = runs[k];
      if (!Near(run.bounds, r)) continue;
      const bool touches = std::any_of(run.quads.begin(), run.quads.end(),
                                       [&](size_t q) { return Near(rects[q], r); });
      if (touches) {
        after = k;
        break;
      }
    }
    size_t target = runs.size();
    for (size_t k = after; k < runs.size(); ++k) {
      if (runs[k].state == state[i]) {
        target = k;
        break;
      }
    }
    if (target == runs.size()) {
      runs.push_back({state[i], r, {i}});
    } else {
      runs[target].bounds = Union(runs[target].bounds, r);
      runs[target].quads.push_back(i);
    }
  }
  std::vector<size_t> order;
  order.reserve(rects.size());
  for (const Run& run : runs)
    order.insert(order.end(), run.quads.begin(), run.quads.end());
  return order;
}

ShelfPacker::ShelfPacker(int width, int height, int padding)
    : width_(width), height_(height), padding_(padding) {}

std::optional<AtlasRect> ShelfPacker::Place(int w, int h) {
  const int pw = w + 2 * padding_, ph = h + 2 * padding_;
  if (w <= 0 || h <= 0 || pw > width_ || ph > height_) return std::nullopt;
  // The lowest shelf it fits on, not much taller than it, so little of the page is wasted.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    if (s.height < ph || s.height > ph + ph / 4 + 2 || s.used + pw > width_) continue;
    if (!best || s.height < best->height) best = &s;
  }
  if (!best) {
    if (top_ + ph > height_) return std::nullopt;
    shelves_.push_back({top_, ph, 0});
    top_ += ph;
    best = &shelves_.back();
  }
  const AtlasRect placed{best->used + padding_, best->y + padding_, w, h};
  best->used += pw;
  return placed;
}

void ShelfPacker::Clear() {
  shelves_.clear();
  top_ = 0;
}

}  // namespace scopeline::render
