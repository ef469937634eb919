#include "platform/engine/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {
namespace {

constexpr float kReferenceW = static_cast<float>(kReferenceWidth);
constexpr float kReferenceH = static_cast<float>(kReferenceHeight);
// Half a pixel: how far an edge may stand from its parent's and still count as on it.
constexpr float kOnEdge = 0.5f;

bool IsReference(const ScreenLayout& layout) {
  return layout == ScreenLayout{};
}

AxisSpan Intersect(AxisSpan a, AxisSpan b) {
  AxisSpan s{std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
  if (s.hi < s.lo) s.hi = s.lo;
  return s;
}

AxisSpan Around(float middle, float length) {
  return {middle - length / 2.0f, middle + length / 2.0f};
}

}  // namespace

float CanvasScale(float width, float height) {
  if (width <= 0.0f || height <= 0.0f) return 1.0f;
  return std::min(height / kReferenceH, width / kNarrowestCanvasWidth);
}

Vec2 CanvasFor(float width, float height) {
  if (width <= 0.0f || height <= 0.0f) return {kReferenceW, kReferenceH};
  // Worked from the window's own numbers, so that a 16:9 window gives the reference exactly.
  if (height / kReferenceH <= width / kNarrowestCanvasWidth)
    return {width * kReferenceH / height, kReferenceH};
  return {kNarrowestCanvasWidth, height * kNarrowestCanvasWidth / width};
}

ScreenLayout LayoutFor(float width, float height, Insets windowInsets) {
  ScreenLayout layout;
  layout.canvas = CanvasFor(width, height);
  const float scale = CanvasScale(width, height);
  auto canvasPixels = [&](float px) { return std::max(0.0f, px) / scale; };
  // An inset never takes more than half of its axis: the interface keeps some place to stand.
  const float across = layout.canvas.x / 2.0f, up = layout.canvas.y / 2.0f;
  layout.safe = {std::min(canvasPixels(windowInsets.left), across),
                 std::min(canvasPixels(windowInsets.top), up),
                 std::min(canvasPixels(windowInsets.right), across),
                 std::min(canvasPixels(windowInsets.bottom), up)};
  return layout;
}

Anchor AnchorOf(AxisSpan child, AxisSpan parent) {
  if (child.lo <= parent.lo + kOnEdge && child.hi >= parent.hi - kOnEdge) return Anchor::kStretch;
  if (child.lo < parent.lo - kOnEdge || child.hi > parent.hi + kOnEdge) return Anchor::kFromCentre;
  if (parent.length() <= 0.0f) return Anchor::kMiddle;
  const float share = (child.middle() - parent.lo) / parent.length();
  if (share < 1.0f / 3.0f) return Anchor::kLow;
  if (share > 2.0f / 3.0f) return Anchor::kHigh;
  return Anchor::kMiddle;
}

AxisSpan AnchorSpan(AxisSpan child, AxisSpan parent, Placed now, bool keepOut, bool evenly) {
  const float length = child.length();
  AxisSpan placed;
  Anchor anchor = AnchorOf(child, parent);
  if (evenly && anchor != Anchor::kFromCentre && length > parent.length() * 2.0f / 3.0f &&
      (child.lo <= parent.lo + kOnEdge || child.hi >= parent.hi - kOnEdge)) {
    // Up a screen, a frame standing on its bottom (or top) over most of it (a shop under the
    // top bar) grows with it, so that no strip opens between it and the edge it stands on.
    anchor = Anchor::kStretch;
  }
  switch (anchor) {
    case Anchor::kStretch: {
      const AxisSpan to = keepOut ? now.safe : now.drawn;
      return {to.lo + (child.lo - parent.lo), to.hi + (child.hi - parent.hi)};
    }
    case Anchor::kFromCentre:
      return Around(now.drawn.middle() + (child.middle() - parent.middle()), length);
    case Anchor::kLow:
      placed = Around(now.safe.lo + (child.middle() - parent.lo), length);
      break;
    case Anchor::kMiddle:
      placed = Around(now.safe.middle() + (child.middle() - parent.middle()), length);
      break;
    case Anchor::kHigh:
      placed = Around(now.safe.hi - (parent.hi - child.middle()), length);
      break;
  }
  if (evenly) {
    // Up a screen, where a column runs through all three thirds: no gap opens between them.
    placed = Around(EdgePoint(child.middle() - parent.lo, parent.length(), now.safe), length);
  }
  // Inside the safe part when it fits there (a parent narrower than the reference).
  if (length <= now.safe.length()) {
    if (placed.lo < now.safe.lo) placed = Around(now.safe.lo + length / 2.0f, length);
    if (placed.hi > now.safe.hi) placed = Around(now.safe.hi - length / 2.0f, length);
  }
  return placed;
}

float EdgePoint(float point, float length, AxisSpan safe) {
  if (safe == AxisSpan{0.0f, length}) return point;
  const float edge = length / 3.0f;
  const float have = safe.length();
  if (have <= 2.0f * edge + 1.0f) return safe.lo + point * have / length;
  if (point < edge) return safe.lo + point;
  if (point > length - edge) return safe.hi - (length - point);
  return safe.lo + edge + (point - edge) * (have - 2.0f * edge) / (length - 2.0f * edge);
}

float ReferencePoint(float point, float length, AxisSpan safe) {
  if (safe == AxisSpan{0.0f, length}) return point;
  const float edge = length / 3.0f;
  const float have = safe.length();
  if (have <= 2.0f * edge + 1.0f) return have > 0.0f ? (point - safe.lo) * length / have : point;
  if (point < safe.lo + edge) return point - safe.lo;
  if (point > safe.hi - edge) return length - (safe.hi - point);
  return edge + (point - safe.lo - edge) * (length - 2.0f * edge) / (have - 2.0f * edge);
}

Placed CanvasAcross(const ScreenLayout& layout) {
  const AxisSpan drawn{0.0f, layout.canvas.x};
  return {drawn, Intersect(drawn, {layout.safe.left, layout.canvas.x - layout.safe.right})};
}

Placed CanvasUp(const ScreenLayout& layout) {
  const AxisSpan drawn{0.0f, layout.canvas.y};
  return {drawn, Intersect(drawn, {layout.safe.bottom, layout.canvas.y - layout.safe.top})};
}

Vec2 ToLayout(const ScreenLayout& layout, Vec2 reference) {
  if (IsReference(layout)) return reference;
  return {EdgePoint(reference.x, kReferenceW, CanvasAcross(layout).safe),
          EdgePoint(reference.y, kReferenceH, CanvasUp(layout).safe)};
}

Vec2 FromLayout(const ScreenLayout& layout, Vec2 placed) {
  if (IsReference(layout)) return placed;
  return {ReferencePoint(placed.x, kReferenceW, CanvasAcross(layout).safe),
          ReferencePoint(placed.y, kReferenceH, CanvasUp(layout).safe)};
}

namespace {

// What an element's children are placed by: where it stood on the reference canvas and where it
// stands now, and whether that is the same rectangle's size with nothing of it in an inset (its
// children then keep their places on it exactly).
struct ParentPlace {
  Vec2 referenceCentre{0.0f};
  AxisSpan referenceAcross, referenceUp;
  Vec2 centre{0.0f};
  Placed across, up;
  bool same = true;
};

struct Pass {
  uint64_t count;
  Placed canvasAcross, canvasUp;
  bool reference;  // the reference canvas with no insets: nothing moves

