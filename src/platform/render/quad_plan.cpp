#include "platform/render/quad_plan.h"

#include <algorithm>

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

}  // namespace scopeline::render
