#include "controls/control_sizes.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/screen_asks.h"
#include "platform/engine/ui.h"

namespace scopeline {

const TypeInfo& ControlSizes::Type() {
  static const TypeInfo type("ControlSizes");
  return type;
}

void ControlSizes::Update() {
  const ScreenAsks& asks = engine().State<ScreenAsks>();
  if (asks.dpi <= 0.0f || asks.pixelsPerCanvas <= 0.0f) return;
  // Canvas pixels of a millimetre on this screen.
  const float perMm = asks.dpi / 25.4f / asks.pixelsPerCanvas;
  // Every control no larger than its share of the most. It shrinks toward the edges it stands
  // by (the stick toward the bottom-left corner, Fire toward the bottom-right, one in the middle
  // about its centre), so it stays as near them as the layout put it; shrunk within where it
  // was, it overlaps nothing it did not.
  applied_.resize(controls.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    GameObject* control = controls[i];
    RectTransform* rect = control ? control->GetComponent<RectTransform>() : nullptr;
    if (!rect || rect->laid.layout == 0) continue;
    const float most = kMostMm * perMm * rect->laid.referenceSize.x / kFireSide;
    const float side = std::min(rect->laid.size.x, most);
    const float shrunk = rect->laid.size.x - side;
    const Vec2 by = rect->laid.referenceLocal;
    const Vec2 toward(by.x < -kThirdAcross ? -1.0f : (by.x > kThirdAcross ? 1.0f : 0.0f),
                      by.y < -kThirdUp ? -1.0f : (by.y > kThirdUp ? 1.0f : 0.0f));
    const Vec2 offset = toward * (shrunk / 2.0f);
    // What the player or the layout moved it by stays; only this component's own offset changes.
    Vec3& at = control->transform.localPosition;
    at.x += offset.x - applied_[i].x;
    at.y += offset.y - applied_[i].y;
    applied_[i] = offset;
    if (std::abs(rect->size.x - side) > 0.01f) rect->size = Vec2(side, side);
    // What a control wears off its centre (the grenades' count badge) keeps its place on the
    // smaller control.
    const float ratio = rect->laid.size.x > 0.0f ? side / rect->laid.size.x : 1.0f;
    for (const auto& child : control->children()) {
      const auto* worn = child->GetComponent<RectTransform>();
      if (!worn || worn->laid.layout == 0) continue;
      child->transform.localPosition.x = worn->laid.local.x * ratio;
      child->transform.localPosition.y = worn->laid.local.y * ratio;
    }
  }
}

}  // namespace scopeline
