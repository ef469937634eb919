#pragma once
// What the overlay canvas shows this frame, read from the scene: every active interface element
// in hierarchy order (the scene's, then the objects that survive scene changes, such as the
// toast, which so lie on top). Pure data, no drawing, so it is tested and measured headless.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "platform/render/canvas.h"

namespace scopeline::render {

// The element's rectangle on the canvas: its RectTransform's size around its world position,
// exactly where the engine's event system finds fingers on it (scale is not applied). Nothing
// when the object has no RectTransform.
std::optional<Rect> ElementRect(const GameObject& object);

struct OverlayItem {
  enum class Kind { kFill, kPicture, kText };
  Kind kind = Kind::kFill;
  Rect rect;
  Color color;
  // kFill: a rounded rectangle with its border.
  float cornerRadius = 0.0f;
  Color borderColor;
  float borderWidth = 0.0f;
  // kPicture: the picture's name, fitted inside `rect` keeping its shape.
  std::string sprite;
  // kText: the element, and its text as shown (ShownText)
  const Text* text = nullptr;
  std::string shown;
};

// The text of `text` as a player reads it in the current language: in Persian its numbers are
// written in Persian digits, whatever code wrote them.
std::string ShownText(const Engine& engine, const Text& text);

// How a button looks when pressed and when it cannot be pressed: its image and texts are
// multiplied by these.
inline constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
inline constexpr Color kDisabledTint{0.5f, 0.5f, 0.5f, 0.6f};

// The items to draw, back to front.
std::vector<OverlayItem> CollectOverlay(const Engine& engine);

// The sky behind everything, top and bottom: the first active Environment's, or none (the
// canvas stays black).
struct SkyGradient {
  Color top, bottom;
};
std::optional<SkyGradient> SkyColors(const Engine& engine);

}  // namespace scopeline::render
