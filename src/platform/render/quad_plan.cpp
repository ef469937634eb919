#include "platform/render/quad_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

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
  if (q.untextured && q.OpaqueFill() && oneColour && wholeWindow) {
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

// The overlay's shader works at mediump, which a GPU (and Mesa's software renderer) runs in
// half floats: 11 bits of precision, so that a pixel centre 300 pixels from a panel's middle is
// placed to a quarter of a pixel. The colours of the pieces below are worked out the same way,
// so that they come out as the shader's did.
float Half(float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const int exponent = static_cast<int>((bits >> 23) & 0xffu) - 127;
  if (exponent == 128) return v;  // not a number, or infinite
  if (exponent < -14) {
    // Below half floats' smallest normal the steps stay those of it: 2^-24.
    constexpr float kStep = 1.0f / 16777216.0f;
    return std::nearbyint(v / kStep) * kStep;
  }
  // Ten bits after the point, rounded to the nearest (to even on a tie).
  bits += 0x0fffu + ((bits >> 13) & 1u);
  bits &= ~0x1fffu;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The rounded shape's distance at a pixel centre `l` from the frame's centre along one axis,
// where the other axis is far enough from its edges to play no part: the straight stretch of an
// edge. Worked out in the order the overlay's shader does it.
float EdgeDistance(float l, float half, float radius) {
  const float h = Half(half), r = Half(radius);
  return Half(Half(Half(std::abs(Half(l))) - Half(h - r)) - r);
}

// What the overlay's rounded shading makes of `c` at distance `d` from the edge (negative
// inside): its coverage and its border mixed in, as the shader mixes them.
Color ShadeOf(Color c, const QueuedQuad& q, float d) {
  const float inside = std::clamp(Half(0.5f - d), 0.0f, 1.0f);
  const float border = q.borderWidth > 0.0f
                           ? std::clamp(Half(Half(0.5f + d) + Half(q.borderWidth)), 0.0f, 1.0f)
                           : 0.0f;
  const float k = Half(border * Half(q.border.a));
  const auto mix = [](float a, float b, float t) {
    a = Half(a);
    return Half(a + Half(Half(Half(b) - a) * t));
  };
  return {mix(c.r, q.border.r, k), mix(c.g, q.border.g, k), mix(c.b, q.border.b, k),
          Half(mix(c.a, 1.0f, k) * inside)};
}

bool Unchanged(float d, const QueuedQuad& q) {
  return d <= -0.5f && (q.borderWidth <= 0.0f || q.border.a <= 0.0f || d <= -0.5f - q.borderWidth);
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
  constexpr float kWorthIt = 4.0f;  // shorter straight stretches are left to the rounded shading
  const bool shaped = q.radius > 0.0f || border > 0.0f;
  // A pill has straight stretches only along its long sides; its round ends are shaded whole.
  const bool across = cx1 - cx0 >= kWorthIt, down = cy1 - cy0 >= kWorthIt;
  if (!q.untextured || !shaped || q.frame || !across) {
    out.push_back(q);
    return;
  }
  const float hw = r.w / 2.0f, hh = r.h / 2.0f;
  const float radius = std::min(q.radius, std::min(hw, hh));
  auto piece = [&](float x0, float y0, float x1, float y1, bool plain) {
    if (x1 <= x0 || y1 <= y0) return;
    QueuedQuad p = q;
    p.rect = {x0, y0, x1 - x0, y1 - y0};
    p.frame = r;
    if (plain) {
      p.radius = 0.0f;
      p.borderWidth = 0.0f;
      p.border = {};
    }
    out.push_back(p);
  };
  // Along a straight stretch of an edge the shape changes only across it: each row (or column)
  // of pixels there is one colour at each height, what the rounded shading gives it, and goes in
  // as a plain piece of that colour. The rows the shape leaves as they are join the inside.
  auto line = [&](float x0, float y0, float x1, float y1, float d) {
    if (x1 <= x0 || y1 <= y0) return;
    QueuedQuad p = q;
    p.rect = {x0, y0, x1 - x0, y1 - y0};
    p.frame = r;
    p.top = ShadeOf(q.top, q, d);
    p.bottom = ShadeOf(q.bottom, q, d);
    p.radius = 0.0f;
    p.borderWidth = 0.0f;
    p.border = {};
    if (p.top.a > 0.0f || p.bottom.a > 0.0f) out.push_back(p);
  };
  const float right = r.x + r.w, bottom = r.y + r.h;
  const float cx = r.x + hw, cy = r.y + hh;
  // The first and last rows (columns) of pixels whose centres the quad covers.
  const float top0 = std::ceil(r.y - 0.5f), bottom1 = std::ceil(bottom - 0.5f);
  const float left0 = std::ceil(r.x - 0.5f), right1 = std::ceil(right - 0.5f);
  // From the outside in, the rows the shape still changes; the inside starts past them.
  float inTop = top0, inBottom = bottom1, inLeft = left0, inRight = right1;
  const float most = edge + 1.0f;
  while (inTop < top0 + most && !Unchanged(EdgeDistance(inTop + 0.5f - cy, hh, radius), q))
    inTop += 1.0f;
  while (inBottom > bottom1 - most && !Unchanged(EdgeDistance(inBottom - 0.5f - cy, hh, radius), q))
    inBottom -= 1.0f;
  while (inLeft < left0 + most && !Unchanged(EdgeDistance(inLeft + 0.5f - cx, hw, radius), q))
    inLeft += 1.0f;
  while (inRight > right1 - most && !Unchanged(EdgeDistance(inRight - 0.5f - cx, hw, radius), q))
    inRight -= 1.0f;
  if (inTop > inBottom || inLeft > inRight) {  // too thin for an inside of its own
    out.push_back(q);
    return;
  }
  if (!down) {
    // The round ends, whole, then the long sides' rows and the inside between them.
    piece(r.x, r.y, cx0, bottom, false);
    piece(cx1, r.y, right, bottom, false);
  } else {
    piece(r.x, r.y, cx0, cy0, false);  // the corners
    piece(cx1, r.y, right, cy0, false);
    piece(r.x, cy1, cx0, bottom, false);
    piece(cx1, cy1, right, bottom, false);
    for (float x = left0; x < inLeft; x += 1.0f)  // the sides' columns
      line(x, cy0, x + 1.0f, cy1, EdgeDistance(x + 0.5f - cx, hw, radius));
    for (float x = inRight; x < right1; x += 1.0f)
      line(x, cy0, x + 1.0f, cy1, EdgeDistance(x + 0.5f - cx, hw, radius));
    piece(inLeft, cy0, cx0, cy1, true);  // the inside beside the corners
    piece(cx1, cy0, inRight, cy1, true);
  }
  for (float y = top0; y < inTop; y += 1.0f)  // the top's and the bottom's rows
    line(cx0, y, cx1, y + 1.0f, EdgeDistance(y + 0.5f - cy, hh, radius));
  for (float y = inBottom; y < bottom1; y += 1.0f)
    line(cx0, y, cx1, y + 1.0f, EdgeDistance(y + 0.5f - cy, hh, radius));
  piece(cx0, inTop, cx1, inBottom, true);  // the inside
}

std::vector<QueuedQuad> CutCovered(const std::vector<QueuedQuad>& quads, int leastCut) {
  // In pixel edges: the pixels an opaque quad paints whole, those whose centres lie at least
  // half a pixel inside it (along a fractional edge it is shaded only in part).
  struct Cover {
    float x0, y0, x1, y1;
  };
  std::vector<Cover> covers;
  std::vector<std::vector<QueuedQuad>> kept(quads.size());
  std::vector<Rect> pieces, next;
  for (size_t i = quads.size(); i-- > 0;) {
    const QueuedQuad& q = quads[i];
    const Rect& r = q.rect;
    pieces.assign(1, r);
    for (const Cover& c : covers) {
      next.clear();
      for (const Rect& p : pieces) {
        const float x0 = std::max(p.x, c.x0), x1 = std::min(p.x + p.w, c.x1);
        const float y0 = std::max(p.y, c.y0), y1 = std::min(p.y + p.h, c.y1);
        if (x1 <= x0 || y1 <= y0 || (x1 - x0) * (y1 - y0) < static_cast<float>(leastCut)) {
          next.push_back(p);
          continue;
        }
        const float px1 = p.x + p.w, py1 = p.y + p.h;
        if (y0 > p.y) next.push_back({p.x, p.y, p.w, y0 - p.y});       // above the cover
        if (py1 > y1) next.push_back({p.x, y1, p.w, py1 - y1});        // below it
        if (x0 > p.x) next.push_back({p.x, y0, x0 - p.x, y1 - y0});    // beside it, left
        if (px1 > x1) next.push_back({x1, y0, px1 - x1, y1 - y0});     // and right
      }
      pieces.swap(next);
      if (pieces.empty()) break;
    }
    std::vector<QueuedQuad>& out = kept[i];
    if (pieces.size() == 1 && pieces[0].x == r.x && pieces[0].y == r.y && pieces[0].w == r.w &&
        pieces[0].h == r.h) {
      out.push_back(q);
    } else {
      for (const Rect& p : pieces) {
        QueuedQuad piece = q;
        piece.rect = p;
        piece.frame = q.Frame();
        const float a = (p.x - r.x) / r.w, b = (p.x + p.w - r.x) / r.w;
        const float c = (p.y - r.y) / r.h, d = (p.y + p.h - r.y) / r.h;
        piece.u0 = q.u0 + (q.u1 - q.u0) * a;
        piece.u1 = q.u0 + (q.u1 - q.u0) * b;
        piece.v0 = q.v0 + (q.v1 - q.v0) * c;
        piece.v1 = q.v0 + (q.v1 - q.v0) * d;
        out.push_back(piece);
      }
    }
    if (q.OpaqueFill()) {
      // A cover smaller than `leastCut` cuts nothing.
      const Cover c{std::ceil(r.x), std::ceil(r.y), std::floor(r.x + r.w), std::floor(r.y + r.h)};
      if (c.x1 > c.x0 && c.y1 > c.y0 && (c.x1 - c.x0) * (c.y1 - c.y0) >= static_cast<float>(leastCut))
        covers.push_back(c);
    }
  }
  std::vector<QueuedQuad> all;
  for (std::vector<QueuedQuad>& k : kept)
    all.insert(all.end(), k.begin(), k.end());
  return all;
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
    std::vector<size_t> quads;
  };
  std::vector<Run> runs;
  std::vector<size_t> runOf(rects.size(), 0);
  // The quads placed so far, filed by the cells of a coarse grid they lie over, so that a quad
  // is measured only against those near it: a screen has hundreds of quads.
  constexpr float kCell = 64.0f;
  constexpr int kMostCells = 64;  // a side; what lies beyond goes in the edge cells
  float left = 0.0f, top = 0.0f;
  for (const Rect& r : rects) {
    left = std::min(left, r.x);
    top = std::min(top, r.y);
  }
  const auto cellOf = [](float v, float from) {
    return std::clamp(static_cast<int>(std::floor((v - from) / kCell)), 0, kMostCells - 1);
  };
  std::vector<std::vector<size_t>> grid(static_cast<size_t>(kMostCells) * kMostCells);
  std::vector<size_t> seen(rects.size(), rects.size());  // the quad each was last measured for
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    // Near reaches a pixel past each edge: the cells one pixel around the quad hold all it can
    // touch.
    const int gx0 = cellOf(r.x - 1.0f, left), gx1 = cellOf(r.x + r.w + 1.0f, left);
    const int gy0 = cellOf(r.y - 1.0f, top), gy1 = cellOf(r.y + r.h + 1.0f, top);
    // The last run this quad must be drawn after: the latest holding a quad it touches.
    size_t after = 0;
    for (int gy = gy0; gy <= gy1; ++gy) {
      for (int gx = gx0; gx <= gx1; ++gx) {
        for (const size_t q : grid[static_cast<size_t>(gy) * kMostCells + gx]) {
          if (seen[q] == i) continue;
          seen[q] = i;
          if (runOf[q] > after && Near(rects[q], r)) after = runOf[q];
        }
      }
    }
    size_t target = runs.size();
    for (size_t k = after; k < runs.size(); ++k) {
      if (runs[k].state == state[i]) {
        target = k;
        break;
      }
    }
    if (target == runs.size()) runs.push_back({state[i], {}});
    runs[target].quads.push_back(i);
    runOf[i] = target;
    for (int gy = gy0; gy <= gy1; ++gy) {
      for (int gx = gx0; gx <= gx1; ++gx) grid[static_cast<size_t>(gy) * kMostCells + gx].push_back(i);
    }
  }
  std::vector<size_t> order;
  order.reserve(rects.size());
  for (const Run& run : runs)
    order.insert(order.end(), run.quads.begin(), run.quads.end());
  return order;
}

