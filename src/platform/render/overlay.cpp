/*
 * Turns the scene's active objects into a flat list of fills, pictures and texts to draw. For each
 * object CollectOverlay finds the rectangle, then one tint from the nearest button and the opacity
 * of the whole parent chain, and works it into each item's colours. Text items point back at the
 * scene's Text components, so the list must be used before those are destroyed.
 */
#include "platform/render/overlay.h"

#include "platform/engine/media.h"
#include "platform/engine/world.h"
#include "platform/i18n/digits.h"
#include "platform/i18n/localizer.h"

namespace scopeline::render {
namespace {

Color Times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// How opaque the animators and canvas groups of the object and its parents leave it.
float Opacity(const GameObject& object) {
  // Factors multiply up the chain: an object at 0.5 under a group at 0.8 shows at 0.4. Disabled
  // components are passed over.
  float opacity = 1.0f;
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (const Animator* a = o->GetComponent<Animator>(); a && a->enabled()) opacity *= a->opacity();
    if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->enabled())
      opacity *= g->alpha;
  }
  return opacity;
}

// The tint of the button nearest above `object` (itself included), white when there is none.
Color ButtonTint(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (const Button* b = o->GetComponent<Button>()) {
      // The nearest button decides alone, so one further up never adds its tint, and being
      // disabled outranks being pressed.
      if (!b->interactable) return kDisabledTint;
      if (b->pressed()) return kPressedTint;
      return Color{};
    }
  }
  return Color{};
}

}  // namespace

std::optional<Rect> ElementRect(const GameObject& object) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt) return std::nullopt;
  const Vec2 size = rt->size;
  const Vec3 at = object.transform.position();
  return Rect{at.x - size.x / 2.0f, at.y - size.y / 2.0f, size.x, size.y};
}

std::string ShownText(const Engine& engine, const Text& text) {
  // The test is the reading direction, not a particular language. Without a Localizer the text is
  // shown as written.
  const Localizer* localizer = engine.FindService<Localizer>();
  if (localizer && localizer->IsRightToLeft(localizer->CurrentLanguage()))
    return PersianDigits(text.text);
  return text.text;
}

std::vector<OverlayItem> CollectOverlay(const Engine& engine) {
  std::vector<OverlayItem> items;
  engine.ForEachActiveObject([&](GameObject& o) {
    const std::optional<Rect> rect = ElementRect(o);
    if (!rect) return true;
    Color tint = ButtonTint(o);
    tint.a *= Opacity(o);
    if (tint.a <= 0.0f) return true;
    if (const Image* image = o.GetComponent<Image>(); image && image->enabled()) {
      // A see-through image with a border still needs its fill item, since that item carries the
      // border.
      if (image->color.a > 0.0f || image->borderWidth > 0.0f) {
        OverlayItem fill;
        fill.kind = OverlayItem::Kind::kFill;
        fill.rect = *rect;
        fill.color = Times(image->color, tint);
        fill.cornerRadius = image->cornerRadius;
        fill.borderColor = Times(image->borderColor, tint);
        fill.borderWidth = image->borderWidth;
        items.push_back(std::move(fill));
      }
      if (!image->sprite.empty()) {
        OverlayItem picture;
        picture.kind = OverlayItem::Kind::kPicture;
        picture.rect = *rect;
        // Only the tint applies here; image->color goes to the fill behind the picture.
        picture.color = tint;
        picture.sprite = image->sprite;
        items.push_back(std::move(picture));
      }
    }
    if (const Text* text = o.GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
      OverlayItem label;
      label.kind = OverlayItem::Kind::kText;
      label.rect = *rect;
      label.color = Times(text->color, tint);
      label.text = text;
      label.shown = ShownText(engine, *text);
      items.push_back(std::move(label));
    }
    return true;
  });
  return items;
}

std::optional<SkyGradient> SkyColors(const Engine& engine) {
  std::optional<SkyGradient> sky;
  engine.ForEachActiveObject([&](GameObject& o) {
    if (const Environment* e = o.GetComponent<Environment>();
        e && e->enabled() && o.activeInHierarchy()) {
      sky = SkyGradient{e->air.skyTop, e->air.skyBottom};
    }
    // False once a sky is set, so that a later Environment does not overwrite the first.
    return !sky;
  });
  return sky;
}

}  // namespace scopeline::render
