#pragma once
// Small helpers the scene builders share to lay out interface elements. Positions are screen
// pixels from the bottom-left corner of the reference canvas (platform/engine/screen.h).

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui.h"

namespace scopeline::content {

// The whole reference canvas as an element's rectangle: its centre and its size.
inline constexpr Vec2 kCanvasCentre{kReferenceWidth / 2.0f, kReferenceHeight / 2.0f};
inline constexpr Vec2 kCanvasSize{static_cast<float>(kReferenceWidth),
                                  static_cast<float>(kReferenceHeight)};

// An element with a rectangle at `at` of `size`, under `parent`.
GameObject* Element(Scene& scene, GameObject* parent, std::string name, Vec2 at, Vec2 size);
// A panel: an element that is shown or hidden as a whole.
GameObject* Panel(Scene& scene, GameObject* parent, std::string name, bool active = true);
Text* Label(Scene& scene, GameObject* parent, std::string name, std::string text, Vec2 at);
// A button with its image; bind its operations with Button::Bind.
Button* MakeButton(Scene& scene, GameObject* parent, std::string name, Vec2 at,
                   Vec2 size = {240.0f, 90.0f}, Sprite picture = {});
// A button named after the operation it is bound to.
Button* OpButton(Scene& scene, GameObject* parent, const Component& target, std::string op, Vec2 at,
                 OpArg arg = {});

}  // namespace scopeline::content