PictureSummary::PictureSummary(const AtlasRect& r) : rect_(r) {
  constexpr int c = PictureCells::kCell;
  cells_.width = r.w;
  cells_.height = r.h;
  cells_.columns = (r.w + c - 1) / c;
  cells_.rows = (r.h + c - 1) / c;
  state_.assign(static_cast<size_t>(cells_.columns) * cells_.rows, Cell{});
}

void PictureSummary::AddRow(const uint8_t* row, int y) {
  if (y < rect_.y || y >= rect_.y + rect_.h) return;
  constexpr int c = PictureCells::kCell;
  Cell* cells = state_.data() + static_cast<size_t>((y - rect_.y) / c) * cells_.columns;
  const uint8_t* texel = row + static_cast<size_t>(rect_.x) * 4;
  for (int x = 0; x < rect_.w; ++x, texel += 4) {
    Cell& cell = cells[x / c];
    uint32_t rgba = 0;
    std::memcpy(&rgba, texel, 4);
    // A cell's rows come in order, each left to right: its first texel is its top-left one.
    if (!cell.any) cell.first = rgba, cell.any = true;
    cell.same = cell.same && rgba == cell.first;
    cell.clear = cell.clear && texel[3] == 0;
    cell.opaque = cell.opaque && texel[3] == 255;
  }
}