  // The reference rectangle of a child of an element whose reference centre is `centre`.
  static bool ReferenceRect(const GameObject& child, Vec2 centre, AxisSpan& across, AxisSpan& up) {
    const RectTransform* rect = child.GetComponent<RectTransform>();
    if (!rect || child.isDestroyed()) return false;
    const bool seen = rect->laid.layout != 0;
    const Vec2 at = centre + (seen ? rect->laid.referenceLocal : Vec2(child.transform.localPosition));
    const Vec2 size = seen ? rect->laid.referenceSize : rect->size;
    across = Around(at.x, size.x);
    up = Around(at.y, size.y);
    return true;
  }

  // Children that stand together (touching, or nearly) move across together: a grid of cards,
  // a row of buttons, a card and its price keep their places to one another, and the group goes
  // by the edge it stands by as a whole. Each child shown gets its group's span across; a
  // stretched child, one reaching out of its parent or one hidden stands alone.
  struct Grouped {
    std::vector<AxisSpan> across, up;
  };
  static Grouped Groups(const GameObject& object, const ParentPlace& mine) {
    constexpr float kTogether = 40.0f;
    const auto& children = object.children();
    const size_t n = children.size();
    std::vector<AxisSpan> across(n), up(n), group(n);
    std::vector<bool> joins(n, false);
    std::vector<size_t> root(n);
    for (size_t i = 0; i < n; ++i) {
      root[i] = i;
      if (!ReferenceRect(*children[i], mine.referenceCentre, across[i], up[i])) continue;
      group[i] = across[i];
      const Anchor a = AnchorOf(across[i], mine.referenceAcross);
      const auto* rect = children[i]->GetComponent<RectTransform>();
      joins[i] = children[i]->activeSelf() && !(rect && rect->alone) && a != Anchor::kStretch &&
                 a != Anchor::kFromCentre && AnchorOf(up[i], mine.referenceUp) != Anchor::kStretch;
    }
    auto find = [&](size_t i) {
      while (root[i] != i) i = root[i] = root[root[i]];
      return i;
    };
    // Up the screen only elements that lie over one another go together (a card and its price
    // and its button), so that a column of buttons still spreads evenly.
    std::vector<size_t> over(n);
    for (size_t i = 0; i < n; ++i)
      over[i] = i;
    auto findOver = [&](size_t i) {
      while (over[i] != i)
        i = over[i] = over[over[i]];
      return i;
    };
    for (size_t i = 0; i < n; ++i) {
      if (!joins[i]) continue;
      for (size_t j = i + 1; j < n; ++j) {
        if (!joins[j]) continue;
        const bool overlap = across[i].lo < across[j].hi && across[j].lo < across[i].hi &&
                             up[i].lo < up[j].hi && up[j].lo < up[i].hi;
        if (overlap) over[findOver(i)] = findOver(j);
      }
    }
    std::vector<AxisSpan> upSpan(up);
    for (size_t i = 0; i < n; ++i) {
      if (!joins[i]) continue;
      AxisSpan& s = upSpan[findOver(i)];
      s = {std::min(s.lo, up[i].lo), std::max(s.hi, up[i].hi)};
    }
    std::vector<AxisSpan> upGroup(n);
    for (size_t i = 0; i < n; ++i)
      upGroup[i] = joins[i] ? upSpan[findOver(i)] : up[i];
    for (size_t i = 0; i < n; ++i) {
      if (!joins[i]) continue;
      for (size_t j = i + 1; j < n; ++j) {
        if (!joins[j]) continue;
        // A row of equal cards goes together too, its gaps narrower than the cards.
        const float gap = std::min(across[i].length(), across[j].length());
        const bool row = std::abs(up[i].lo - up[j].lo) <= kOnEdge &&
                         std::abs(up[i].hi - up[j].hi) <= kOnEdge &&
                         across[i].lo - gap < across[j].hi && across[j].lo - gap < across[i].hi;
        const bool near =
            row ||
            (across[i].lo - kTogether < across[j].hi && across[j].lo - kTogether < across[i].hi &&
             up[i].lo - kTogether < up[j].hi && up[j].lo - kTogether < up[i].hi);
        if (near) root[find(i)] = find(j);
      }
    }
    std::vector<AxisSpan> span(n);
    for (size_t i = 0; i < n; ++i) span[i] = across[i];
    for (size_t i = 0; i < n; ++i) {
      if (!joins[i]) continue;
      AxisSpan& s = span[find(i)];
      s = {std::min(s.lo, across[i].lo), std::max(s.hi, across[i].hi)};
    }
    for (size_t i = 0; i < n; ++i)
      group[i] = joins[i] ? span[find(i)] : across[i];
    return {group, upGroup};
  }

