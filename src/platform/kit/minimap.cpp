#include "platform/kit/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/kit/fps_player.h"

namespace scopeline {
namespace {

// How far along `a` (from the centre, both coordinates not negative) the edge of the rounded
// square of half side `half` and corner radius `radius` lies: the edge is at `a` times it.
float EdgeAlong(Vec2 a, float half, float radius) {
  const float longest = std::max(a.x, a.y);
  if (longest <= 0.0f) return 1.0f;
  const float flat = half / longest;
  const float straight = half - radius;
  if (std::min(a.x, a.y) * flat <= straight) return flat;
  // Through a corner: where the ray leaves the corner's circle around (straight, straight).
  const Vec2 c(straight);
  const float ac = glm::dot(a, c), aa = glm::dot(a, a);
  const float under = ac * ac - aa * (glm::dot(c, c) - radius * radius);
  return (ac + std::sqrt(std::max(under, 0.0f))) / aa;
}

}  // namespace

// ---- Minimap ----

void Minimap::RemoveMarker(GameObject* marker) {
  if (marker) marker->SetActive(false);
}

Vec2 Minimap::MapPoint(Vec2 offset) const {
  const RectTransform* rect = gameObject().GetComponent<RectTransform>();
  const Image* frame = gameObject().GetComponent<Image>();
  const float half = rect ? std::min(rect->size.x, rect->size.y) / 2.0f : 0.0f;
  const float border = frame ? frame->borderWidth : 0.0f;
  const float corner = frame ? std::min(frame->cornerRadius, half) : 0.0f;
  // Dot centres keep this far inside the frame's outline, so the whole dot clears the border;
  // the outline shrunk by it is a rounded square with a correspondingly smaller corner.
  const float margin = border + dotSize / 2.0f + gap;
  const float inner = std::max(half - margin, 0.0f);
  const float innerCorner = std::max(corner - margin, 0.0f);
  if (!(range > 0.0f) || inner <= 0.0f || !std::isfinite(offset.x) || !std::isfinite(offset.y)) {
    return Vec2(0.0f);
  }
  const Vec2 p = offset * (inner / range);
  const float edge = EdgeAlong(glm::abs(p), inner, innerCorner);
  return edge < 1.0f ? p * edge : p;
}

GameObject* Minimap::DotAt(size_t index) {
  while (dots_.size() <= index) {
    GameObject* dot = engine().CreateObject("MinimapDot", &gameObject());
    dot->AddComponent<RectTransform>()->size = Vec2(dotSize);
    auto* look = dot->AddComponent<Image>();
    look->cornerRadius = dotSize / 2.0f;
    look->borderColor = dotBorder;
    look->borderWidth = std::max(1.0f, dotSize / 7.0f);
    look->raycastTarget = false;  // a look: fingers go through to what lies under the map
    dots_.push_back(dot);
    looks_.push_back(look);
  }
  return dots_[index];
}

void Minimap::Update() {
  size_t shown = 0;
  const FpsPlayer* player = FpsPlayer::instance;
  if (player && &player->engine() == &engine() && player->isActiveAndEnabled()) {
    const GameObject& eye = player->cameraObject ? *player->cameraObject : player->gameObject();
    // The view's heading on the ground; pitch is held short of straight up or down.
    Vec3 ahead = eye.transform.forward();
    ahead.y = 0.0f;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 right(ahead.z, 0.0f, -ahead.x);
    const Vec3 at = player->transform().position();
    const Vec3 centre = transform().position();
    for (const MinimapMarker* marker : MinimapMarker::EnabledIn(engine())) {
      const Vec3 d = marker->transform().position() - at;
      const Vec2 p = MapPoint({glm::dot(d, right), glm::dot(d, ahead)});
      GameObject* dot = DotAt(shown);
      dot->transform.SetPosition(centre + Vec3(p, 0.0f));
      looks_[shown++]->color = marker->color;
      dot->SetActive(true);
    }
  }
  for (size_t i = shown; i < dots_.size(); ++i)
    dots_[i]->SetActive(false);
}

}  // namespace scopeline
