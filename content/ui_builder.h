#pragma once
// Small helpers the scene builders share to lay out interface elements. The reference screen is
// 1920x1080 pixels from its bottom-left corner; an element's position is its centre. A child is
// placed relative to its parent: `Place::at` is the offset of its centre from its parent's
// centre, so moving a card moves everything on it. Panels and canvases cover the whole screen,
// so what lies on them is placed at a point of the screen with OnScreen. Looks come from
// content/style.h; the options of a look are small structs filled by name
// (`{.size = style::kHeading, .bold = true}`).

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

// Where an element stands on its parent: its centre's offset from the parent's centre (from its
// position when the parent is no element; from the screen's corner at the scene's root), and its
// size.
struct Place {
  Vec2 at{0.0f};
  Vec2 size{100.0f, 100.0f};
};
// The offset from the screen's centre of the reference screen's `point`: how an element on a
// panel or a canvas (which cover the screen) stands at a place of the screen.
inline Vec2 OnScreen(Vec2 point) {
  return point - kCanvasCentre;
}
// Whether this run's canvas is narrower than the reference (a 4:3 tablet's): a screen whose rows
// were made for a wide one takes its narrow arrangement. The reference itself never does.
inline bool NarrowCanvas(const Scene& scene) {
  return scene.engine().layout().canvas.x < static_cast<float>(kReferenceWidth) - 0.5f;
}

// How a text reads.
struct TextLook {
  float size = style::kBody;  // reference-canvas pixels
  Color color = style::kText;
  bool bold = false;
  TextAlign align = TextAlign::kCenter;
};

// An element with a rectangle at `place` on `parent`.
GameObject* Element(Scene& scene, GameObject* parent, std::string name, Place place);

struct PanelOptions {
  bool hidden = false;  // shown later by the screen that owns it
};
// A panel: an element that is shown or hidden as a whole. It covers the screen wherever its
// parent stands and draws nothing until it is given a look (Scrim, Fill).
GameObject* Panel(Scene& scene, GameObject* parent, std::string name, PanelOptions options = {});
// A text element showing `text` as it is (TermLabel shows a translated term).
Text* Label(Scene& scene, GameObject* parent, std::string name, std::string text, Place place,
            TextLook look = {});
// A button with its image; bind its operations with Button::Bind.
Button* MakeButton(Scene& scene, GameObject* parent, std::string name, Place place,
                   Sprite picture = {});
// A button named after the operation it is bound to.
Button* OpButton(Scene& scene, GameObject* parent, const Component& target, std::string op,
                 Place place, OpArg arg = {});

// ---- looks ----

// Fills the element's rectangle (its Image, added when missing).
Image* Fill(GameObject* o, Color color, float radius = 0.0f, Color border = Color::Hex(0, 0.0f),
            float borderWidth = 0.0f);
// A panel's ground that darkens the screen under it and takes the fingers meant for it.
void Scrim(GameObject* panel);
// The ground of a panel that stands over another screen (consent over the title, settings over
// the pause): opaque, it hides that screen whole and takes its fingers.
void Backdrop(GameObject* panel);
// The panel look: a rounded dark card with its thin border.
GameObject* Card(Scene& scene, GameObject* parent, std::string name, Place place);
// A picture on an element of its own; it takes no finger.
GameObject* Picture(Scene& scene, GameObject* parent, std::string name, Sprite picture,
                    Place place);
// Mirrors `element` across the canvas x `axisX` while the language reads from the right (an
// icon leading its label, and the label beside it).
GameObject* MirrorInRightToLeft(GameObject* element, float axisX);
// Every row under `column` reads from the right in a language read so, about `axisX` (the
// column's middle on the screen): each element that draws (a caption, a button, a value) is
// mirrored, and an element that only groups a row (draws nothing) is looked into instead.
void MirrorRowsInRightToLeft(GameObject* column, float axisX);
// Styles a text.
Text* Style(Text* text, TextLook look);
// Shows the translation of `term` on `text`, now and after every change of language, with
// `value` in its placeholder {0} when given.
Text* Localise(Text* text, std::string term, std::string value = {});
// A text element showing a term.
Text* TermLabel(Scene& scene, GameObject* parent, std::string name, std::string term, Place place,
                TextLook look = {});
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
                     Place place, Look look, std::string term, OpArg arg = {});
// A button with a picture inset on a child "Icon" (square buttons: a place of equal sides).
Button* IconButton(Scene& scene, GameObject* parent, const Component& target, std::string op,
                   Place place, Sprite picture, OpArg arg = {});
// `button`, kept by its screen's corner on a screen of any shape (a page's back button).
Button* InItsCorner(Button* button);
// The close button in the top right corner of a pop-up's card, named after its operation.
Button* CloseButton(Scene& scene, GameObject* card, const Component& target, std::string op);

// What `frame` shows of whether its button can be pressed.
struct PressableShown {
  bool glow = false;  // outlined in the success colour while it can
  bool dim = false;   // in the disabled colours while it cannot
};
// Makes `frame` (and `label`, when given) show whether `button` can be pressed.
void FollowPressable(Button* button, GameObject* frame, Text* label, PressableShown shown);
// A pill-shaped frame for a counter: the icon at its left end, the number `counter` (an
// existing label) filling the rest, right of the icon.
void CounterPill(Scene& scene, GameObject* frame, Text* counter, Sprite icon, Color accent);

}  // namespace scopeline::content