  void Visit(GameObject& object, const ParentPlace& parent, const AxisSpan* group = nullptr,
             const AxisSpan* upGroup = nullptr) {
    if (object.isDestroyed()) return;
    RectTransform* rect = object.GetComponent<RectTransform>();
    const Vec2 local(object.transform.localPosition);
    ParentPlace mine = parent;
    if (!rect) {
      // Not an element: it only carries its children along, by its own offset.
      mine.referenceCentre = parent.referenceCentre + local;
      mine.centre = parent.centre + local;
    } else {
      RectTransform::Laid& laid = rect->laid;
      if (laid.layout == 0) {
        laid.referenceLocal = local;
        laid.referenceSize = rect->size;
        laid.local = local;
        laid.size = rect->size;
      }
      if (laid.layout != count) {
        // What the game moved it by since the last pass stays added to its new place.
        const Vec2 moved = local - laid.local;
        const Vec2 grown = rect->size - laid.size;
        Vec2 placedLocal = laid.referenceLocal;
        Vec2 placedSize = laid.referenceSize;
        if (!parent.same) {
          const Vec2 centre = parent.referenceCentre + laid.referenceLocal;
          const AxisSpan across = Around(centre.x, laid.referenceSize.x);
          const AxisSpan up = Around(centre.y, laid.referenceSize.y);
          // A text goes no further than the safe area even when it spans its parent.
          const bool keepOut = object.GetComponent<Text>() && !object.GetComponent<Image>();
          AxisSpan x = AnchorSpan(across, parent.referenceAcross, parent.across, keepOut);
          const Anchor a = AnchorOf(across, parent.referenceAcross);
          if (group && !(*group == across) && a != Anchor::kStretch && a != Anchor::kFromCentre) {
            // A group right across its parent stays centred on it, whole.
            const AxisSpan shifted =
                AnchorOf(*group, parent.referenceAcross) == Anchor::kStretch
                    ? Around(parent.across.safe.middle() +
                                 (group->middle() - parent.referenceAcross.middle()),
                             group->length())
                    : AnchorSpan(*group, parent.referenceAcross, parent.across);
            x = {across.lo + (shifted.lo - group->lo), across.hi + (shifted.lo - group->lo)};
            const AxisSpan safe = parent.across.safe;
            const float length = across.length();
            if (group->length() > safe.length() && length < safe.length()) {
              // Wider than the screen (a row made for a wider one): its gaps close up so that
              // it fits, each element keeping its size and its order.
              const float k = (safe.length() - length) / (group->length() - length);
              const float lo = safe.lo + (across.lo - group->lo) * k;
              x = {lo, lo + length};
            }
          }
          AxisSpan y = AnchorSpan(up, parent.referenceUp, parent.up, keepOut, true);
          if (upGroup && !(*upGroup == up) &&
              AnchorOf(up, parent.referenceUp) != Anchor::kStretch &&
              AnchorOf(up, parent.referenceUp) != Anchor::kFromCentre) {
            const AxisSpan shifted =
                AnchorSpan(*upGroup, parent.referenceUp, parent.up, false, true);
            y = {up.lo + (shifted.lo - upGroup->lo), up.hi + (shifted.lo - upGroup->lo)};
          }
          placedSize = {x.length(), y.length()};
          placedLocal = Vec2(x.middle(), y.middle()) - parent.centre;
        }
        laid.local = placedLocal;
        laid.size = placedSize;
        laid.layout = count;
        object.transform.localPosition.x = placedLocal.x + moved.x;
        object.transform.localPosition.y = placedLocal.y + moved.y;
        rect->size = placedSize + grown;
      }
      mine.referenceCentre = parent.referenceCentre + laid.referenceLocal;
      mine.referenceAcross = Around(mine.referenceCentre.x, laid.referenceSize.x);
      mine.referenceUp = Around(mine.referenceCentre.y, laid.referenceSize.y);
      mine.centre = parent.centre + laid.local;
      const AxisSpan across = Around(mine.centre.x, laid.size.x);
      const AxisSpan up = Around(mine.centre.y, laid.size.y);
      mine.across = {across, Intersect(across, canvasAcross.safe)};
      mine.up = {up, Intersect(up, canvasUp.safe)};
      mine.same = reference || (laid.size == laid.referenceSize && mine.across.safe == across &&
                                mine.up.safe == up);
    }
    if (mine.same) {
      for (const auto& child : object.children())
        Visit(*child, mine);
      return;
    }
    const Grouped groups = Groups(object, mine);
    for (size_t i = 0; i < object.children().size(); ++i)
      Visit(*object.children()[i], mine, &groups.across[i], &groups.up[i]);
  }
};

}  // namespace

void LayOutElements(Engine& engine) {
  const ScreenLayout& layout = engine.layout();
  Pass pass{engine.layoutCount(), CanvasAcross(layout), CanvasUp(layout), IsReference(layout)};
  ParentPlace canvas;
  canvas.referenceAcross = {0.0f, kReferenceW};
  canvas.referenceUp = {0.0f, kReferenceH};
  canvas.across = pass.canvasAcross;
  canvas.up = pass.canvasUp;
  canvas.same = IsReference(layout);
  for (Scene* scene : engine.scenesForLayout()) {
    // Only what stands on a canvas is laid out: the world's objects (soldiers, buildings, the
    // ground) are many and carry no element, so their trees are not walked.
    for (const auto& root : scene->roots())
      if (root->GetComponent<RectTransform>()) pass.Visit(*root, canvas);
  }
}

}  // namespace scopeline