PictureCells PictureSummary::Done() {
  cells_.kinds.assign(state_.size(), TexelKind::kMixed);
  cells_.colours.assign(state_.size(), 0);
  for (size_t at = 0; at < state_.size(); ++at) {
    const Cell& cell = state_[at];
    if (cell.clear) {
      cells_.kinds[at] = TexelKind::kClear;
    } else if (cell.same) {
      cells_.kinds[at] = TexelKind::kSolid;
      cells_.colours[at] = cell.first;
    } else if (cell.opaque) {
      cells_.kinds[at] = TexelKind::kOpaque;
    }
  }
  return std::move(cells_);
}

PictureCells SummarisePicture(const uint8_t* page, int pageWidth, const AtlasRect& r) {
  PictureSummary summary(r);
  for (int y = r.y; y < r.y + r.h; ++y)
    summary.AddRow(page + static_cast<size_t>(y) * pageWidth * 4, y);
  return summary.Done();
}

namespace {

bool Opaque(TexelKind kind, uint32_t colour) {
  uint8_t rgba[4];
  std::memcpy(rgba, &colour, 4);
  return kind == TexelKind::kOpaque || (kind == TexelKind::kSolid && rgba[3] == 255);
}

// What the texels of cells `c0` to `c1` across and `r0` to `r1` down (ends included) are like
// together; cells beyond the picture are the transparent padding around it.
std::pair<TexelKind, uint32_t> KindOf(const PictureCells& cells, int c0, int r0, int c1, int r1) {
  std::optional<TexelKind> kind;
  uint32_t colour = 0;
  bool allOpaque = true;
  for (int row = r0; row <= r1; ++row) {
    for (int column = c0; column <= c1; ++column) {
      const bool inside = row >= 0 && column >= 0 && row < cells.rows && column < cells.columns;
      const size_t at = inside ? static_cast<size_t>(row) * cells.columns + column : 0;
      const TexelKind k = inside ? cells.kinds[at] : TexelKind::kClear;
      const uint32_t v = inside ? cells.colours[at] : 0;
      allOpaque = allOpaque && Opaque(k, v);
      if (!kind) {
        kind = k;
        colour = v;
      } else if (*kind != k || (k == TexelKind::kSolid && colour != v)) {
        kind = TexelKind::kMixed;
      }
    }
  }
  if (*kind == TexelKind::kMixed && allOpaque) return {TexelKind::kOpaque, 0};
  return {*kind, *kind == TexelKind::kSolid ? colour : 0};
}

}  // namespace

