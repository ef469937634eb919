#pragma once
// What the overlay canvas draws, read from a scene as a renderer reads it: every element active
// in the hierarchy, in drawing order (the hierarchy depth first, the run's surviving objects
// last), with its rectangle on the reference canvas.

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline::testing {

struct Box {
  float left = 0, bottom = 0, right = 0, top = 0;

  bool Contains(const Box& o, float slack = 0.5f) const {
    return o.left >= left - slack && o.right <= right + slack && o.bottom >= bottom - slack &&
           o.top <= top + slack;
  }
  bool Overlaps(const Box& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
  float width() const { return right - left; }
  float height() const { return top - bottom; }
};

struct Drawn {
  GameObject* object = nullptr;
  Box box;
  float scale = 1.0f;  // the world scale, which a text's size follows
  Image* image = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  size_t order = 0;

  // Whether its image paints something.
  bool Paints() const { return image && (image->color.a > 0.0f || !image->sprite.empty()); }
  // Whether its image fills its rectangle with a colour (a frame, not only a picture).
  bool Filled() const { return image && image->color.a > 0.0f; }
  // Whether it stops a finger (and hides what lies under it).
  bool Blocks() const { return Paints() && image->raycastTarget; }
};

inline float WorldScale(const GameObject& o) {
  float s = 1.0f;
  for (const GameObject* p = &o; p; p = p->parent())
    s *= p->transform.localScale.y;
  return s;
}

inline std::vector<Drawn> DrawList(const Engine& engine) {
  std::vector<Drawn> list;
  engine.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    const auto* rect = o.GetComponent<RectTransform>();
    if (!rect) return true;
    Drawn d;
    d.object = &o;
    d.scale = WorldScale(o);
    const Vec3 at = o.transform.position();
    const Vec2 half = rect->size * d.scale / 2.0f;
    d.box = {at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
    d.image = o.GetComponent<Image>();
    d.text = o.GetComponent<Text>();
    d.button = o.GetComponent<Button>();
    d.order = list.size();
    list.push_back(d);
    return true;
  });
  return list;
}

inline bool IsAncestor(const GameObject* a, const GameObject* b) {
  for (const GameObject* p = b->parent(); p; p = p->parent())
    if (p == a) return true;
  return false;
}

// Whether an element drawn after `d` (not one of its own children) covers it whole and blocks.
inline bool Covered(const std::vector<Drawn>& list, const Drawn& d) {
  for (size_t i = d.order + 1; i < list.size(); ++i) {
    const Drawn& over = list[i];
    if (over.Blocks() && !IsAncestor(d.object, over.object) && over.box.Contains(d.box, 0.0f))
      return true;
  }
  return false;
}

}  // namespace scopeline::testing
