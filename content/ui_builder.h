#pragma once
// Small helpers the scene builders share to lay out interface elements. Positions are screen
// pixels from the bottom-left corner of a 1920x1080 reference screen; an element's position is
// its centre. Looks come from content/style.h.

#include <string>

#include "content/style.h"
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
// A panel: an element that is shown or hidden as a whole. It covers the screen and draws
// nothing until it is given a look (Scrim, Fill).
GameObject* Panel(Scene& scene, GameObject* parent, std::string name, bool active = true);
Text* Label(Scene& scene, GameObject* parent, std::string name, std::string text, Vec2 at);
// A button with its image; bind its operations with Button::Bind.
Button* MakeButton(Scene& scene, GameObject* parent, std::string name, Vec2 at,
                   Vec2 size = {240.0f, 90.0f}, Sprite picture = {});
// A button named after the operation it is bound to.
Button* OpButton(Scene& scene, GameObject* parent, const Component& target, std::string op, Vec2 at,
                 OpArg arg = {});

// ---- looks ----

// Fills the element's rectangle (its Image, added when missing).
Image* Fill(GameObject* o, Color color, float radius = 0.0f, Color border = Color::Hex(0, 0.0f),
            float borderWidth = 0.0f);
// A panel's ground that darkens the screen under it and takes the fingers meant for it.
void Scrim(GameObject* panel);
// The panel look: a rounded dark card with its thin border.
GameObject* Card(Scene& scene, GameObject* parent, std::string name, Vec2 at, Vec2 size);
// A picture on an element of its own; it takes no finger.
GameObject* Picture(Scene& scene, GameObject* parent, std::string name, Sprite picture, Vec2 at,
                    Vec2 size);
// Mirrors `element` across the canvas x `axisX` while the language reads from the right (an
// icon leading its label, and the label beside it).
GameObject* MirrorInRightToLeft(GameObject* element, float axisX);
// Styles a text.
Text* Style(Text* text, float fontSize, Color color = style::kText, bool bold = false,
            TextAlign alignment = TextAlign::kCenter);
// Shows the translation of `term` on `text`, now and after every change of language, with
// `value` in its placeholder {0} when given.
Text* Localise(Text* text, std::string term, std::string value = {});
// A text element showing a term.
Text* TermLabel(Scene& scene, GameObject* parent, std::string name, std::string term, Vec2 at,
                Vec2 size, float fontSize = style::kBody, Color color = style::kText,
                bool bold = false, TextAlign alignment = TextAlign::kCenter);
// The header strip across the top of a card, with the card's title; `name` names the strip,
// which carries the title's Text.
GameObject* TitleBar(Scene& scene, GameObject* card, std::string term,
                     std::string name = "TitleBar");
// A pop-up's look on a panel: the scrim over the screen and a centred card of `size` named
// "Frame" with its title bar. Returns the card; the panel's content goes on it.
GameObject* DialogCard(Scene& scene, GameObject* panel, Vec2 size, std::string titleTerm,
                       std::string titleName = "TitleBar");

enum class Look { kPrimary, kSecondary, kTab };
// Gives a button its look and, when `term` is not empty, its label (a Text on the button's own
// object, drawn over its fill).
Button* Styled(Button* button, Look look, std::string term = {});
// A styled button named after the operation it is bound to.
Button* ActionButton(Scene& scene, GameObject* parent, const Component& target, std::string op,
                     Vec2 at, Vec2 size, Look look, std::string term, OpArg arg = {});
// A square button with a picture inset on a child "Icon".
Button* IconButton(Scene& scene, GameObject* parent, const Component& target, std::string op,
                   Vec2 at, float side, Sprite picture, OpArg arg = {});
// The close button in the top right corner of a pop-up's card, named after its operation.
Button* CloseButton(Scene& scene, GameObject* card, const Component& target, std::string op);
// Makes `frame` (and `label`, when given) show whether `button` can be pressed: outlined in the
// success colour while it can when `glow`, in the disabled colours while it cannot when `dim`.
void FollowPressable(Button* button, GameObject* frame, Text* label, bool glow, bool dim);
// A pill-shaped frame for a counter: the icon at its left end, the number `counter` (an
// existing label) filling the rest, right of the icon.
void CounterPill(Scene& scene, GameObject* frame, Text* counter, Sprite icon, Color accent);

}  // namespace scopeline::content