std::vector<PicturePiece> SplitPicture(const PictureCells& cells, const Rect& at, float tx0,
                                       float ty0, float tx1, float ty1, int block) {
  std::vector<PicturePiece> pieces;
  const int w = static_cast<int>(std::lround(at.w)), h = static_cast<int>(std::lround(at.h));
  if (w <= 0 || h <= 0 || cells.columns == 0 || cells.rows == 0) return pieces;
  const int across = (w + block - 1) / block, down = (h + block - 1) / block;
  const float sx = (tx1 - tx0) / static_cast<float>(w), sy = (ty1 - ty0) / static_cast<float>(h);
  // The cells the pixels `p0` to `p1` (ends excluded) sample: bilinearly, the texels around each
  // pixel centre, and one more on each side for how finely a GPU places them.
  const auto cellsOf = [](float t0, float scale, int p0, int p1) {
    const float first = t0 + (static_cast<float>(p0) + 0.5f) * scale;
    const float last = t0 + (static_cast<float>(p1) - 0.5f) * scale;
    const int a = static_cast<int>(std::floor(first - 0.5f)) - 1;
    const int b = static_cast<int>(std::floor(last - 0.5f)) + 2;
    return std::pair{static_cast<int>(std::floor(static_cast<float>(a) / PictureCells::kCell)),
                     static_cast<int>(std::floor(static_cast<float>(b) / PictureCells::kCell))};
  };
  // Runs of alike blocks along each row of blocks, joined downwards while they match.
  struct Open {
    int x0, x1;
    TexelKind kind;
    uint32_t colour;
    int y0;
  };
  std::vector<Open> open, next;
  const auto close = [&](const Open& o, int y1) {
    if (o.kind == TexelKind::kClear) return;
    pieces.push_back({{at.x + static_cast<float>(o.x0), at.y + static_cast<float>(o.y0),
                       static_cast<float>(o.x1 - o.x0), static_cast<float>(y1 - o.y0)},
                      o.kind,
                      o.colour});
  };
  for (int by = 0; by <= down; ++by) {
    next.clear();
    const int py0 = by * block, py1 = std::min(h, py0 + block);
    if (by < down) {
      const auto [r0, r1] = cellsOf(ty0, sy, py0, py1);
      for (int bx = 0; bx < across; ++bx) {
        const int px0 = bx * block, px1 = std::min(w, px0 + block);
        const auto [c0, c1] = cellsOf(tx0, sx, px0, px1);
        const auto [kind, colour] = KindOf(cells, c0, r0, c1, r1);
        if (!next.empty() && next.back().kind == kind && next.back().colour == colour) {
          next.back().x1 = px1;
        } else {
          next.push_back({px0, px1, kind, colour, py0});
        }
      }
    }
    // A run goes on down when the row below has one just like it.
    for (Open& o : open) {
      auto same = std::find_if(next.begin(), next.end(), [&](const Open& n) {
        return n.x0 == o.x0 && n.x1 == o.x1 && n.kind == o.kind && n.colour == o.colour;
      });
      if (same != next.end()) {
        same->y0 = o.y0;
      } else {
        close(o, std::min(h, py0));
      }
    }
    open.swap(next);
  }
  return pieces;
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
